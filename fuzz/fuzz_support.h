// What the fuzz targets share: a file system that serves the image under
// whatever name the command line computes, and the listing check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/memory_platform.h"

namespace vorndis::fuzzing {

// The command line decides the image name; every name opens the one image.
class ImageUnderAnyName : public MemoryFileSystem {
 public:
  explicit ImageUnderAnyName(std::vector<std::uint8_t> image) : image_(std::move(image)) {}
  std::unique_ptr<ImageFile> OpenImage(const std::string& name) override {
    AddImage(name, image_);
    return MemoryFileSystem::OpenImage(name);
  }

 private:
  std::vector<std::uint8_t> image_;
};

[[noreturn]] inline void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

inline std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) Finding("an output line without CR LF");
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of a text of hexadecimal digits, or -1.
inline long HexValue(std::string_view text) {
  long value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return text.empty() ? -1 : value;
}

// Every line is a clean CR LF line, and in a listing the byte columns of the
// instruction and data lines, read in order, are the image, each line at the
// address that follows the previous one.
inline void CheckOutput(std::string_view output, const std::vector<std::uint8_t>& image) {
  const std::vector<std::string_view> lines = Lines(output);
  for (const std::string_view line : lines) {
    if (line.find_first_of("\r\n") != std::string_view::npos) Finding("a bare CR or LF inside an output line");
  }
  // A listing indents its title line; plain source does not.
  if (lines.empty() || lines.front().substr(0, 1) != "\t") return;
  long start = -1;
  for (const std::string_view line : lines) {
    const std::size_t loc = line.find("\t.LOC\t16'");
    if (loc != std::string_view::npos) {
      start = HexValue(line.substr(loc + 9));
      break;
    }
  }
  if (start < 0) Finding("a listing without its .LOC line");
  std::vector<std::uint8_t> bytes;
  for (const std::string_view line : lines) {
    if (line.size() < 5 || line[4] != '\t' || HexValue(line.substr(0, 4)) < 0) continue;
    const long address = HexValue(line.substr(0, 4));
    if (address != static_cast<long>((static_cast<std::size_t>(start) + bytes.size()) % 65536)) {
      Finding("a listing line at the wrong address");
    }
    const std::string_view rest = line.substr(5);
    const std::string_view column = rest.substr(0, rest.find('\t'));
    if (column.empty() || column.size() % 2 != 0 || column.size() > 16) Finding("a bad byte column");
    for (std::size_t i = 0; i < column.size(); i += 2) {
      const long value = HexValue(column.substr(i, 2));
      if (value < 0) Finding("a bad byte column");
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  if (bytes != image) Finding("the listing's byte columns do not give back the image");
}

}  // namespace vorndis::fuzzing

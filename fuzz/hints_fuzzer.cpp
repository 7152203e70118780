// The hints reader on arbitrary text. Input layout: the high byte of the
// image's first address, the image's length in pages of 256 bytes (0: an
// empty image; it may wrap around past 16'FFFF), then the text of the file.
// Findings besides crashes: any exception other than HintsError, a message
// without its "FILE:LINE: " in front, a line number beyond the text, and a
// hint outside the image where one must be inside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "hints/hints_file.h"

namespace {

using vorndis::fuzzing::Finding;

// Lines end with LF, or with CR in a file without LF.
std::size_t LineCount(std::string_view text) {
  const char end = text.find('\n') == std::string_view::npos ? '\r' : '\n';
  std::size_t lines = 0;
  for (const char c : text) lines += c == end ? 1 : 0;
  return lines + 1;
}

struct Image {
  std::uint32_t first;
  std::uint32_t last;
  bool Holds(std::uint16_t address) const {
    return last >= first && (address + 0x10000U - first) % 0x10000U <= last - first;
  }
};

void CheckInside(const vorndis::HintsFile& file, const Image& image) {
  for (const auto& entry : file.entries) {
    if (!image.Holds(entry.address)) Finding("an entry outside the image");
  }
  for (const auto* ranges : {&file.flow.code, &file.flow.data, &file.flow.pointers, &file.words}) {
    for (const auto& range : *ranges) {
      if (!image.Holds(range.first) || !image.Holds(range.last)) Finding("a range outside the image");
    }
  }
  for (const auto& comment : file.comments) {
    if (!image.Holds(comment.address)) Finding("a comment outside the image");
    if (comment.text.empty()) Finding("an empty comment");
  }
  for (const auto& after : file.flow.afterOpcode) {
    if (after.count == 0 && !after.string) Finding("no bytes after an opcode");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::uint32_t first = static_cast<std::uint32_t>(data[0]) << 8;
  const Image image{first, first + data[1] * 0x100U - 1};
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string name = "f.hints";
  try {
    const vorndis::HintsFile file = vorndis::ReadHints(text, name, image.first, image.last);
    if (file.directives.size() > LineCount(text)) Finding("more directives than lines");
    CheckInside(file, image);
    for (const vorndis::HintsMode mode :
         {vorndis::HintsMode::onePass, vorndis::HintsMode::all, vorndis::HintsMode::areas, vorndis::HintsMode::flow}) {
      if (vorndis::WarningsForMode(file, mode).size() > file.directives.size()) Finding("a warning too many");
    }
    (void)vorndis::UserNames(file);
  } catch (const vorndis::HintsError& error) {
    const std::string prefix = name + ":" + std::to_string(error.line()) + ": ";
    if (std::string_view(error.what()).substr(0, prefix.size()) != prefix) Finding("a message without FILE:LINE");
    if (error.line() == 0 || error.line() > LineCount(text)) Finding("a line number beyond the text");
    if (error.message().empty()) Finding("an empty message");
  }
  // Any other exception leaves the target uncaught: a finding.
  return 0;
}

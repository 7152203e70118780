#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"
#include "formats/record_lines.h"
#include "vorndis/text_lines.h"

namespace vorndis {

namespace {

// The fewest digits of a record: length, address, type and checksum in Intel
// HEX; count, a two-byte address and checksum in S-records.
constexpr std::size_t kFewestIntelDigits = 10;
constexpr std::size_t kFewestSRecordDigits = 6;

bool IsText(std::string_view data) {
  return std::all_of(data.begin(), data.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return (code >= 0x20 && code < 0x7F) || c == '\t' || c == '\r' || c == '\n';
  });
}

bool AreRecordDigits(std::string_view digits, std::size_t fewest) {
  return digits.size() >= fewest && digits.size() % 2 == 0 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return records::HexDigitValue(c) >= 0; });
}

// How many of the first non-empty lines are judged.
constexpr std::size_t kJudgedLines = 2;

std::string_view WithoutEndBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

bool HasShapeOf(ImageFormat format, std::string_view line) {
  if (format == ImageFormat::intelHex) {
    return line.size() > 1 && line[0] == ':' && AreRecordDigits(line.substr(1), kFewestIntelDigits);
  }
  return line.size() > 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9' &&
         AreRecordDigits(line.substr(2), kFewestSRecordDigits);
}

std::vector<std::string_view> FirstLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < kJudgedLines) {
    const std::string_view line = WithoutEndBlanks(TakeLine(text));
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// What is left of a record cut at its start or its end: hexadecimal digits,
// after the record's mark.
bool IsCutRecord(std::string_view line) {
  if (line.starts_with(':') || line.starts_with('S')) line.remove_prefix(1);
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return records::HexDigitValue(c) >= 0; });
}

// The first line has the shape, or it is a cut record and the next has it.
bool ReadAs(ImageFormat format, const std::vector<std::string_view>& lines) {
  if (lines.empty()) return false;
  if (HasShapeOf(format, lines[0])) return true;
  return lines.size() > 1 && IsCutRecord(lines[0]) && HasShapeOf(format, lines[1]);
}

}  // namespace

ImageFormat DetectFormat(std::string_view data) {
  const std::string text = records::CleanRecordText(data);
  if (!IsText(text)) return ImageFormat::raw;
  const std::vector<std::string_view> lines = FirstLines(text);
  for (const ImageFormat format : {ImageFormat::intelHex, ImageFormat::sRecords}) {
    if (ReadAs(format, lines)) return format;
  }
  return ImageFormat::raw;
}

}  // namespace vorndis

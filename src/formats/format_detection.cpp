#include <algorithm>
#include <cstddef>
#include <string_view>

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

std::string_view FirstNonEmptyLine(std::string_view data) {
  while (!data.empty()) {
    const std::string_view line = TakeLine(data);
    if (!line.empty()) return line;
  }
  return {};
}

}  // namespace

ImageFormat DetectFormat(std::string_view data) {
  if (!IsText(data)) return ImageFormat::raw;
  const std::string_view line = FirstNonEmptyLine(data);
  if (line.size() > 1 && line[0] == ':' && AreRecordDigits(line.substr(1), kFewestIntelDigits)) {
    return ImageFormat::intelHex;
  }
  if (line.size() > 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9' &&
      AreRecordDigits(line.substr(2), kFewestSRecordDigits)) {
    return ImageFormat::sRecords;
  }
  return ImageFormat::raw;
}

}  // namespace vorndis

/*
 * Holds the parts of reading and writing that do not depend on the record format. CleanRecordText
 * prepares the whole text before it is split into lines, RecordBytes then decodes the digit pairs
 * of one line, and the Throw functions word the faults. HexNumber serves the messages,
 * AppendHexByte the written records, both from one digit table.
 */
#include "formats/record_lines.h"

#include <algorithm>

#include "formats/formats.h"

namespace vorndis::records {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// A character as a message shows it: printable ones quoted, others by code.
std::string Shown(char c) {
  // Unsigned, so that a byte from 16'80 up is not taken as negative and shows its own code.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 0x20 && code < 0x7F) return std::string("'") + c + "'";
  return "character " + HexNumber(code);
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void ThrowEmptyFile() { throw RecordError(0, "the file is empty"); }

void ThrowCarriageReturn(std::size_t line) { throw RecordError(line, "a CR that does not end the line"); }

void ThrowTextAfterEnd(std::size_t line, std::string_view endName) {
  throw RecordError(line, "text after the " + std::string(endName) + " record");
}

std::string CleanRecordText(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  constexpr char kControlZ = '\x1A';
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // The text is cut at the first Ctrl-Z only if nothing but line ends and further Ctrl-Z follow.
  // One in the middle stays and reaches the readers as an ordinary character.
  const std::size_t endMark = text.find(kControlZ);
  if (endMark != std::string_view::npos &&
      text.find_first_not_of(std::string_view("\x1A\r\n", 3), endMark) == std::string_view::npos) {
    text = text.substr(0, endMark);
  }
  std::string clean(text);
  // When an LF exists the CRs are left alone, so that a stray one can still be reported.
  if (clean.find('\n') == std::string::npos) std::replace(clean.begin(), clean.end(), '\r', '\n');
  return clean;
}

void RecordBytes(std::size_t line, std::string_view record, std::size_t first, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  for (std::size_t i = first; i < record.size(); i += 2) {
    // Tested before the odd count, so that a bad last character is named as such.
    const int high = HexDigitValue(record[i]);
    if (high < 0)
      throw RecordError(line, Shown(record[i]) + " at column " + std::to_string(i + 1) + " is not a hexadecimal digit");
    // Also guards the access to record[i + 1] below.
    if (i + 1 == record.size()) throw RecordError(line, "an odd number of hexadecimal digits");
    const int low = HexDigitValue(record[i + 1]);
    if (low < 0)
      throw RecordError(line,
                        Shown(record[i + 1]) + " at column " + std::to_string(i + 2) + " is not a hexadecimal digit");
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
}

void ThrowChecksumFault(std::size_t line, std::uint8_t given, std::uint8_t computed) {
  throw RecordError(line, "checksum is " + HexNumber(given) + ", the record's bytes give " + HexNumber(computed));
}

void ThrowLengthFault(std::size_t line, std::size_t lengthByte, std::size_t bytesGiven) {
  throw RecordError(line, "the length byte says " + std::to_string(lengthByte) + " bytes, the record has " +
                              std::to_string(bytesGiven));
}

std::string HexNumber(std::uint64_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  // Pads to two digits at least: 10 gives 16'0A, while 256 stays 16'100.
  if (digits.size() == 1) digits.insert(digits.begin(), '0');
  return "16'" + digits;
}

void AppendHexByte(std::string& text, std::uint8_t byte) {
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0xF];
}

}  // namespace vorndis::records

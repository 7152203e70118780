// What the record readers and writers of both formats share: the walk over
// the lines, the hexadecimal digits of a record and the checksum fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/text_lines.h"

namespace vorndis::records {

enum class AfterRecord {
  goOn,
  mayEnd,  // the file may end after this record, or go on
  endReached,
};

// The value of a hexadecimal digit of either case, or -1.
int HexDigitValue(char c);

// The faults of the walk below, kept out of line.
[[noreturn]] void ThrowEmptyFile();
[[noreturn]] void ThrowCarriageReturn(std::size_t line);
[[noreturn]] void ThrowTextAfterEnd(std::size_t line, std::string_view endName);
[[noreturn]] void ThrowMissingEnd(std::string_view missingEnd);

// Calls `record(line, text)` with the number and text (without its line
// end) of every non-empty line, until it answers endReached. Throws
// RecordError for an empty text, a CR inside a line, a non-empty line after
// the end record (`endName` names it), and a text whose last record answered
// goOn (`missingEnd` is the cause then). A template, so that a record costs
// a direct call.
template <typename OnRecord>
void ForEachRecord(std::string_view text, std::string_view endName, std::string_view missingEnd,
                   const OnRecord& record) {
  if (text.empty()) ThrowEmptyFile();
  AfterRecord last = AfterRecord::goOn;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::string_view line = TakeLine(text);
    if (line.empty()) continue;
    if (line.find('\r') != std::string_view::npos) ThrowCarriageReturn(number);
    if (last == AfterRecord::endReached) ThrowTextAfterEnd(number, endName);
    last = record(number, line);
  }
  if (last == AfterRecord::goOn) ThrowMissingEnd(missingEnd);
}

// The bytes of the digit pairs of `record` from `first` on, into `bytes`
// (a buffer used again for every record, so that reading a record
// allocates nothing), or a RecordError naming the line and the column of a
// character that is not a digit, or an odd number of digits.
void RecordBytes(std::size_t line, std::string_view record, std::size_t first, std::vector<std::uint8_t>& bytes);

// The fault of a checksum that does not match the bytes of its record.
[[noreturn]] void ThrowChecksumFault(std::size_t line, std::uint8_t given, std::uint8_t computed);

// The fault of a record whose length byte disagrees with its digits.
[[noreturn]] void ThrowLengthFault(std::size_t line, std::size_t lengthByte, std::size_t bytesGiven);

// "16'4A": a value as this program writes hexadecimal numbers in messages.
std::string HexNumber(std::uint64_t value);

// Appends the two upper-case digits of a byte.
void AppendHexByte(std::string& text, std::uint8_t byte);

}  // namespace vorndis::records

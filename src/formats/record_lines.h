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

// The text of a record file as the readers take it: a byte-order mark at
// its start and the Ctrl-Z (with the line ends around it) that ends a DOS
// file dropped, and CR-only line ends, in a file with no LF, made LF.
std::string CleanRecordText(std::string_view text);

// Calls `record(line, text)` with the number and text (without its line
// end) of every non-empty line of CleanRecordText(text), until it answers
// endReached. Throws RecordError for an empty text, a CR inside a line and a
// non-empty line after the end record (`endName` names it). Returns false
// when the last record answered goOn: the file lacks its end record. A
// template, so that a record costs a direct call.
template <typename OnRecord>
bool ForEachRecord(std::string_view original, std::string_view endName, const OnRecord& record) {
  const std::string clean = CleanRecordText(original);
  std::string_view text = clean;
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
  return last != AfterRecord::goOn;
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

// What the record readers and writers of both formats share: the walk over
// the lines, the hexadecimal digits of a record and the checksum fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorndis::records {

enum class AfterRecord {
  goOn,
  mayEnd,  // the file may end after this record, or go on
  endReached,
};

// Removes the next line from `text` and returns it without its LF or CR LF.
std::string_view TakeLine(std::string_view& text);

// The value of a hexadecimal digit of either case, or -1.
int HexDigitValue(char c);

// The text of a record file as the readers take it: a byte-order mark at
// its start and the Ctrl-Z (with the line ends around it) that ends a DOS
// file dropped, and CR-only line ends, in a file with no LF, made LF.
std::string CleanRecordText(std::string_view text);

// Calls `record` with the number and text (without its line end) of every
// non-empty line of CleanRecordText(text), until it answers endReached.
// Throws RecordError for an empty text, a CR inside a line and a non-empty
// line after the end record (`endName` names it). Returns false when the
// last record answered goOn: the file lacks its end record.
bool ForEachRecord(std::string_view text, std::string_view endName,
                   const std::function<AfterRecord(std::size_t line, std::string_view record)>& record);

// The bytes of the digit pairs of `record` from `first` on, or a RecordError
// naming the line and the column of a character that is not a digit, or an
// odd number of digits.
std::vector<std::uint8_t> RecordBytes(std::size_t line, std::string_view record, std::size_t first);

// The fault of a checksum that does not match the bytes of its record.
[[noreturn]] void ThrowChecksumFault(std::size_t line, std::uint8_t given, std::uint8_t computed);

// The fault of a record whose length byte disagrees with its digits.
[[noreturn]] void ThrowLengthFault(std::size_t line, std::size_t lengthByte, std::size_t bytesGiven);

// "16'4A": a value as this program writes hexadecimal numbers in messages.
std::string HexNumber(std::uint64_t value);

// Appends the two upper-case digits of a byte.
void AppendHexByte(std::string& text, std::uint8_t byte);

}  // namespace vorndis::records

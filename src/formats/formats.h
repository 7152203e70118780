// Memory images carried in Intel HEX and Motorola S-record files: reading
// them into a loaded image, telling the formats apart, and writing them.
//
// What a reader accepts (both formats):
// - Lines end with LF or CR LF (both may be mixed), or CR alone in a file
//   without LF; the last line may lack its end. A CR anywhere else is an
//   error. A byte-order mark at the start and a Ctrl-Z at the end are dropped.
// - Empty lines are ignored anywhere. Any other line must be one complete
//   record: no leading or trailing white space, no comments. Hexadecimal
//   digits may be of either case.
// - The file should end with its end record (Intel HEX type 01, S-record S7,
//   S8 or S9; for S-records a count record S5 or S6 as the last record will
//   do too); a file without one is read with a warning (a cut-off file may
//   lack records). After an end record only empty lines may follow.
// - Every record's length and checksum are verified. Every byte address, and
//   a start address, is at most 16'FFFF; a record never wraps around.
// - Records may come in any order. Records that overlap must agree on the
//   bytes they share.
// - At least one data record with at least one byte is required.
// Any fault throws RecordError and gives no image at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorndis {

inline constexpr std::uint32_t kHighestImageAddress = 0xFFFF;

// The bytes from the lowest to the highest address a record gave.
struct LoadedImage {
  std::uint32_t loadAddress = 0;    // the lowest record address
  std::vector<std::uint8_t> bytes;  // bytes[i] is at loadAddress + i
  // fromRecord[i]: bytes[i] came from a record; false: it is the fill of a gap
  // between records and must never be taken for code.
  std::vector<bool> fromRecord;
  std::optional<std::uint32_t> startAddress;  // when the file names one
  std::vector<std::string> warnings;          // what was read although it is odd
};

enum class ImageFormat { raw, intelHex, sRecords };

// A record file that cannot be read. line() is the number of the faulty line
// (the first is 1), or 0 for a fault of the file as a whole (empty, no data,
// no end record); what() is "line N: cause", or the cause alone for line 0.
class RecordError : public std::runtime_error {
 public:
  RecordError(std::size_t line, const std::string& cause);
  std::size_t line() const { return line_; }
  const std::string& cause() const { return cause_; }

 private:
  std::size_t line_;
  std::string cause_;
};

// Intel HEX when the data is text (printable ASCII, tabs, CR and LF only,
// after CleanRecordText) and its first non-empty line, blanks at its end
// aside, has the shape of an Intel HEX record (':' and an even number, at
// least ten, of hexadecimal digits); S-records likewise for a line of 'S', a
// digit and an even number, at least six, of hexadecimal digits; raw
// otherwise. The first line may be cut (hexadecimal digits, after the
// record's mark or without it) when the second has the shape. Only these
// lines are judged: a record file with a fault further on is still taken for records,
// so that its reader names the faulty line instead of the file being
// silently disassembled as raw bytes. A binary image is practically never
// all printable text, so one that happens to begin with ':' or "S1" stays raw.
ImageFormat DetectFormat(std::string_view data);

// Record types 00 data, 01 end of file, 02 extended segment address,
// 04 extended linear address, 03 and 05 start address (CS * 16 + IP for 03).
// At most one start address record.
LoadedImage ReadIntelHex(std::string_view text, std::uint8_t fill = 0xFF);

// S0 header (its text is ignored), S1, S2 and S3 data, S5 and S6 record count
// (must equal the number of data records before it), S7, S8 and S9
// termination with the start address. A file that ends with a count record
// instead (as converters write raw bytes without a start address) has no
// start address.
LoadedImage ReadSRecords(std::string_view text, std::uint8_t fill = 0xFF);

// The writers put 16 data bytes in a record, upper-case digits, LF line ends,
// and accept any addresses up to 16'FFFFFFFF (an assembled program may run
// past 16'FFFF; the readers of this program then refuse the file, other tools
// take it). A span that runs past 16'FFFFFFFF throws std::length_error.
//
// Intel HEX: data records, the end-of-file record, nothing else while every
// address is below 16'10000; beyond it, an extended linear address record
// (04) before the first record of every 64 KB page, no record crossing a page
// boundary. A start address adds a start linear address record (05).
std::string WriteIntelHex(std::uint32_t start, std::span<const std::uint8_t> bytes,
                          std::optional<std::uint32_t> startAddress = std::nullopt);

// A stretch of bytes from one address on, one of those a writer writes in turn.
struct RecordPiece {
  std::uint32_t start = 0;
  std::span<const std::uint8_t> bytes;
};

// The same for several stretches, in their order.
std::string WriteIntelHex(std::span<const RecordPiece> pieces, std::optional<std::uint32_t> startAddress);

// S-records: an S0 header without text, data records, an S5 count (S6 beyond
// 16'FFFF records), and the termination record with the start address (0
// when none is given). S1 and S9 while every address is at most 16'FFFF, S2
// and S8 up to 16'FFFFFF, S3 and S7 beyond.
std::string WriteSRecords(std::uint32_t start, std::span<const std::uint8_t> bytes,
                          std::optional<std::uint32_t> startAddress = std::nullopt);
std::string WriteSRecords(std::span<const RecordPiece> pieces, std::optional<std::uint32_t> startAddress);

}  // namespace vorndis

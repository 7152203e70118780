/*
 * Turns stretches of bytes into Intel HEX text. The overload for a single stretch wraps it as one
 * piece and calls the other, which cuts each piece into data records and announces a change of 64
 * KB page before the data that needs it. Every record, whatever its type, passes through
 * AppendRecord, where the length and checksum are formed.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/formats.h"
#include "formats/record_writing.h"

namespace vorndis {

namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEndOfFile = 0x01;
constexpr std::uint8_t kExtendedLinearAddress = 0x04;
constexpr std::uint8_t kStartLinearAddress = 0x05;
constexpr std::uint64_t kPageSize = 0x10000;

// The length field is one byte, so the data must not exceed 255 bytes; the callers pass 16 at
// most.
void AppendRecord(std::string& text, std::uint8_t type, std::uint16_t offset, std::span<const std::uint8_t> data) {
  records::RecordBuilder record;
  record.Add(static_cast<std::uint8_t>(data.size()));
  record.AddAddress(offset, 2);
  record.Add(type);
  record.Add(data);
  record.AppendLine(text, ":", static_cast<std::uint8_t>(0x100 - (record.Sum() & 0xFF)));
}

void AppendWordRecord(std::string& text, std::uint8_t type, std::uint32_t value, std::size_t byteCount) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  // Keeps the low bytes of the value, high byte first: page 1 with a byteCount of 2 gives 00 01.
  AppendRecord(text, type, 0, std::span<const std::uint8_t>(bytes).last(byteCount));
}

}  // namespace

std::string WriteIntelHex(std::uint32_t start, std::span<const std::uint8_t> bytes,
                          std::optional<std::uint32_t> startAddress) {
  const RecordPiece piece{start, bytes};
  return WriteIntelHex(std::span(&piece, 1), startAddress);
}

std::string WriteIntelHex(std::span<const RecordPiece> pieces, std::optional<std::uint32_t> startAddress) {
  std::string text;
  std::uint64_t page = 0;  // the upper address word in force: 0 until an 04 record
  for (const RecordPiece& piece : pieces) {
    // Called for its throw alone, before any record of this piece is written.
    records::LastAddress(piece.start, piece.bytes.size());
    const std::span<const std::uint8_t> bytes = piece.bytes;
    for (std::size_t done = 0; done < bytes.size();) {
      const std::uint64_t address = std::uint64_t{piece.start} + done;
      // The page carries over between pieces, so one that goes back below 16'10000 gets an address
      // record with 0.
      if (address / kPageSize != page) {
        page = address / kPageSize;
        AppendWordRecord(text, kExtendedLinearAddress, static_cast<std::uint32_t>(page), 2);
      }
      // At 16'1FFF8 there is room for 8 bytes; the rest follows under the next page's address
      // record.
      const std::size_t roomInPage = static_cast<std::size_t>(kPageSize - address % kPageSize);
      const std::size_t count = std::min({records::kBytesPerRecord, bytes.size() - done, roomInPage});
      // The cast keeps the offset within the page: 16'1FFF8 becomes 16'FFF8.
      AppendRecord(text, kData, static_cast<std::uint16_t>(address), bytes.subspan(done, count));
      done += count;
    }
  }
  if (startAddress) AppendWordRecord(text, kStartLinearAddress, *startAddress, 4);
  AppendRecord(text, kEndOfFile, 0, {});
  return text;
}

}  // namespace vorndis

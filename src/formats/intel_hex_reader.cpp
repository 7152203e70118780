// The reader of Intel HEX: ":LLAAAATT" then LL data bytes and the checksum,
// which makes the sum of all the record's bytes a multiple of 256.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/image_collector.h"
#include "formats/record_lines.h"

namespace vorndis {

namespace {

using records::AfterRecord;

enum class IntelRecordType : std::uint8_t {
  data = 0x00,
  endOfFile = 0x01,
  extendedSegmentAddress = 0x02,
  startSegmentAddress = 0x03,
  extendedLinearAddress = 0x04,
  startLinearAddress = 0x05,
};

// Length, two address bytes, type and checksum.
constexpr std::size_t kFramingBytes = 5;

// One verified line, split into its fields. The data is a view into the buffer that the next line
// overwrites, so a record must be used up before the walk goes on.
struct IntelRecord {
  std::size_t line;
  std::uint16_t offset;
  std::uint8_t type;
  std::span<const std::uint8_t> data;

  // High byte first: 12 34 gives 16'1234. The caller must have checked that two bytes are there.
  std::uint32_t Word(std::size_t at) const { return static_cast<std::uint32_t>(data[at] << 8 | data[at + 1]); }
};

// What carries over from one record to the next. The base applies to the data records after it, so
// records must be taken in file order.
struct IntelReading {
  records::ImageCollector image;
  std::uint64_t base = 0;  // from the latest extended address record
  std::optional<std::uint32_t> start;

  void ExpectDataLength(const IntelRecord& record, std::size_t length) const {
    if (record.data.size() != length) {
      throw RecordError(record.line, "a record of type " + records::HexNumber(record.type) + " has " +
                                         std::to_string(length) + " data bytes, this one " +
                                         std::to_string(record.data.size()));
    }
  }

  // Types 03 and 05 share this one start, so one of each counts as a second start address too.
  void SetStart(const IntelRecord& record, std::uint64_t address) {
    if (start) throw RecordError(record.line, "a second start address record");
    start = records::CheckedStartAddress(record.line, address);
  }

  AfterRecord Take(const IntelRecord& record) {
    // A type byte without an enumerator matches no case and falls through to the throw at the end.
    switch (static_cast<IntelRecordType>(record.type)) {
      // The sum is not wrapped at 64 KB: base 16'F000 and offset 16'1000 give 16'10000, which the
      // collector refuses.
      case IntelRecordType::data: image.Add(record.line, base + record.offset, record.data); return AfterRecord::goOn;
      case IntelRecordType::endOfFile: ExpectDataLength(record, 0); return AfterRecord::endReached;
      case IntelRecordType::extendedSegmentAddress:
        ExpectDataLength(record, 2);
        // Replaces the base outright, whichever of the two address record types set it before.
        // Segment 16'0F00 gives base 16'F000.
        base = std::uint64_t{record.Word(0)} << 4;
        return AfterRecord::goOn;
      case IntelRecordType::extendedLinearAddress:
        ExpectDataLength(record, 2);
        // A value other than 0 puts the base at 16'10000 or higher, so the next data record that
        // holds a byte is refused.
        base = std::uint64_t{record.Word(0)} << 16;
        return AfterRecord::goOn;
      case IntelRecordType::startSegmentAddress:
        ExpectDataLength(record, 4);
        // CS 16'0100 and IP 16'0020 give 16'1020.
        SetStart(record, (std::uint64_t{record.Word(0)} << 4) + record.Word(2));
        return AfterRecord::goOn;
      case IntelRecordType::startLinearAddress:
        ExpectDataLength(record, 4);
        SetStart(record, std::uint64_t{record.Word(0)} << 16 | record.Word(2));
        return AfterRecord::goOn;
    }
    throw RecordError(record.line, "record type " + records::HexNumber(record.type) + " is not one of Intel HEX");
  }
};

// The bytes of one line, their count and checksum verified, in `bytes`.
void CheckBytes(std::size_t line, std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.front() != ':') throw RecordError(line, "the line does not begin with ':'");
  records::RecordBytes(line, text, 1, bytes);
  // Comes before the length test, which subtracts the framing bytes from the size and would wrap
  // on a shorter record.
  if (bytes.size() < kFramingBytes)
    throw RecordError(line, "a record too short for its length, address, type and checksum");
  if (bytes.size() != bytes[0] + kFramingBytes) records::ThrowLengthFault(line, bytes[0], bytes.size() - kFramingBytes);
  const auto sum = std::accumulate(bytes.begin(), bytes.end() - 1, 0U);
  // For ":0100000041BE" the sum is 16'42 and the checksum 16'BE. A sum with low byte 0 gives
  // 16'100, which the cast turns into 0.
  const auto computed = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
  if (computed != bytes.back()) records::ThrowChecksumFault(line, bytes.back(), computed);
}

}  // namespace

LoadedImage ReadIntelHex(std::string_view text, std::uint8_t fill) {
  IntelReading reading;
  std::vector<std::uint8_t> bytes;
  const bool ended = records::ForEachRecord(text, "end-of-file", [&](std::size_t line, std::string_view record) {
    CheckBytes(line, record, bytes);
    // CheckBytes has made sure that the four leading bytes and bytes[0] data bytes exist, so these
    // accesses need no test.
    const IntelRecord parsed{line, static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]), bytes[3],
                             std::span<const std::uint8_t>(bytes).subspan(4, bytes[0])};
    return reading.Take(parsed);
  });
  // Throws when no byte was given, so a file without data fails here before the missing end record
  // is looked at.
  LoadedImage image = reading.image.Finish(fill, reading.start);
  if (!ended) image.warnings.emplace_back("the file ends without its end-of-file record; read as far as it goes");
  return image;
}

}  // namespace vorndis

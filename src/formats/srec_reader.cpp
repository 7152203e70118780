// The reader of Motorola S-records: 'S', the type digit, the count of the
// bytes that follow, the address, the data and the checksum, which is the
// ones' complement of the low byte of the sum of count, address and data.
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

enum class SRecordRole { header, data, count, termination };

// The type digit fixes the width of the address field, which data, count and termination records
// all have in the same place.
struct SRecordType {
  SRecordRole role;
  std::size_t addressBytes;
};

// Indexed by the type digit; S4 is reserved and has no entry.
constexpr std::optional<SRecordType> kSRecordTypes[10] = {
    SRecordType{SRecordRole::header, 2},
    SRecordType{SRecordRole::data, 2},
    SRecordType{SRecordRole::data, 3},
    SRecordType{SRecordRole::data, 4},
    std::nullopt,
    SRecordType{SRecordRole::count, 2},
    SRecordType{SRecordRole::count, 3},
    SRecordType{SRecordRole::termination, 4},
    SRecordType{SRecordRole::termination, 3},
    SRecordType{SRecordRole::termination, 2},
};

// One verified line. In a count record the address field holds the number of data records. The
// data is a view into the buffer reused for the next line.
struct SRecord {
  std::size_t line;
  char digit;
  SRecordType type;
  std::uint32_t address;
  std::span<const std::uint8_t> data;
};

// What carries over between records. The count is compared when its record comes, so records must
// be taken in file order.
struct SRecordReading {
  records::ImageCollector image;
  std::size_t dataRecords = 0;
  std::optional<std::uint32_t> start;

  AfterRecord Take(const SRecord& record) {
    // One test for count and termination records, made before their cases so that neither acts on
    // a record with surplus bytes.
    if (record.type.role != SRecordRole::header && record.type.role != SRecordRole::data && !record.data.empty()) {
      throw RecordError(record.line, std::string("an S") + record.digit + " record carries no data, this one " +
                                         std::to_string(record.data.size()) + " bytes");
    }
    switch (record.type.role) {
      // Only the form and checksum of a header are verified; its address is not held to the
      // image's range.
      case SRecordRole::header: return AfterRecord::goOn;
      case SRecordRole::data:
        image.Add(record.line, record.address, record.data);
        // A data record without bytes counts too, although it adds nothing to the image.
        ++dataRecords;
        return AfterRecord::goOn;
      case SRecordRole::count:
        if (record.address != dataRecords) {
          throw RecordError(record.line, "the count record says " + std::to_string(record.address) +
                                             " data records, the file has " + std::to_string(dataRecords) +
                                             " before it");
        }
        // Files converted from raw bytes often end here, having no start address.
        return AfterRecord::mayEnd;
      case SRecordRole::termination:
        // An address of 0 is kept as a start address of 0, not taken as none given.
        start = records::CheckedStartAddress(record.line, record.address);
        return AfterRecord::endReached;
    }
    // Each role has returned above; this covers a value outside the enumeration.
    return AfterRecord::goOn;
  }
};

SRecordType TypeOf(std::size_t line, std::string_view text) {
  // The walk skips empty lines, so front() has a character to read.
  if (text.front() != 'S') throw RecordError(line, "the line does not begin with 'S'");
  // The order matters: the size allows text[1] to be read, and the digit range keeps the table
  // index within 0 to 9.
  if (text.size() < 2 || text[1] < '0' || text[1] > '9' || !kSRecordTypes[text[1] - '0']) {
    throw RecordError(line, "'S' is not followed by a record type (0 to 3 or 5 to 9)");
  }
  return *kSRecordTypes[text[1] - '0'];
}

// The count, address, data and checksum bytes of one line, verified, in `bytes`.
void CheckBytes(std::size_t line, std::string_view text, const SRecordType& type, std::vector<std::uint8_t>& bytes) {
  records::RecordBytes(line, text, 2, bytes);
  // The 2 stands for the count and checksum bytes. Without this test the address span and the data
  // size in ReadSRecords could run out of range.
  if (bytes.size() < type.addressBytes + 2)
    throw RecordError(line, "a record too short for its count, address and checksum");
  // The count byte covers everything after itself: "S104000041BA" has count 4 and five bytes in
  // all.
  if (bytes.size() != bytes[0] + std::size_t{1}) records::ThrowLengthFault(line, bytes[0], bytes.size() - 1);
  const auto sum = std::accumulate(bytes.begin(), bytes.end() - 1, 0U);
  // In that record the sum is 16'45 and its complement 16'BA.
  const auto computed = static_cast<std::uint8_t>(~sum);
  if (computed != bytes.back()) records::ThrowChecksumFault(line, bytes.back(), computed);
}

}  // namespace

LoadedImage ReadSRecords(std::string_view text, std::uint8_t fill) {
  SRecordReading reading;
  std::vector<std::uint8_t> bytes;
  // A count record as the last one also makes this true; data after it makes it false again unless
  // another end follows.
  const bool ended = records::ForEachRecord(text, "termination", [&](std::size_t line, std::string_view record) {
    const SRecordType type = TypeOf(line, record);
    CheckBytes(line, record, type, bytes);
    const std::span<const std::uint8_t> all(bytes);
    const std::span<const std::uint8_t> address = all.subspan(1, type.addressBytes);
    // Joins the address high byte first: 12 34 gives 16'1234. Four bytes just fill the 32 bits.
    const std::uint32_t value = std::accumulate(address.begin(), address.end(), 0U,
                                                [](std::uint32_t sum, std::uint8_t b) { return sum << 8 | b; });
    // What remains beside count, address and checksum: five bytes with a two-byte address leave
    // one.
    const std::size_t dataSize = bytes.size() - 2 - type.addressBytes;
    return reading.Take(SRecord{line, record[1], type, value, all.subspan(1 + type.addressBytes, dataSize)});
  });
  // A file of headers and end records alone throws here, having given no byte.
  LoadedImage image = reading.image.Finish(fill, reading.start);
  if (!ended)
    image.warnings.emplace_back("the file ends without a termination or count record; read as far as it goes");
  return image;
}

}  // namespace vorndis

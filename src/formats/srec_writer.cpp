/*
 * Turns pieces of memory into the text of one S-record file. The highest address among the pieces
 * and the start address selects a single record family, so data and termination records share one
 * address width. AppendRecord formats each line, in the order header, data, record count,
 * termination. The overload for one run of bytes wraps it in a single piece and passes it on.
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

// The data, count and termination records that fit one address width.
struct SRecordFamily {
  std::size_t addressBytes;
  std::uint64_t highestAddress;
  const char* data;
  const char* termination;
};

// Narrowest width first: FamilyFor takes the first row that fits, so another order would give
// needlessly wide records.
constexpr SRecordFamily kFamilies[] = {
    {2, 0xFFFF, "S1", "S9"},
    {3, 0xFFFFFF, "S2", "S8"},
    {4, 0xFFFFFFFF, "S3", "S7"},
};

void AppendRecord(std::string& text, const char* type, std::uint64_t address, std::size_t addressBytes,
                  std::span<const std::uint8_t> data) {
  records::RecordBuilder record;
  // The length byte counts the address, the data and the checksum byte: 2 + 16 + 1 gives 19 for a
  // 16-byte S1 record.
  record.Add(static_cast<std::uint8_t>(addressBytes + data.size() + 1));
  record.AddAddress(address, addressBytes);
  record.Add(data);
  // The checksum is the ones' complement of the low byte of the sum. The empty S0 record sums to
  // 03, so it ends in FC.
  record.AppendLine(text, type, static_cast<std::uint8_t>(~record.Sum()));
}

// The address must not exceed 0xFFFFFFFF, as the result of the search is dereferenced directly.
// 0xFFFF still gives S1, 0x10000 gives S2.
const SRecordFamily& FamilyFor(std::uint64_t address) {
  return *std::find_if(std::begin(kFamilies), std::end(kFamilies),
                       [&](const SRecordFamily& family) { return address <= family.highestAddress; });
}

}  // namespace

std::string WriteSRecords(std::uint32_t start, std::span<const std::uint8_t> bytes,
                          std::optional<std::uint32_t> startAddress) {
  const RecordPiece piece{start, bytes};
  return WriteSRecords(std::span(&piece, 1), startAddress);
}

std::string WriteSRecords(std::span<const RecordPiece> pieces, std::optional<std::uint32_t> startAddress) {
  std::uint64_t last = startAddress.value_or(0);
  for (const RecordPiece& piece : pieces) last = std::max(last, records::LastAddress(piece.start, piece.bytes.size()));
  const SRecordFamily& family = FamilyFor(last);
  std::string text;
  AppendRecord(text, "S0", 0, 2, {});
  std::size_t dataRecords = 0;
  for (const RecordPiece& piece : pieces) {
    const std::span<const std::uint8_t> bytes = piece.bytes;
    for (std::size_t done = 0; done < bytes.size(); done += records::kBytesPerRecord, ++dataRecords) {
      const std::size_t count = std::min(records::kBytesPerRecord, bytes.size() - done);
      AppendRecord(text, family.data, std::uint64_t{piece.start} + done, family.addressBytes,
                   bytes.subspan(done, count));
    }
  }
  // The count travels in the address field: 65535 records still fit the two bytes of S5, 65536
  // need the three of S6.
  const bool wideCount = dataRecords > 0xFFFF;
  AppendRecord(text, wideCount ? "S6" : "S5", dataRecords, wideCount ? 3 : 2, {});
  AppendRecord(text, family.termination, startAddress.value_or(0), family.addressBytes, {});
  return text;
}

}  // namespace vorndis

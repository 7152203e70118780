// What the two writers share: the check of the span and the cutting of the
// bytes into records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vorndis::records {

inline constexpr std::size_t kBytesPerRecord = 16;

// One record's bytes: its type or count byte first, its checksum not yet.
class RecordBuilder {
 public:
  void Add(std::uint8_t byte) { bytes_.push_back(byte); }
  void AddAddress(std::uint64_t address, std::size_t byteCount);
  void Add(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  std::uint32_t Sum() const;
  // `prefix`, the bytes, `checksum` and LF appended to `text`.
  void AppendLine(std::string& text, std::string_view prefix, std::uint8_t checksum) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// The highest address of the bytes from `start`; throws std::length_error
// when they run past 16'FFFFFFFF.
std::uint64_t LastAddress(std::uint32_t start, std::size_t size);

}  // namespace vorndis::records

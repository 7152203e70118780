/*
 * Gathers the bytes of one record and prints them as a line of digits. The checksum is passed in
 * by the caller, who derives it from Sum, because the two formats complement the sum differently.
 */
#include "formats/record_writing.h"

#include <numeric>
#include <stdexcept>

#include "formats/record_lines.h"

namespace vorndis::records {

void RecordBuilder::AddAddress(std::uint64_t address, std::size_t byteCount) {
  // High byte first: 16'1234 in two bytes gives 12 34.
  for (std::size_t i = byteCount; i-- > 0;) Add(static_cast<std::uint8_t>(address >> (8 * i)));
}

std::uint32_t RecordBuilder::Sum() const { return std::accumulate(bytes_.begin(), bytes_.end(), 0U); }

void RecordBuilder::AppendLine(std::string& text, std::string_view prefix, std::uint8_t checksum) const {
  text += prefix;
  for (const std::uint8_t byte : bytes_) AppendHexByte(text, byte);
  AppendHexByte(text, checksum);
  text += '\n';
}

std::uint64_t LastAddress(std::uint32_t start, std::size_t size) {
  constexpr std::uint64_t kHighestWritable = 0xFFFFFFFF;
  // An empty span gives its start, so it does not throw even at the top address.
  const std::uint64_t last = std::uint64_t{start} + size - (size == 0 ? 0 : 1);
  if (last > kHighestWritable)
    throw std::length_error("the bytes run past the highest address " + HexNumber(kHighestWritable));
  return last;
}

}  // namespace vorndis::records

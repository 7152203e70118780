// The bytes of the image as lines place them, by location counter, with
// the check that no byte is placed twice with different values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vorndis/assembler.h"

namespace vorndis::assembler {

// Far beyond any image of a 16-bit processor, near enough to keep a
// runaway counter from taking all memory.
inline constexpr std::uint32_t kCounterLimit = 1U << 24;

class ImageBuilder {
 public:
  // `lines`, the lines that place bytes in source order, names the line
  // that placed a byte first in a message; the image takes them at the end.
  explicit ImageBuilder(const std::vector<AssembledLine>& lines) : lines_(lines) {}
  // Room for the bytes from `lowest` to just before `highest`, when known.
  void Reserve(std::uint32_t lowest, std::uint32_t highest);
  // Inline: it runs for every line that places bytes, mostly one to four.
  void Place(std::uint32_t lineNumber, std::uint32_t counter, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::uint32_t end = counter + static_cast<std::uint32_t>(bytes.size());
    if (end > kCounterLimit) FailPastLimit();
    if (counter < base_ || end > limit_) Grow(counter, end);
    std::uint8_t* to = bytes_.data() + (counter - base_);
    std::uint8_t* placed = placed_.data() + (counter - base_);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (placed[i] != 0 && to[i] != bytes[i]) {
        FailPlacedTwice(lineNumber, counter + static_cast<std::uint32_t>(i), bytes[i]);
      }
      to[i] = bytes[i];
      placed[i] = 1;
    }
  }
  // The image, with `lines` (each of which placed bytes); `firstLocation`
  // is its origin when no byte was placed.
  AssembledImage Finish(std::uint32_t firstLocation, std::vector<AssembledLine>&& lines);

 private:
  [[noreturn]] void FailPlacedTwice(std::uint32_t lineNumber, std::uint32_t counter, std::uint8_t value) const;
  [[noreturn]] static void FailPastLimit();

  void Grow(std::uint32_t counter, std::uint32_t end);

  std::uint32_t base_ = 0;            // the counter of bytes_[0]
  std::vector<std::uint8_t> bytes_;   // by counter, from base_
  std::vector<std::uint8_t> placed_;  // 1 where a line placed the byte
  std::uint32_t limit_ = 0;           // base_ + bytes_.size(): the room ends there
  const std::vector<AssembledLine>& lines_;
};

}  // namespace vorndis::assembler

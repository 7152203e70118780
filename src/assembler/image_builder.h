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
  // Room for the bytes from `lowest` to just before `highest` and for
  // `lineCount` lines, when known.
  void Reserve(std::uint32_t lowest, std::uint32_t highest, std::size_t lineCount);
  void Place(std::uint32_t lineNumber, std::uint32_t counter, std::span<const std::uint8_t> bytes);
  // The image; `firstLocation` is its origin when no byte was placed.
  AssembledImage Finish(std::uint32_t firstLocation);

 private:
  [[noreturn]] void FailPlacedTwice(std::uint32_t counter, std::uint8_t value) const;

  void Grow(std::uint32_t counter, std::uint32_t end);

  std::uint32_t base_ = 0;            // the counter of bytes_[0]
  std::vector<std::uint8_t> bytes_;   // by counter, from base_
  std::vector<std::uint8_t> placed_;  // 1 where a line placed the byte
  std::uint32_t lowest_ = kCounterLimit;
  std::uint32_t highest_ = 0;  // just past the highest placed byte
  std::vector<AssembledLine> lines_;
};

}  // namespace vorndis::assembler

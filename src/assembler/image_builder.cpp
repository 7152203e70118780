#include "assembler/image_builder.h"

#include <algorithm>
#include <cstring>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

void ImageBuilder::Reserve(std::uint32_t lowest, std::uint32_t highest) {
  base_ = lowest;
  limit_ = highest;
  bytes_.assign(highest - lowest, 0);
  placed_.assign(highest - lowest, 0);
}

// Room from 0 on, for bytes placed where no reservation foresaw them.
void ImageBuilder::Grow(std::uint32_t counter, std::uint32_t end) {
  if (counter < base_) {
    bytes_.insert(bytes_.begin(), base_, 0);
    placed_.insert(placed_.begin(), base_, 0);
    base_ = 0;
  }
  if (end > base_ + bytes_.size()) {
    // Doubling keeps the growth of a long image linear.
    const std::size_t size =
        std::max<std::size_t>(end - base_, std::min<std::size_t>(2 * bytes_.size(), kCounterLimit));
    bytes_.resize(size);
    placed_.resize(size);
  }
  limit_ = base_ + static_cast<std::uint32_t>(bytes_.size());
}

void ImageBuilder::FailPastLimit() { Fail("the location counter runs past " + NumberText(kCounterLimit - 1)); }

void ImageBuilder::FailPlacedTwice(std::uint32_t lineNumber, std::uint32_t counter, std::uint8_t value) const {
  // The last of the lines before this one that placed the byte.
  std::uint32_t first = 0;
  for (const AssembledLine& line : lines_) {
    if (line.lineNumber >= lineNumber) break;
    if (counter >= line.counter && counter < line.counter + line.byteCount) first = line.lineNumber;
  }
  Fail("the byte at " + NumberText(counter & 0xFFFF) + " is placed twice with different values: " + NumberText(value) +
       " here, " + NumberText(bytes_[counter - base_]) + " by line " + std::to_string(first));
}

namespace {

// The flags as bits: eight bytes at a time where all are placed, which
// they mostly are.
std::vector<bool> PlacedBits(const std::uint8_t* placed, std::size_t count) {
  std::vector<bool> bits(count, true);
  constexpr std::uint64_t kAllPlaced = 0x0101010101010101ULL;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, placed + i, sizeof word);
    if (word == kAllPlaced) continue;
    for (std::size_t j = i; j < i + 8; ++j) bits[j] = placed[j] != 0;
  }
  for (; i < count; ++i) bits[i] = placed[i] != 0;
  return bits;
}

}  // namespace

AssembledImage ImageBuilder::Finish(std::uint32_t firstLocation, std::vector<AssembledLine>&& lines) {
  AssembledImage image;
  image.lines = std::move(lines);  // placed in source order
  // A line places all the bytes from its counter to its end, so the first
  // and the last placed byte are the lowest counter and the highest end
  // of the lines.
  std::size_t from = 0;
  while (from < placed_.size() && placed_[from] == 0) ++from;
  if (from == placed_.size()) {
    image.origin = firstLocation;
    return image;
  }
  std::size_t to = placed_.size();
  while (placed_[to - 1] == 0) --to;
  image.origin = base_ + static_cast<std::uint32_t>(from);
  const std::size_t count = to - from;
  image.placed = PlacedBits(placed_.data() + from, count);
  if (from == 0 && count == bytes_.size()) {
    image.bytes = std::move(bytes_);
  } else {
    image.bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
  return image;
}

}  // namespace vorndis::assembler

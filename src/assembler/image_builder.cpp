#include "assembler/image_builder.h"

#include <algorithm>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

void ImageBuilder::Place(std::uint32_t lineNumber, std::uint32_t counter, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  const std::uint32_t end = counter + static_cast<std::uint32_t>(bytes.size());
  if (end > kCounterLimit) Fail("the location counter runs past " + NumberText(kCounterLimit - 1));
  if (end > bytes_.size()) {
    // Doubling keeps the growth of a long image linear.
    const std::size_t size = std::max<std::size_t>(end, std::min<std::size_t>(2 * bytes_.size(), kCounterLimit));
    bytes_.resize(size);
    placed_.resize(size);
  }
  for (std::uint32_t i = 0; i < bytes.size(); ++i) {
    const std::uint32_t at = counter + i;
    if (placed_[at] != 0 && bytes_[at] != bytes[i]) FailPlacedTwice(at, bytes[i]);
    bytes_[at] = bytes[i];
    placed_[at] = 1;
  }
  lowest_ = std::min(lowest_, counter);
  highest_ = std::max(highest_, end);
  lines_.push_back(AssembledLine{lineNumber, counter, static_cast<std::uint32_t>(bytes.size())});
}

void ImageBuilder::FailPlacedTwice(std::uint32_t counter, std::uint8_t value) const {
  std::uint32_t first = 0;
  for (const AssembledLine& line : lines_) {
    if (counter >= line.counter && counter < line.counter + line.byteCount) first = line.lineNumber;
  }
  Fail("the byte at " + NumberText(counter & 0xFFFF) + " is placed twice with different values: " +
       NumberText(value) + " here, " + NumberText(bytes_[counter]) + " by line " + std::to_string(first));
}

AssembledImage ImageBuilder::Finish(std::uint32_t firstLocation) {
  AssembledImage image;
  std::sort(lines_.begin(), lines_.end(),
            [](const AssembledLine& a, const AssembledLine& b) { return a.lineNumber < b.lineNumber; });
  image.lines = std::move(lines_);
  if (highest_ == 0) {
    image.origin = firstLocation;
    return image;
  }
  image.origin = lowest_;
  image.bytes.assign(bytes_.begin() + lowest_, bytes_.begin() + highest_);
  image.placed.assign(placed_.begin() + lowest_, placed_.begin() + highest_);
  return image;
}

}  // namespace vorndis::assembler

/*
 * Fits an assembled image, whose location counter may run past 16 bits, into the 64K address space
 * and finds its start address. WrappedPieces returns spans into the image's bytes, so the image
 * must outlive them. StartAddress searches the image by its unwrapped counter and uses the pieces
 * only for its fallback, the lowest address.
 */
#include "frontend/assembled_records.h"

#include <algorithm>
#include <string>

#include "formats/record_lines.h"

namespace vorndis {
namespace {

constexpr std::uint32_t kAddressSpace = 0x10000;

// The line that placed the byte at `counter`, for a message.
std::uint32_t LineOf(const AssembledImage& image, std::uint32_t counter) {
  // The range is half-open, so a line that placed no bytes never matches. 0 means that no line
  // covers the counter.
  for (const AssembledLine& line : image.lines) {
    if (counter >= line.counter && counter < line.counter + line.byteCount) return line.lineNumber;
  }
  return 0;
}

}  // namespace

std::vector<RecordPiece> WrappedPieces(const AssembledImage& image, std::string_view sourceName) {
  const std::span<const std::uint8_t> bytes(image.bytes);
  // The sum is one past the last byte: origin 16'FF00 with 256 bytes gives exactly 16'10000 and
  // still fits. Gaps stay inside the single piece.
  if (image.origin + bytes.size() <= kAddressSpace) return {RecordPiece{image.origin, bytes}};
  std::vector<RecordPiece> pieces;
  std::vector<bool> taken(kAddressSpace, false);
  // A counter of 0 is a valid entry, so `taken` is what tells whether an address is in use.
  std::vector<std::uint32_t> takenAt(kAddressSpace, 0);  // the counter of the byte placed there
  for (std::size_t i = 0; i < bytes.size();) {
    if (!image.placed[i]) {
      ++i;
      continue;
    }
    // A run of placed bytes, cut where the counter wraps.
    const std::uint32_t counter = image.origin + static_cast<std::uint32_t>(i);
    std::size_t end = i;
    // The test `end == i` lets a run begin on a multiple of 16'10000; without it such a run would
    // be empty and the outer loop would never advance. Four placed bytes from 16'FFFE become two
    // pieces, at 16'FFFE and at 0.
    while (end < bytes.size() && image.placed[end] && (end == i || (image.origin + end) % kAddressSpace != 0)) {
      const std::uint32_t at = (image.origin + static_cast<std::uint32_t>(end)) % kAddressSpace;
      if (taken[at]) {
        const std::uint32_t here = image.origin + static_cast<std::uint32_t>(end);
        throw AssemblyError(sourceName, LineOf(image, here),
                            "the location counter has run past 16'FFFF and the byte it places at " +
                                records::HexNumber(at) + " meets the byte line " +
                                std::to_string(LineOf(image, takenAt[at])) + " placed there");
      }
      taken[at] = true;
      takenAt[at] = image.origin + static_cast<std::uint32_t>(end);
      ++end;
    }
    pieces.push_back(RecordPiece{counter % kAddressSpace, bytes.subspan(i, end - i)});
    i = end;
  }
  return pieces;
}

std::uint16_t StartAddress(const AssembledImage& image, const std::vector<RecordPiece>& pieces,
                           std::optional<std::uint32_t> given) {
  if (given) return static_cast<std::uint16_t>(*given);
  // The reset vector at 16'FFFE, in any turn of the counter.
  const auto placedAt = [&](std::uint32_t counter) {
    return counter >= image.origin && counter - image.origin < image.bytes.size() &&
           image.placed[counter - image.origin];
  };
  // Steps through 16'FFFE, 16'1FFFE and so on while both bytes lie before the image's end;
  // placedAt also turns down counters below the origin and bytes in gaps.
  for (std::uint32_t vector = 0xFFFE; vector + 1 < image.origin + image.bytes.size(); vector += kAddressSpace) {
    if (placedAt(vector) && placedAt(vector + 1)) {
      // The high byte comes first: 12 then 34 gives 16'1234.
      return static_cast<std::uint16_t>(image.bytes[vector - image.origin] << 8 |
                                        image.bytes[vector + 1 - image.origin]);
    }
  }
  // After a wrap a piece may lie below the origin: with pieces at 16'FFF0 and 0 the start is 0.
  std::uint32_t lowest = image.origin;
  for (const RecordPiece& piece : pieces) lowest = std::min(lowest, piece.start);
  return static_cast<std::uint16_t>(lowest);
}

}  // namespace vorndis

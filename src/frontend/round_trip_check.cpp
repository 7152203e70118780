#include "frontend/round_trip_check.h"

#include <vector>

#include "vorndis/assembler.h"
#include "vorndis/text_lines.h"

namespace vorndis {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

bool Contains(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// The lines whose text stands for more than one encoding or for none:
// "+?", "R_?", a relative operand that is no conditional branch (a JMP or
// JSR through the program counter, register bits of such a post-byte), a
// 16-bit offset named by its low byte.
bool TextMayNotKeepBytes(std::string_view line) {
  if (Contains(line, "?") || Contains(line, "^O_")) return true;
  const bool relative = Contains(line, "R8^") || Contains(line, "R16^");
  return relative && !Contains(line, "JUMP,");
}

}  // namespace

std::optional<ByteDifference> FirstDifference(std::string_view text, const LoadedImage& image, DisMode mode) {
  const AssembledImage assembled = Assemble(text, "the output");
  const std::uint32_t first = image.loadAddress;
  std::vector<bool> skipped(image.bytes.size(), false);
  if (mode != DisMode::flow) {
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t i = 0; i < assembled.lines.size(); ++i) {
      const AssembledLine& line = assembled.lines[i];
      // An instruction cut off by the image's end stands for bytes the image lacks.
      const bool cutOff = line.counter + line.byteCount > first + image.bytes.size();
      if (!cutOff && !TextMayNotKeepBytes(lines[line.lineNumber - 1])) continue;
      for (std::uint32_t k = 0; k < line.byteCount; ++k) {
        const std::uint32_t position = line.counter + k - first;
        if (line.counter + k >= first && position < skipped.size()) skipped[position] = true;
      }
    }
  }
  for (std::size_t p = 0; p < image.bytes.size(); ++p) {
    if (skipped[p]) continue;
    const std::uint32_t counter = first + static_cast<std::uint32_t>(p);
    ByteDifference difference{counter, image.bytes[p], std::nullopt};
    if (counter < assembled.origin || counter - assembled.origin >= assembled.bytes.size()) return difference;
    const std::size_t at = counter - assembled.origin;
    if (!assembled.placed[at]) return difference;
    if (assembled.bytes[at] != image.bytes[p]) {
      difference.assembledByte = assembled.bytes[at];
      return difference;
    }
  }
  return std::nullopt;
}

}  // namespace vorndis

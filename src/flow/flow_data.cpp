// What no path reached and no rule took as code is data: runs of one byte
// value are fills, runs of text are strings, the rest plain data.
#include "flow/flow_state.h"

namespace vorndis::flow {
namespace {

constexpr std::size_t kShortestFill = 4;
constexpr std::size_t kShortestString = 4;

bool Printable(std::uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte == 0x0D || byte == 0x0A; }
// A string may end with a zero, an EOT, or a last character with its high bit set.
bool StringEnd(std::uint8_t byte) {
  return byte == 0x00 || byte == 0x04 || Printable(static_cast<std::uint8_t>(byte & 0x7F));
}

// Classifies the unknown run [begin, end).
void ClassifyRun(Analysis& analysis, std::size_t begin, std::size_t end) {
  std::size_t k = begin;
  while (k < end) {
    std::size_t same = k + 1;
    while (same < end && analysis.image[same] == analysis.image[k]) ++same;
    if (same - k >= kShortestFill) {
      analysis.MarkRange(k, same - k, Mark::kFill);
      k = same;
      continue;
    }
    std::size_t text = k;
    while (text < end && Printable(analysis.image[text])) ++text;
    if (text - k >= kShortestString) {
      if (text < end && StringEnd(analysis.image[text])) ++text;
      analysis.MarkRange(k, text - k, Mark::kString);
      k = text;
      continue;
    }
    analysis.MarkRange(k, 1, Mark::kData);
    ++k;
  }
}

}  // namespace

void ClassifyData(Analysis& analysis) {
  for (const auto& [begin, end] : analysis.UnknownRuns()) ClassifyRun(analysis, begin, end);
}

}  // namespace vorndis::flow

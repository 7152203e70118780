#include "flow/flow_stretches.h"

#include <algorithm>

#include "flow/code_model.h"

namespace vorndis::flow {
namespace {

constexpr int kLongestStretch = 400;          // instructions: a decode that long passes
constexpr int kFewestInstructions = 3;        // fewer is too little evidence
constexpr int kLeastScore = 8 * kModelScale;  // a stretch as likely code as 2^8 times data
constexpr int kJoinsCode = 4 * kModelScale;   // the decode runs into code found before
constexpr int kCallsCode = 2 * kModelScale;   // a call or jump to an entry found before
constexpr std::size_t kStepWindow = 8;        // bytes after a likely start where a better one in step may lie

// The straight decode from one byte: what it scores and where it ends.
struct Stretch {
  bool passes = false;
  int score = 0;
  std::size_t end = 0;  // the offset behind its last instruction
};

// Zero or FF fill: no program runs through it.
bool AllFill(const Analysis& analysis, std::size_t offset, std::size_t length) {
  const auto first = analysis.image.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto last = first + static_cast<std::ptrdiff_t>(length);
  return std::all_of(first, last, [](std::uint8_t byte) { return byte == 0x00; }) ||
         std::all_of(first, last, [](std::uint8_t byte) { return byte == 0xFF; });
}

bool AllPrintable(const Analysis& analysis, std::size_t offset, std::size_t length) {
  const auto first = analysis.image.begin() + static_cast<std::ptrdiff_t>(offset);
  return std::all_of(first, first + static_cast<std::ptrdiff_t>(length),
                     [](std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; });
}

bool CallsCode(const Analysis& analysis, const InstructionInfo& info) {
  return info.hasTarget && info.flow != FlowKind::kNext && analysis.Inside(info.value) &&
         analysis.marks[analysis.Offset(info.value)] == Mark::kStart;
}

Stretch StraightFrom(Analysis& analysis, const CodeModel& model, std::size_t offset) {
  Stretch stretch;
  int before = -1;
  int count = 0;
  for (; count < kLongestStretch; ++count) {
    if (offset >= analysis.image.size()) return stretch;
    if (analysis.marks[offset] == Mark::kStart) {
      stretch.score += kJoinsCode;
      break;
    }
    const InstructionInfo& info = analysis.DecodeAt(analysis.AddressOf(offset));
    if (!info.defined || !analysis.FreeForCode(offset, info.length) || analysis.readAsData[offset] ||
        AllFill(analysis, offset, info.length))
      return stretch;
    const int kind = InstructionKind(info);
    const int score = KindScore(model, before, kind) + (CallsCode(analysis, info) ? kCallsCode : 0);
    // Text decodes into instructions too: one of printable bytes alone is no evidence of code.
    stretch.score += AllPrintable(analysis, offset, info.length) ? std::min(score, 0) : score;
    before = kind;
    const std::uint32_t next = static_cast<std::uint32_t>(analysis.AddressOf(offset)) + info.length;
    const std::size_t arguments = ArgumentBytes(analysis, info, next).length;
    offset += info.length + arguments;
    if (arguments != 0) before = -1;
    if (info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn) {
      ++count;
      break;
    }
  }
  stretch.passes = count >= kFewestInstructions && stretch.score >= kLeastScore;
  stretch.end = offset;
  return stretch;
}

bool Candidate(const Analysis& analysis, std::size_t offset) {
  return analysis.marks[offset] == Mark::kUnknown && analysis.mayBeCode[offset] != 0 && !analysis.readAsData[offset];
}

}  // namespace

std::optional<std::uint16_t> NextScoredStart(Analysis& analysis, std::size_t from) {
  const CodeModel model = analysis.rules.codeModel != nullptr ? *analysis.rules.codeModel : LearnedCodeModel();
  for (std::size_t offset = from; offset < analysis.image.size(); ++offset) {
    if (!Candidate(analysis, offset)) continue;
    const Stretch first = StraightFrom(analysis, model, offset);
    if (!first.passes) continue;
    // Data just before code decodes into a few instructions that then fall in step with the code: the start
    // that scores best among those in step is the real one.
    std::size_t best = offset;
    int bestScore = first.score;
    for (std::size_t other = offset + 1; other < offset + kStepWindow && other < first.end; ++other) {
      if (!Candidate(analysis, other)) continue;
      const Stretch later = StraightFrom(analysis, model, other);
      if (later.passes && later.end == first.end && later.score > bestScore) {
        best = other;
        bestScore = later.score;
      }
    }
    return analysis.AddressOf(best);
  }
  return std::nullopt;
}

}  // namespace vorndis::flow

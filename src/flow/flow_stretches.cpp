#include "flow/flow_stretches.h"

#include <algorithm>

namespace vorndis::flow {
namespace {

constexpr int kFewestInstructions = 3;        // fewer is too little evidence
constexpr int kLeastScore = 8 * kModelScale;  // a stretch as likely code as 2^8 times data
constexpr int kJoinsCode = 4 * kModelScale;   // the decode runs into code found before
constexpr int kCallsCode = 2 * kModelScale;   // a call or jump to an entry found before
constexpr std::size_t kStepWindow = 8;        // bytes after a likely start where a better one in step may lie

bool CallsCode(const Analysis& analysis, const InstructionInfo& info) {
  return info.hasTarget && info.flow != FlowKind::kNext && analysis.Inside(info.value) &&
         analysis.marks[analysis.Offset(info.value)] == Mark::kStart;
}

bool Candidate(const Analysis& analysis, std::size_t offset) {
  return analysis.marks[offset] == Mark::kUnknown && analysis.mayBeCode[offset] != 0 && !analysis.readAsData[offset];
}

}  // namespace

ScoredStarts::ScoredStarts(Analysis& analysis)
    : analysis_(analysis),
      model_(analysis.rules.codeModel != nullptr ? *analysis.rules.codeModel : LearnedCodeModel()),
      size_(analysis.image.size()),
      states_(size_, State::kNotSeen),
      straights_(new Straight[size_]),
      seenBegin_(size_) {
  if (analysis.stepShapes.empty()) analysis.stepShapes.assign(size_, 0);
}

void ScoredStarts::Forget() {
  if (seenBegin_ < seenEnd_)
    std::fill(states_.begin() + static_cast<std::ptrdiff_t>(seenBegin_),
              states_.begin() + static_cast<std::ptrdiff_t>(seenEnd_), State::kNotSeen);
  seenBegin_ = size_;
  seenEnd_ = 0;
}

// The bytes of one instruction (whether they are all zero or all FF, and
// whether all printable) and its kind.
std::uint16_t ShapeOf(const Analysis& analysis, const InstructionInfo& info, std::size_t offset) {
  bool zeros = true, ones = true, printable = true;
  for (std::size_t k = offset; k < offset + info.length; ++k) {
    const std::uint8_t byte = analysis.image[k];
    zeros = zeros && byte == 0x00;
    ones = ones && byte == 0xFF;
    printable = printable && byte >= 0x20 && byte < 0x7F;
  }
  static_assert(kInstructionKinds <= StepShape::kKind, "a kind fits its bits");
  std::uint16_t bits = StepShape::kKnown | static_cast<std::uint16_t>(InstructionKind(info));
  if (zeros || ones) bits |= StepShape::kFill;
  if (printable) bits |= StepShape::kPrintable;
  return bits;
}

StepShape Shape(Analysis& analysis, const InstructionInfo& info, std::size_t offset) {
  std::uint16_t& bits = analysis.stepShapes[offset];
  if ((bits & StepShape::kKnown) == 0) bits = ShapeOf(analysis, info, offset);
  return StepShape{bits};
}

ScoredStarts::StepEnd ScoredStarts::Step(std::size_t offset, Straight& step, std::size_t& next) {
  const InstructionInfo& info = analysis_.instructions.At(offset);
  if (!info.defined || analysis_.readAsData[offset]) return StepEnd::kFault;  // a defined instruction lies inside
  if (!analysis_.FreeForCode(offset, info.length)) return StepEnd::kFault;
  const StepShape shape = Shape(analysis_, info, offset);
  if (shape.Fill()) return StepEnd::kFault;  // zero or FF fill: no program runs through it
  step.kind = shape.Kind();
  const int score = KindScore(model_, step.kind) + (CallsCode(analysis_, info) ? kCallsCode : 0);
  // Text decodes into instructions too: one of printable bytes alone is no evidence of code.
  step.score = shape.Printable() ? std::min(score, 0) : score;
  step.count = 1;
  const std::uint32_t after = static_cast<std::uint32_t>(analysis_.AddressOf(offset)) + info.length;
  const std::size_t arguments = ArgumentBytes(analysis_, info, after).length;
  next = offset + info.length + arguments;
  step.endsPath = info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn;
  step.inStep = arguments == 0 && !step.endsPath;
  step.end = static_cast<std::uint32_t>(next);
  return step.endsPath ? StepEnd::kPathEnd : StepEnd::kGoesOn;
}

// Walks on until a decode known before, an end or a fault, then fills in
// every start on the way back: each byte's decode is worked out once.
bool ScoredStarts::From(std::size_t offset) {
  if (offset >= size_) return false;
  path_.clear();
  Straight tail{false, true, -1, 0, 0, 0};
  bool tailEnds = false;
  for (std::size_t at = offset; at < size_;) {
    if (states_[at] != State::kNotSeen) {
      tailEnds = states_[at] == State::kEnds;
      tail = straights_[at];
      break;
    }
    if (analysis_.marks[at] == Mark::kStart) {  // runs into code found before
      tailEnds = true;
      tail =
          Straight{false, true, -1, analysis_.FallsIntoRoutine(at) ? 0 : kJoinsCode, 0, static_cast<std::uint32_t>(at)};
      break;
    }
    seenBegin_ = std::min(seenBegin_, at);
    seenEnd_ = std::max(seenEnd_, at + 1);
    std::size_t next = at;
    const StepEnd step = Step(at, straights_[at], next);
    if (step == StepEnd::kFault) {
      states_[at] = State::kFails;
      break;
    }
    path_.push_back(at);
    if (step == StepEnd::kPathEnd) {
      tailEnds = true;
      break;
    }
    at = next;
  }
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    Straight& step = straights_[*it];
    states_[*it] = tailEnds ? State::kEnds : State::kFails;
    if (tailEnds && !step.endsPath) {
      const int pair = step.inStep && tail.kind >= 0 ? PairScore(model_, step.kind, tail.kind) : 0;
      step.score += pair + tail.score;
      step.count += tail.count;
      step.end = tail.end;
    }
    tail = step;
  }
  return states_[offset] == State::kEnds;
}

bool ScoredStarts::Passes(std::size_t offset) {
  // Most bytes lie on a decode worked out from a byte before them.
  const bool ends = states_[offset] != State::kNotSeen ? states_[offset] == State::kEnds : From(offset);
  return ends && straights_[offset].count >= kFewestInstructions && straights_[offset].score >= kLeastScore;
}

std::optional<std::uint16_t> ScoredStarts::Next(std::size_t from, std::size_t end) {
  for (std::size_t offset = from; offset < end; ++offset) {
    if (!Candidate(analysis_, offset) || !Passes(offset)) continue;
    // Data just before code decodes into a few instructions that then fall in step with the code: the start
    // that scores best among those in step is the real one.
    const std::uint32_t stretchEnd = straights_[offset].end;
    std::size_t best = offset;
    for (std::size_t other = offset + 1; other < offset + kStepWindow && other < stretchEnd; ++other) {
      if (Candidate(analysis_, other) && Passes(other) && straights_[other].end == stretchEnd &&
          straights_[other].score > straights_[best].score)
        best = other;
    }
    return analysis_.AddressOf(best);
  }
  return std::nullopt;
}

// Each likely start is followed as an entry found by guessing: a path from it
// that meets what cannot be code is undone as any such path is. A trial
// decode of every path first, as the other candidates have, was tried: it
// rejects real routines for faults far down their paths (97.4 % -> 85.2 %
// lowest on the real programs) and keeps out no more data.
void AcceptScoredStretches(Analysis& analysis) {
  ScoredStarts starts(analysis);
  // The runs as they are now: the code found in one only makes fewer bytes of the later ones unknown.
  for (const auto& [begin, end] : analysis.UnknownRuns()) {
    for (std::optional<std::uint16_t> start = starts.Next(begin, end); start;
         start = starts.Next(analysis.Offset(*start) + 1, end)) {
      analysis.AddEntry(*start);
      FollowWithTables(analysis);
      // An undone path leaves the marks as they were; code found changes the decodes that run into it.
      if (analysis.marks[analysis.Offset(*start)] != Mark::kUnknown) starts.Forget();
    }
  }
}

}  // namespace vorndis::flow

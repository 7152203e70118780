// Stretches that nothing reaches, scored by the model of real code: where a
// straight decode from a byte runs to a path's end and scores as real code
// does, that byte is a likely start of code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "flow/code_model.h"
#include "flow/flow_state.h"

namespace vorndis::flow {

class ScoredStarts {
 public:
  explicit ScoredStarts(Analysis& analysis);
  // The first likely start in [from, end) among the bytes still unknown,
  // the best of the starts near it whose decodes fall in step.
  std::optional<std::uint16_t> Next(std::size_t from, std::size_t end);
  // New code was found: the decodes it touches score anew.
  void Forget();

 private:
  enum class State : std::uint8_t { kNotSeen, kFails, kEnds };
  enum class StepEnd : std::uint8_t { kGoesOn, kPathEnd, kFault };
  // The straight decode from one byte to its end, without the pair score of
  // the instruction before it; its state stands in `states_`.
  struct Straight {
    bool inStep;    // the next instruction belongs to the decode and pairs with this one
    bool endsPath;  // a jump or a return
    std::int16_t kind;
    std::int32_t score;
    std::int32_t count;  // instructions
    std::uint32_t end;   // the offset behind its last instruction
  };
  // True when the straight decode from `offset` ends well; `straights_[offset]` then holds it.
  bool From(std::size_t offset);
  // One instruction's share, and whether the decode goes on, ends or cannot run through it.
  StepEnd Step(std::size_t offset, Straight& step, std::size_t& next);
  bool Passes(std::size_t offset);

  Analysis& analysis_;
  CodeModel model_;
  std::size_t size_;
  std::vector<State> states_;              // one per byte
  std::unique_ptr<Straight[]> straights_;  // one per byte, read only where `states_` says it holds a decode
  // Every byte whose state was set since the last Forget lies in [seenBegin_, seenEnd_).
  std::size_t seenBegin_;
  std::size_t seenEnd_ = 0;
  std::vector<std::size_t> path_;
};

// Follows every likely start of what is still unknown, from the first byte on.
void AcceptScoredStretches(Analysis& analysis);

}  // namespace vorndis::flow

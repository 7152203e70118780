// Stretches that nothing reaches, scored by the model of real code: where a
// straight decode from a byte runs to a path's end and scores as real code
// does, that byte is a likely start of code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "flow/code_model.h"
#include "flow/flow_state.h"

namespace vorndis::flow {

class ScoredStarts {
 public:
  explicit ScoredStarts(Analysis& analysis);
  // The first likely start at or after `from` among the bytes still unknown,
  // the best of the starts near it whose decodes fall in step.
  std::optional<std::uint16_t> Next(std::size_t from);
  // New code was found: the decodes it touches score anew.
  void Forget();

 private:
  enum class State : std::uint8_t { kNotSeen, kFails, kEnds };
  // The straight decode from one byte to its end, without the pair score of
  // the instruction before it.
  struct Straight {
    State state = State::kNotSeen;
    bool inStep = false;  // the next instruction belongs to the decode and pairs with this one
    std::int16_t kind = 0;
    std::int32_t score = 0;
    std::int32_t count = 0;  // instructions
    std::uint32_t end = 0;   // the offset behind its last instruction
  };
  const Straight& From(std::size_t offset);
  // One instruction's share, or false where no decode can run through it.
  bool Step(std::size_t offset, Straight& step, std::size_t& next);
  int ScoreFrom(std::size_t offset);  // a start's whole score; From(offset) has ended well
  bool Passes(std::size_t offset);

  Analysis& analysis_;
  CodeModel model_;
  std::vector<Straight> straights_;
  std::vector<std::size_t> seen_;
  std::vector<std::size_t> path_;
};

// Follows every likely start of what is still unknown, from the first byte on.
void AcceptScoredStretches(Analysis& analysis);

}  // namespace vorndis::flow

// The events of program-area discovery: the jump targets and flow breaks that
// pass 1 recorded, placed in the image, and the choice of the next event.
//
// The search works on image positions, not on raw addresses, so that an image
// that ends at 16'FFFF (or runs past it) is searched like any other: an
// address stands for its distance from the start address, modulo 64 KB, and
// the flow break recorded at the end of pass 1 stands for the image's size.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

struct ImagePositions {
  std::uint16_t startAddress = 0;
  std::uint16_t endAddress = 0;        // the address just past the image, modulo 64 KB
  std::uint32_t size = 0;              // bytes in the image: it ends at this position
  std::uint32_t lastLinePosition = 0;  // the last line of pass 1, which recorded the end

  std::uint32_t Of(std::uint16_t address) const { return static_cast<std::uint16_t>(address - startAddress); }
};

// Right after pass 1; the current line is then still the last line of pass 1.
ImagePositions PositionsAfterFirstPass(const RunState& state);

struct AreaEvent {
  SymbolEntry* entry = nullptr;
  std::uint32_t order = 0;  // place among the events, in the order of the address list
  bool isJump = false;
  std::uint32_t refPosition = 0;  // the instruction that recorded the entry
  // A jump target: the target. A flow break: the position just past the
  // instruction that does not fall through.
  std::uint32_t valuePosition = 0;

  // Where the event counts in the search: a jump at its jump instruction, a
  // flow break behind its instruction.
  std::uint32_t Key() const { return isJump ? refPosition : valuePosition; }
};

// The jump targets and flow breaks of the address list, in list order. A flow
// break never lies before its instruction: valuePosition >= refPosition.
std::vector<AreaEvent> CollectAreaEvents(RunState& state, const ImagePositions& positions);

// Gives, at every step, the event that a visit of the whole address list
// would give, from ordered indexes instead of a walk.
class EventIndex {
 public:
  explicit EventIndex(std::vector<AreaEvent> events);

  // The next event at or after `position`, marked followed; null when there
  // is none. The best event has the lowest key, the earlier in list order on
  // equal keys. A jump instruction that starts exactly at the nearest flow
  // break, and to which no jump target refers, stays followed but is passed
  // over: the search then goes on as if it had never been a candidate.
  const AreaEvent* SelectNextEvent(std::uint32_t position);

 private:
  using Candidate = std::pair<std::uint32_t, std::uint32_t>;  // key, order

  const AreaEvent* NearestFlowBreak(std::uint32_t position) const;
  // The first jump at or after `index` of pendingJumps_ that is not yet followed.
  std::size_t NextPendingJump(std::size_t index);
  bool IsJumpedTo(std::uint16_t address) const { return jumpedTo_[address]; }

  std::vector<AreaEvent> events_;
  // The jumps by the position of their jump instruction; a followed jump
  // links to the one behind it, so a search skips it.
  std::vector<Candidate> pendingJumps_;
  std::vector<std::uint32_t> pendingLink_;
  // Flow breaks by the position of their instruction, and for each of them
  // the best flow break from there to the last one.
  std::vector<std::uint32_t> breakRefPositions_;
  std::vector<Candidate> bestBreakFrom_;
  std::vector<bool> jumpedTo_ = std::vector<bool>(0x10000, false);
};

}  // namespace vorndis

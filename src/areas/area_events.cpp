// The events of discovery and the choice of the next one.
#include "areas/area_events.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "symbols/symbols.h"

namespace vorndis {
namespace {

AreaEvent MakeEvent(SymbolEntry& entry, const ImagePositions& positions) {
  AreaEvent event;
  event.entry = &entry;
  event.isJump = (entry.refFlags & jumpTarget) != 0;
  if (event.isJump) {
    event.refPosition = positions.Of(entry.refAddress);
    event.valuePosition = positions.Of(entry.value);
  } else if (entry.value == positions.endAddress) {
    // The end of the image, even when its address wrapped to 0 or below the start.
    event.refPosition = positions.lastLinePosition;
    event.valuePosition = positions.size;
  } else {
    event.refPosition = positions.Of(entry.refAddress);
    event.valuePosition = event.refPosition + static_cast<std::uint16_t>(entry.value - entry.refAddress);
  }
  return event;
}

using Candidate = std::pair<std::uint32_t, std::uint32_t>;  // position, order

// Instructions lie below 64 KB of positions, except the last line of a
// larger image, which shares the last bucket with any others like it.
constexpr std::uint32_t kLastBucket = 0x10000;

std::uint32_t Bucket(std::uint32_t position) { return position < kLastBucket ? position : kLastBucket; }

// One stable counting pass on the digit of Bucket(position) at `shift`.
template <std::size_t Digits>
void SortByDigit(const std::vector<Candidate>& from, std::vector<Candidate>& to, int shift) {
  std::array<std::uint32_t, Digits + 1> next{};
  const auto digit = [shift](const Candidate& c) { return (Bucket(c.first) >> shift) & (Digits - 1); };
  for (const Candidate& c : from) ++next[digit(c) + 1];
  std::partial_sum(next.begin(), next.end(), next.begin());
  for (const Candidate& c : from) to[next[digit(c)]++] = c;
}

// Sorts (position, order) pairs that come in ascending order: a radix sort
// on the 17-bit bucket of the position, in two stable passes, keeps equal
// positions in that order, in linear time and with small counting tables.
std::vector<Candidate> SortedByPosition(const std::vector<Candidate>& inOrder) {
  std::vector<Candidate> byLowDigit(inOrder.size());
  SortByDigit<256>(inOrder, byLowDigit, 0);
  std::vector<Candidate> sorted(inOrder.size());
  SortByDigit<512>(byLowDigit, sorted, 8);
  const auto lastBucketStart = static_cast<std::ptrdiff_t>(
      std::count_if(inOrder.begin(), inOrder.end(), [](const Candidate& c) { return c.first < kLastBucket; }));
  std::sort(sorted.begin() + lastBucketStart, sorted.end());
  return sorted;
}

}  // namespace

ImagePositions PositionsAfterFirstPass(const RunState& state) {
  ImagePositions positions;
  positions.startAddress = state.startAddress;
  positions.endAddress = state.endAddress;
  positions.size = state.imageSize;
  positions.lastLinePosition = state.instructionPosition;
  return positions;
}

std::vector<AreaEvent> CollectAreaEvents(RunState& state, const ImagePositions& positions) {
  std::vector<AreaEvent> events;
  events.reserve(state.symbols.pool.size());
  for (SymbolEntry* entry = ListHead(state, SymbolKind::addressKind).next; entry != nullptr; entry = entry->next) {
    if ((entry->refFlags & (jumpTarget | flowBreak)) == 0) continue;
    AreaEvent& event = events.emplace_back(MakeEvent(*entry, positions));
    event.order = static_cast<std::uint32_t>(events.size() - 1);
  }
  return events;
}

EventIndex::EventIndex(std::vector<AreaEvent> events) : events_(std::move(events)) {
  std::vector<Candidate> jumps;   // jump instruction, order
  std::vector<Candidate> breaks;  // instruction, order
  for (const AreaEvent& event : events_) {
    if (!event.isJump) {
      breaks.emplace_back(event.refPosition, event.order);
      continue;
    }
    jumpedTo_[event.entry->value] = true;
    if ((event.entry->state & followed) == 0) jumps.emplace_back(event.refPosition, event.order);
  }
  pendingJumps_ = SortedByPosition(jumps);
  pendingLink_.resize(pendingJumps_.size() + 1);
  std::iota(pendingLink_.begin(), pendingLink_.end(), 0U);
  breaks = SortedByPosition(breaks);
  breakRefPositions_.resize(breaks.size());
  bestBreakFrom_.resize(breaks.size());
  for (std::size_t i = breaks.size(); i-- > 0;) {
    breakRefPositions_[i] = breaks[i].first;
    const Candidate own{events_[breaks[i].second].valuePosition, breaks[i].second};
    bestBreakFrom_[i] = i + 1 < breaks.size() ? std::min(own, bestBreakFrom_[i + 1]) : own;
  }
}

std::size_t EventIndex::NextPendingJump(std::size_t index) {
  while (pendingLink_[index] != index) {
    pendingLink_[index] = pendingLink_[pendingLink_[index]];  // halves the path for later searches
    index = pendingLink_[index];
  }
  return index;
}

// A flow break is a candidate when its instruction and its value lie at or
// after the position; since no flow break lies before its instruction, the
// instruction alone decides.
const AreaEvent* EventIndex::NearestFlowBreak(std::uint32_t position) const {
  const auto from = std::lower_bound(breakRefPositions_.begin(), breakRefPositions_.end(), position);
  if (from == breakRefPositions_.end()) return nullptr;
  return &events_[bestBreakFrom_[static_cast<std::size_t>(from - breakRefPositions_.begin())].second];
}

const AreaEvent* EventIndex::SelectNextEvent(std::uint32_t position) {
  for (;;) {
    const AreaEvent* nearestBreak = NearestFlowBreak(position);
    const auto from = std::lower_bound(pendingJumps_.begin(), pendingJumps_.end(), Candidate{position, 0});
    const std::size_t jump = NextPendingJump(static_cast<std::size_t>(from - pendingJumps_.begin()));
    const AreaEvent* best = nearestBreak;
    if (jump < pendingJumps_.size() &&
        (nearestBreak == nullptr || pendingJumps_[jump] < Candidate{nearestBreak->Key(), nearestBreak->order})) {
      best = &events_[pendingJumps_[jump].second];
      pendingLink_[jump] = static_cast<std::uint32_t>(jump + 1);
    }
    if (best == nullptr) return nullptr;
    best->entry->state |= followed;
    // A jump directly behind an instruction that does not fall through is
    // taken only when some jump leads to it.
    if (best->isJump && nearestBreak != nullptr && best->refPosition == nearestBreak->valuePosition &&
        !IsJumpedTo(best->entry->refAddress)) {
      continue;
    }
    return best;
  }
}

}  // namespace vorndis

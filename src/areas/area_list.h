// The area list: program and data areas in ascending order of their first
// position, and the two operations that discovery needs while it grows the
// list.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

// An area whose `first` and `end` are both `position`: empty, a program area,
// not yet linked into the list.
AreaEntry& NewArea(AreaList& list, std::uint32_t position);

// The list while discovery builds it, with two indexes that answer what a
// walk from the head would answer: the last area of each first position (for
// InsertArea) and the largest end among the areas that begin at or before a
// position (for InKnownArea). Areas begin at the start or at jump targets,
// which always lie within the first 64 KB of positions.
class GrowingAreaList {
 public:
  // Starts the list in `list` with its head, the program area at position 0.
  explicit GrowingAreaList(AreaList& list);

  AreaEntry& Head() const { return *list_.head; }

  // A new area at `position`, linked behind the last area that begins at or
  // before it. As in the walk from the head, this is the place in the first
  // gap that begins at or before `position` and whose following area begins
  // after it, provided that no area holds `position` (discovery inserts only
  // positions that InKnownArea has just reported outside every area).
  AreaEntry& InsertArea(std::uint32_t position);

  // True when `position` lies inside an area: first <= position < end.
  bool InKnownArea(std::uint32_t position) const;

  // Moves the end of an area on. During discovery an area's end never
  // shrinks: each event found in it lies at or after the end reached so far.
  void SetEnd(AreaEntry& area, std::uint32_t end);

 private:
  void RaiseEnd(std::uint32_t first, std::uint32_t end);

  AreaList& list_;
  std::map<std::uint32_t, AreaEntry*> lastAreaAt_;
  std::vector<std::uint32_t> endTree_;  // a Fenwick tree of the largest end, by first position
};

}  // namespace vorndis

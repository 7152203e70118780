// Code and data where the user says: the area list after the search, with
// the forced positions given the class asked for, rebuilt in order, touching
// areas of one class joined.
#include <vector>

#include "areas/areas.h"

namespace vorndis {

void ApplyForcedAreas(RunState& state) {
  if (state.vorn.forcedAreas.empty() || state.imageSize == 0) return;
  std::vector<bool> program(state.imageSize, false);
  for (const AreaEntry* area = state.areas.head; area != nullptr; area = area->next) {
    for (std::uint32_t p = area->first; p < area->end && p < state.imageSize; ++p) program[p] = area->isProgram;
  }
  for (const ForcedArea& forced : state.vorn.forcedAreas) {
    for (std::uint32_t p = forced.first; p < forced.end && p < state.imageSize; ++p) program[p] = forced.isProgram;
  }
  AreaList& list = state.areas;
  list.pool.clear();
  list.head = nullptr;
  AreaEntry* last = nullptr;
  for (std::uint32_t p = 0; p < state.imageSize; ++p) {
    if (last != nullptr && last->isProgram == program[p]) {
      last->end = p + 1;
      continue;
    }
    AreaEntry& area = list.pool.emplace_back();
    area.first = p;
    area.end = p + 1;
    area.isProgram = program[p];
    (last == nullptr ? list.head : last->next) = &area;
    last = &area;
  }
}

}  // namespace vorndis

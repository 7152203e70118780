// Completing the area list after discovery: touching program areas merged,
// and a data area in every gap and behind the last area.
#include "areas/area_list.h"
#include "areas/areas.h"
#include "control/console.h"

namespace vorndis {
namespace {

// Each area that touches or overlaps its predecessor is merged into it and
// takes the merged area's end, even a lower one. After a merge the scan
// stays on the grown area: the pairs in front of it cannot have changed, so
// this is what a new scan from the head would find.
void MergeTouchingAreas(RunState& state) {
  WriteConsole(state, kLineEnd);
  WriteConsole(state, "Make Program areas contiguous: ");
  AreaEntry* prev = state.areas.head;
  while (prev->next != nullptr) {
    AreaEntry* cur = prev->next;
    if (prev->end >= cur->first) {
      WriteConsole(state, ".");
      prev->end = cur->end;
      prev->next = cur->next;  // the merged entry stays unused in the pool
    } else {
      prev = cur;
    }
  }
}

AreaEntry& NewDataArea(RunState& state, std::uint32_t first, std::uint32_t end) {
  WriteConsole(state, "D");
  AreaEntry& area = NewArea(state.areas, first);
  area.end = end;
  area.isProgram = false;
  return area;
}

void AddDataAreas(RunState& state) {
  WriteConsole(state, kLineEnd);
  WriteConsole(state, "Add Data areas: ");
  AreaEntry* prev = state.areas.head;
  for (AreaEntry* cur = prev->next; cur != nullptr; cur = prev->next) {
    if (prev->end < cur->first) {
      AreaEntry& gap = NewDataArea(state, prev->end, cur->first);
      gap.next = cur;
      prev->next = &gap;
    }
    prev = prev->next;
  }
  if (prev->end < state.imageSize) prev->next = &NewDataArea(state, prev->end, state.imageSize);
}

}  // namespace

void MakeAreasContiguous(RunState& state) {
  MergeTouchingAreas(state);
  AddDataAreas(state);
}

}  // namespace vorndis

// Program-area discovery: from the start address along the jumps and calls
// that pass 1 recorded, one area per newly reached target, each ended by the
// first flow break that closes it.
#include <string_view>
#include <vector>

#include "areas/area_events.h"
#include "areas/area_list.h"
#include "areas/areas.h"
#include "control/console.h"
#include "control/fatal.h"

namespace vorndis {
namespace {

constexpr int kAnalyzeStackSize = 60;
constexpr std::string_view kLegend = "Find Program areas: b(ack) E(nd) J(ump or call) s(ubtree) T(runcated)";

struct StackEntry {
  AreaEntry* area = nullptr;
  std::uint32_t resumeAt = 0;
};

struct Discovery {
  RunState& state;
  GrowingAreaList& areas;
  std::uint32_t imageSize = 0;
  std::uint32_t position = 0;
  // Entries 1 to depth; at most 60 unless the run lifts the limit.
  std::vector<StackEntry> analyzeStack = std::vector<StackEntry>(kAnalyzeStackSize + 1);
  int depth = 0;
};

void PopArea(Discovery& search) {
  WriteConsole(search.state, "b");
  const StackEntry& top = search.analyzeStack[static_cast<std::size_t>(search.depth)];
  search.state.currentArea = top.area;
  search.position = top.resumeAt;
  --search.depth;
}

// The current area is finished; false when it was the head's and the search is over.
bool ResumeSavedArea(Discovery& search) {
  if (search.depth == 0) return false;
  PopArea(search);
  return true;
}

void TakeUpJump(Discovery& search, const AreaEvent& jump) {
  RunState& state = search.state;
  WriteConsole(state, "J");
  search.position = jump.refPosition;
  search.areas.SetEnd(*state.currentArea, search.position);
  if (++search.depth > kAnalyzeStackSize) {
    if (!state.vorn.unboundedAreaSearch) Fatal(state, FatalCode::analyzeStackOverflow);
    search.analyzeStack.resize(static_cast<std::size_t>(search.depth) + 1);
  }
  WriteConsole(state, "s");
  search.analyzeStack[static_cast<std::size_t>(search.depth)] = StackEntry{state.currentArea, search.position};
  search.position = jump.valuePosition;
  if (search.position < search.imageSize && !search.areas.InKnownArea(search.position)) {
    state.currentArea = &search.areas.InsertArea(search.position);
  } else {
    PopArea(search);  // outside the image or already known: nothing new
  }
}

// One step of the search; false when the search is over.
bool SearchStep(Discovery& search, EventIndex& events) {
  const AreaEvent* event = events.SelectNextEvent(search.position);
  if (event == nullptr) {
    WriteConsole(search.state, "T");
    return ResumeSavedArea(search);
  }
  if (!event->isJump) {
    WriteConsole(search.state, "E");
    search.areas.SetEnd(*search.state.currentArea, event->valuePosition);
    return ResumeSavedArea(search);
  }
  TakeUpJump(search, *event);
  return true;
}

}  // namespace

void FindProgramAreas(RunState& state) {
  WriteConsole(state, kLineEnd);
  WriteConsoleLine(state, kLegend);
  const ImagePositions positions = PositionsAfterFirstPass(state);
  EventIndex events(CollectAreaEvents(state, positions));
  GrowingAreaList areas(state.areas);
  state.currentArea = &areas.Head();
  Discovery search{state, areas, positions.size};
  while (SearchStep(search, events)) {
  }
  MakeAreasContiguous(state);
  ApplyForcedAreas(state);
  if (state.vorn.labelsInData) {
    SplitDataAreasAtNames(state.areas, state.startAddress, state.imageSize, state.vorn.userNames);
    for (AreaEntry* area = state.areas.head; area != nullptr; area = area->next) {
      if (!area->isProgram) area->content = AreaContent::labelledBytes;
    }
  }
  state.currentArea = state.areas.head;
}

void PrepareAreas(RunState& state) {
  if (state.vorn.areasBeforePassOne) return;  // pass 2 starts at the first area
  if (!state.disassembleAll) FindProgramAreas(state);
}

}  // namespace vorndis

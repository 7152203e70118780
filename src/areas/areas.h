// Area analysis: program and data areas in area-detection mode.
#pragma once

#include "vorndis/run_state.h"

namespace vorndis {

// Between the passes: in area-detection mode builds the area list and puts
// currentArea on its first entry.
void PrepareAreas(RunState& state);

// One data line of a data area.
void FormatData(RunState& state);

}  // namespace vorndis

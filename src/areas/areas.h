// Area analysis: program and data areas in area-detection mode.
#pragma once

#include "vorndis/run_state.h"

namespace vorndis {

// Between the passes: in area-detection mode builds the area list and puts
// currentArea on its first entry.
void PrepareAreas(RunState& state);

// Follows jumps and calls from the start through what pass 1 recorded and
// builds the program areas, then completes the list (MakeAreasContiguous).
void FindProgramAreas(RunState& state);

// Merges touching or overlapping program areas and fills every gap, and the
// rest of the image behind the last area, with a data area.
void MakeAreasContiguous(RunState& state);

// The user's code and data ranges over the areas found (nothing without them).
void ApplyForcedAreas(RunState& state);

// One data line of a data area, as its content asks.
void FormatData(RunState& state);
// A line of bytes (".8", ".ASCII", ".FILL.8").
void FormatByteData(RunState& state);
// The instruction just decoded as a ".8" line of its bytes, the instruction
// after " ; ".
void FormatInstructionAsData(RunState& state);
// An ".ASCII" line of a text area, every byte in it, escaped where it must be.
void FormatText(RunState& state);
// A ".16" line of a word area.
void FormatWords(RunState& state);

}  // namespace vorndis

// Passes and output: the source reader, the output writer, the output line
// and the pass driver.
#pragma once

#include <string_view>

#include "vorndis/run_state.h"

namespace vorndis {

// Source reader.
bool AtImageEnd(RunState& state);
void ReadByte(RunState& state);
void ReadWord(RunState& state);
void RewindSource(RunState& state);

// Output writer: text reaches the output file in large blocks.
void WriteOutput(RunState& state, std::string_view text);
void WriteOutputLine(RunState& state, std::string_view text);
void FlushOutput(RunState& state);

// Joins the line fields, with the listing columns in a listing, into lineBuffer.
void BuildOutputLine(RunState& state);

void ResetPass(RunState& state);
void RunPasses(RunState& state);

}  // namespace vorndis

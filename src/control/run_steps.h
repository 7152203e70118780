// The steps of a run before and after the passes: the command line, the
// title and the console questions, and the closing of the two files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

void ParseCommandLine(RunState& state, const std::vector<std::string>& arguments);

void PrepareRun(RunState& state);
void WriteTitle(RunState& state);
// The header lines of the output: title, processor, base and start address.
void WriteHeader(RunState& state);
void ReadAnswer(RunState& state);
std::uint16_t ParseNumber(RunState& state);

// Closes the image and the output; false when a close failed (reported as
// "Error: I" or "Error: O" on the console).
bool CloseFiles(RunState& state);

}  // namespace vorndis

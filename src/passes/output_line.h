// The output line: the line fields joined, with the listing columns in a
// listing.
#pragma once

#include "vorndis/output_buffer.h"
#include "vorndis/run_state.h"

namespace vorndis {

// Joins the line fields, with the listing columns in a listing, into lineBuffer.
void BuildOutputLine(RunState& state);
// The same line with its line end, appended to `text`.
void AppendOutputLine(RunState& state, OutputBuffer& text);
// The line of the current fields, as AppendOutputLine joins it, written to
// the output.
void WriteFieldsLine(RunState& state);

}  // namespace vorndis

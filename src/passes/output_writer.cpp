// The output file is written through one buffer, flushed in large blocks.
#include <cstring>

#include "control/console.h"
#include "passes/output_writer.h"

namespace vorndis {

// Appended text gathers in outputPending until a size test finds 16384 characters or more, then
// goes out whole.
void FlushOutputWhenFull(RunState& state) {
  if (state.outputPending.size() >= kOutputFlushThreshold) FlushOutput(state);
}

void WriteOutput(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  FlushOutputWhenFull(state);
}

void WriteOutputLine(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  // Only this second append tests the size, so a flush here never parts a line from its end.
  WriteOutput(state, state.outputLineEnd.view());
}

// A remainder below the threshold needs a direct call.
void FlushOutput(RunState& state) {
  // Without an output file the text stays pending.
  if (state.outputPending.empty() || !state.outputFile) return;
  state.outputFile->Write(state.outputPending.view());
  state.outputPending.clear();
}

}  // namespace vorndis

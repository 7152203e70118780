// The closing of the image and the output at the end of a run, with the
// console's report of a file that could not be closed.
#include "control/console.h"
#include "control/run_steps.h"
#include "passes/output_writer.h"

namespace vorndis {

bool CloseFiles(RunState& state) {
  bool closed = true;
  if (state.sourceOpen && state.sourceFile) {
    const bool ok = state.sourceFile->Close();
    state.sourceFile.reset();
    if (!ok) {
      WriteConsoleLine(state, "Error: I");
      closed = false;
    }
  }
  if (state.outputOpen && state.outputFile) {
    // The output is buffered: its last bytes are written by the close, and a
    // failure to write them is a failed close.
    bool flushed = true;
    try {
      FlushOutput(state);
    } catch (const IoError&) {
      state.outputPending.clear();
      flushed = false;
    }
    const bool ok = state.outputFile->Close() && flushed;
    state.outputFile.reset();
    if (!ok) {
      WriteConsoleLine(state, "Error: O");
      closed = false;
    }
  }
  return closed;
}

}  // namespace vorndis

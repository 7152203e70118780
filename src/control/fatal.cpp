// Fatal errors and the closing of the two files.
#include <string>

#include "control/control.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

std::string FatalMessage(const RunState& state, int code) {
  switch (code) {
    case 1: return "Unknown symbol table";
    case 2: return "Area tree truncated";
    case 4: return "Cannot open " + state.fileName;
    case 5: return "Error to create " + state.fileName;
    case 6: return "Analyze stack overflow";
    case 7: return "Cannot reset source";
    case 9: return "Command line empty";
    default: return "Error " + std::to_string(code);
  }
}

}  // namespace

void Fatal(RunState& state, int code) { throw FatalError{code, FatalMessage(state, code)}; }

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

void WriteConsole(RunState& state, std::string_view text) { state.console.Write(text); }

void WriteConsoleWarning(RunState& state, std::string_view text) {
  std::string line(text);
  line += kLineEnd;
  state.console.WriteWarning(line);
}

void WriteConsoleLine(RunState& state, std::string_view text) {
  std::string line(text);
  line += kLineEnd;
  state.console.Write(line);
}

}  // namespace vorndis

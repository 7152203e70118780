// Fatal errors and the closing of the two files.
#include <string>

#include "control/console.h"
#include "control/fatal.h"
#include "control/run_steps.h"
#include "passes/output_writer.h"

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
    FlushOutput(state);
    const bool ok = state.outputFile->Close();
    state.outputFile.reset();
    if (!ok) {
      WriteConsoleLine(state, "Error: O");
      closed = false;
    }
  }
  return closed;
}

void WriteConsole(RunState& state, std::string_view text) { state.console.Write(text); }

void WriteConsoleLine(RunState& state, std::string_view text) {
  std::string line(text);
  line += kLineEnd;
  state.console.Write(line);
}

}  // namespace vorndis

// Fatal errors and the closing of the two files.
#include <string>

#include "control/console.h"
#include "control/fatal.h"
#include "control/run_steps.h"
#include "passes/output_writer.h"

namespace vorndis {
namespace {

std::string FatalMessage(const RunState& state, FatalCode code) {
  switch (code) {
    case FatalCode::unknownSymbolTable: return "Unknown symbol table";
    case FatalCode::areaTreeTruncated: return "Area tree truncated";
    case FatalCode::cannotOpenImage: return "Cannot open " + state.fileName;
    case FatalCode::cannotCreateOutput: return "Error to create " + state.fileName;
    case FatalCode::analyzeStackOverflow: return "Analyze stack overflow";
    case FatalCode::cannotResetSource: return "Cannot reset source";
    case FatalCode::commandLineEmpty: return "Command line empty";
  }
  return "Error " + std::to_string(static_cast<int>(code));
}

}  // namespace

void Fatal(RunState& state, FatalCode code) { throw FatalError{static_cast<int>(code), FatalMessage(state, code)}; }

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

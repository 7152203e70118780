// The run's fixed sequence, and the one place where failures end it.
#include <memory>
#include <new>

#include "control/console.h"
#include "control/fatal.h"
#include "control/information.h"
#include "control/run_steps.h"
#include "passes/pass_driver.h"
#include "vorndis/run.h"

namespace vorndis {
namespace {

// After a failure that no fatal code covers: the files are released without
// writing anything more to the output.
void AbandonFiles(RunState& state) {
  state.outputPending.clear();
  if (state.sourceFile) state.sourceFile->Close();
  if (state.outputFile) state.outputFile->Close();
  state.sourceFile.reset();
  state.outputFile.reset();
}

// The report goes to the console; when the console itself cannot be written
// (standard output is a closed pipe or a full device), to the error stream.
void Report(RunState& state, const std::string& report) {
  try {
    WriteConsoleLine(state, "");
    WriteConsoleLine(state, report);
    state.console.Flush();
  } catch (const IoError&) {
    state.console.WriteErrorLine(report);
  }
}

int ReportIoFailure(RunState& state, const std::string& report) {
  AbandonFiles(state);
  Report(state, report);
  return kIoFailureStatus;
}

int RunSteps(RunState& state, const std::vector<std::string>& arguments) {
  if (const auto information = InformationRequested(arguments)) {
    for (const std::string& line : *information) WriteConsoleLine(state, line);
    state.console.Flush();
    return 0;
  }
  ParseCommandLine(state, arguments);
  PrepareRun(state);
  RunPasses(state);
  const bool closed = CloseFiles(state);
  state.console.Flush();
  return closed ? 0 : kIoFailureStatus;
}

// The status stays the fatal code even when its message cannot be shown.
int ReportFatal(RunState& state, const FatalError& fatal) {
  const std::string report = "FATAL: " + fatal.message;
  try {
    WriteConsole(state, kLineEnd);
    WriteConsoleLine(state, report);
    CloseFiles(state);
    state.console.Flush();
  } catch (const IoError&) {
    state.console.WriteErrorLine(report);
    AbandonFiles(state);
  }
  return fatal.code;
}

}  // namespace

int Run(const std::vector<std::string>& arguments, Console& console, FileSystem& files) {
  std::unique_ptr<RunState> state;
  try {
    state = std::make_unique<RunState>(console, files);
    try {
      return RunSteps(*state, arguments);
    } catch (const FatalError& fatal) {
      return ReportFatal(*state, fatal);
    }
  } catch (const IoError& failure) {
    return state ? ReportIoFailure(*state, failure.what()) : kIoFailureStatus;
  } catch (const std::bad_alloc&) {
    return state ? ReportIoFailure(*state, "Error: out of memory") : kIoFailureStatus;
  }
}

}  // namespace vorndis

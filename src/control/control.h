// Run control: command line, console questions, fatal errors and shutdown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vorndis/run_state.h"

namespace vorndis {

// Thrown by Fatal; Run reports it, closes the files and returns the code.
struct FatalError {
  int code;
  std::string message;
};

[[noreturn]] void Fatal(RunState& state, int code);
// Closes the image and the output; false when a close failed (reported as
// "Error: I" or "Error: O" on the console).
bool CloseFiles(RunState& state);

void ParseCommandLine(RunState& state, const std::vector<std::string>& arguments);

void PrepareRun(RunState& state);
void WriteTitle(RunState& state);
// The header lines of the output: title, processor, base and start address.
void WriteHeader(RunState& state);
void ReadAnswer(RunState& state);
std::uint16_t ParseNumber(RunState& state);

// Console output; every line the program writes ends with CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";
void WriteConsole(RunState& state, std::string_view text);
void WriteConsoleLine(RunState& state, std::string_view text);
// A warning line, on the console among the rest of the record.
void WriteConsoleWarning(RunState& state, std::string_view text);

}  // namespace vorndis

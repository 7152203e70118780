// Console output; every line the program writes ends with CR LF.
#pragma once

#include <string_view>

#include "vorndis/run_state.h"

namespace vorndis {

inline constexpr std::string_view kLineEnd = "\r\n";
void WriteConsole(RunState& state, std::string_view text);
void WriteConsoleLine(RunState& state, std::string_view text);
// A warning line, on the console among the rest of the record.
void WriteConsoleWarning(RunState& state, std::string_view text);

}  // namespace vorndis

// Console writes: every line the program writes ends with CR LF.
#include "control/console.h"

#include <string>

namespace vorndis {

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

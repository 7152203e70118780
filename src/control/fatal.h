// Fatal errors: the run ends with a message on the console and the code as
// its exit status.
#pragma once

#include <string>

#include "vorndis/run_state.h"

namespace vorndis {

// Thrown by Fatal; Run reports it, closes the files and returns the code.
struct FatalError {
  int code;
  std::string message;
};

[[noreturn]] void Fatal(RunState& state, int code);

}  // namespace vorndis

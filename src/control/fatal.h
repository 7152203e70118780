// Fatal errors: the run ends with a message on the console and the code as
// its exit status.
#pragma once

#include <string>

#include "vorndis/run_state.h"

namespace vorndis {

// The codes are the exit statuses; 3 is taken by input and output failures
// (kIoFailureStatus), 8 is not used.
enum class FatalCode : int {
  unknownSymbolTable = 1,
  areaTreeTruncated = 2,
  cannotOpenImage = 4,
  cannotCreateOutput = 5,
  analyzeStackOverflow = 6,
  cannotResetSource = 7,
  commandLineEmpty = 9,
};

// Thrown by Fatal; Run reports it, closes the files and returns the code.
struct FatalError {
  int code;
  std::string message;
};

[[noreturn]] void Fatal(RunState& state, FatalCode code);

}  // namespace vorndis

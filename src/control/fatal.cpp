// Fatal errors: the message of each code, thrown as a FatalError.
#include <string>

#include "control/fatal.h"

namespace vorndis {
namespace {

// Two of the messages name state.fileName, so it must still hold the file that failed when Fatal
// is called.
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
  // Reached only by a value without a case: 8 gives "Error 8".
  return "Error " + std::to_string(static_cast<int>(code));
}

}  // namespace

// The text is built before the throw, so later changes to state do not alter it.
void Fatal(RunState& state, FatalCode code) { throw FatalError{static_cast<int>(code), FatalMessage(state, code)}; }

}  // namespace vorndis

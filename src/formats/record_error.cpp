/*
 * Builds the message, putting the line number in front unless it is 0.
 */
#include <string>

#include "formats/formats.h"

namespace vorndis {

RecordError::RecordError(std::size_t line, const std::string& cause)
    : std::runtime_error(line == 0 ? cause : "line " + std::to_string(line) + ": " + cause),
      line_(line),
      cause_(cause) {}

}  // namespace vorndis

/*
 * Returns the digits as a string that outlives their local buffer.
 */
#include "control/hex_text.h"

namespace vorndis {

std::string FormatHex(std::uint16_t value, int form) {
  char buffer[4];
  return std::string(HexDigits(buffer, value, form));
}

}  // namespace vorndis

// The indexed post-bytes whose form the 6809 does not define, for the tests
// that check the texts of such bytes. Worked out from the bytes alone.
#pragma once

#include <cstdint>

namespace vorndis::testing {

// Bit 7 set and forms 0x07, 0x0A, 0x0E, 0x0F, 0x10, 0x12, 0x17, 0x1A, 0x1E
// with any base register, or the extended indirect form 0x1F with base bits
// other than 00 (0x9F is extended indirect).
inline bool IsUndefinedIndexForm(std::uint8_t postByte) {
  if (postByte < 0x80) return false;
  switch (postByte & 0x1F) {
    case 0x07:
    case 0x0A:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x12:
    case 0x17:
    case 0x1A:
    case 0x1E: return true;
    case 0x1F: return postByte != 0x9F;
    default: return false;
  }
}

}  // namespace vorndis::testing

// The Motorola reader of vorn asm: the usual 6809 assembly (plain source or
// the listing vorn dis --syntax motorola writes) into the bytes of a memory
// image, the same record the VORN assembler makes.
#pragma once

#include <string_view>

#include "vorndis/assembler.h"

namespace vorndis::motorola {

// Throws AssemblyError ("FILE:LINE: message").
AssembledImage AssembleMotorola(std::string_view text, std::string_view fileName);

// Whether the operation word of a line is a Motorola mnemonic or directive
// (any case).
bool IsMotorolaOperation(std::string_view word);

}  // namespace vorndis::motorola

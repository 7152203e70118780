// `vorn asm`: VORN text back into a memory image (raw, Intel HEX or
// S-records), and its listing.
#pragma once

#include "frontend/vorn_command_line.h"
#include "vorndis/front_end_platform.h"

namespace vorndis {

// Returns the exit status; reports every failure on standard error.
int RunAsmCommand(const AsmOptions& options, FrontEndPlatform& platform);

}  // namespace vorndis

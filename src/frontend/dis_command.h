// `vorn dis`: one disassembly of an image by the classic engine, with the
// options of the command line in place of the console questions.
#pragma once

#include "frontend/vorn_command_line.h"
#include "vorndis/front_end_platform.h"

namespace vorndis {

// Returns the exit status; reports every failure on standard error.
int RunDisCommand(const DisOptions& options, FrontEndPlatform& platform);

}  // namespace vorndis

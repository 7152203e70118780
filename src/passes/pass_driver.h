// The pass driver: the passes over the image, one output line at a time.
#pragma once

#include "vorndis/run_state.h"

namespace vorndis {

void ResetPass(RunState& state);
void RunPasses(RunState& state);

}  // namespace vorndis

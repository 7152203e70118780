// The flow analysis's byte classes as the area list that the passes follow:
// program areas where it found instructions, data areas of bytes
// elsewhere, and word areas for its tables (the 6809 vectors apart).
#pragma once

#include "flow/flow_map.h"
#include "vorndis/run_state.h"

namespace vorndis {

// Replaces the areas of `list` with those of `map`, for an image whose
// first byte lies at `base`.
void BuildFlowAreas(const FlowMap& map, std::uint16_t base, AreaList& list);

}  // namespace vorndis

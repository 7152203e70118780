// The user's word ranges in the map of a finished analysis.
#pragma once

#include <cstdint>
#include <vector>

#include "flow/flow_map.h"

namespace vorndis {

// Each range becomes a table of 16-bit words, whatever the analysis made of
// its bytes; the tables stay in ascending order.
void ApplyWordRanges(FlowMap& map, std::uint16_t base, const std::vector<AddressRange>& ranges);

}  // namespace vorndis

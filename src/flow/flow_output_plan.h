// How the flow mode writes its data for a reader: the byte areas cut into
// text, fills, words the program reads and plain bytes, and where each line
// of the output starts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flow/flow_map.h"
#include "vorndis/run_state.h"

namespace vorndis {

// Cuts every data area of bytes in `list` into areas of text, fills, words
// and hexadecimal bytes, for an image whose first byte lies at `base`.
void PlanReadableData(std::span<const std::uint8_t> image, std::uint16_t base, const FlowMap& map, AreaList& list);

// Per image position, whether a line of the output starts there, for the
// areas of `list` (after PlanReadableData and any other cut).
std::vector<std::uint8_t> LineStarts(std::span<const std::uint8_t> image, const FlowMap& map, const AreaList& list);

}  // namespace vorndis

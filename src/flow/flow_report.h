// What the flow analysis found, in words: a warning for each path of a
// trusted entry that had to be cut, with the hint line that would settle it,
// and the summary that `-v` ends its record with.
#pragma once

#include <string>
#include <vector>

#include "flow/flow_map.h"

namespace vorndis {

// One line (without its end) for each cut path of `map`.
std::vector<std::string> CutWarnings(const FlowMap& map);
// The lines of the summary: bytes by kind, entries and their sources, cut paths, tables.
std::vector<std::string> FlowSummary(const FlowMap& map);

}  // namespace vorndis

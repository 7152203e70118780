// Every hint accounted for: after the flow analysis, each directive that
// changed nothing, or that the analysis overruled, gets a warning naming
// its line and the reason ("x.hints:7: entry 16'F8A4 lies inside the
// instruction at 16'F8A3"). What a hint changed is judged against the map
// the analysis makes without any hints, and where that shows no change,
// against the map made with every hint but that one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/flow_evidence.h"
#include "hints/hints_file.h"

namespace vorndis {

// The map the analysis makes with the hints of a file (the same image and
// -e entries).
using MapWithHints = std::function<FlowMap(const HintsFile& hints)>;

// `hinted` is the map made with the hints, `plain` the one made without
// them. The warnings, "FILE:LINE: message", in the order of the lines.
std::vector<std::string> HintEffectWarnings(const HintsFile& hints, const MappedImage& hinted, const FlowMap& plain,
                                            const MapWithHints& mapWith);

// What a decode in sequence met, for a message: "meets the undefined
// opcode 16'01 at 16'F9E0".
std::string TrialText(const MappedImage& mapped, const TrialResult& trial);

}  // namespace vorndis

// Stretches that nothing reaches, scored by the model of real code: where a
// straight decode from a byte runs to a path's end and scores as real code
// does, that byte is a likely start of code.
#pragma once

#include <cstddef>
#include <optional>

#include "flow/flow_state.h"

namespace vorndis::flow {

// The first likely start at or after `from` among the bytes still unknown,
// the best of the starts near it whose decodes fall in step.
std::optional<std::uint16_t> NextScoredStart(Analysis& analysis, std::size_t from);

}  // namespace vorndis::flow

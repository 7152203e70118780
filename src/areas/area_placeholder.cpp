/*
 * Leaves the area list untouched and formats data one undefined byte per call.
 */
#include "areas/areas.h"
#include "decoder/decoder.h"
#include "passes/passes.h"

namespace vorndis {

void PrepareAreas(RunState&) {}

void FormatData(RunState& state) {
  ReadByte(state);
  FormatUndefined(state, 1);
}

}  // namespace vorndis

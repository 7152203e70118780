// The source reader: the image byte by byte through a buffer, once per pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vorndis/run_state.h"

namespace vorndis {

bool RefillReadBuffer(RunState& state);
inline bool AtImageEnd(RunState& state) { return state.readPos >= state.readLength && RefillReadBuffer(state); }

// Past the end a read gives 0 and leaves position, address and count alone.
inline void ReadByte(RunState& state) {
  if (AtImageEnd(state)) {
    state.byteValue = 0;
    state.readPastEnd = true;
    return;
  }
  // The byte is kept last: a store of a byte may alias every other field.
  const std::uint8_t b = state.readBuffer[state.readPos];
  const int count = state.byteCount + 1;
  ++state.readPos;
  state.byteValue = b;
  state.byteCount = count;
  ++state.currentAddress;
  ++state.bytesRead;
  if (count <= kMaxLineBytes) state.instructionBytes[static_cast<std::size_t>(count)] = b;
}

void ReadWord(RunState& state);
void RewindSource(RunState& state);

}  // namespace vorndis

// Passes and output: the source reader, the output writer, the output line
// and the pass driver.
#pragma once

#include <initializer_list>
#include <string_view>

#include "vorndis/run_state.h"

namespace vorndis {

// Source reader.
bool RefillReadBuffer(RunState& state);
inline bool AtImageEnd(RunState& state) { return state.readPos >= state.readLength && RefillReadBuffer(state); }

// Past the end a read gives 0 and leaves position, address and count alone.
inline void ReadByte(RunState& state) {
  if (AtImageEnd(state)) {
    state.byteValue = 0;
    return;
  }
  const std::uint8_t b = state.readBuffer[state.readPos++];
  state.byteValue = b;
  ++state.byteCount;
  if (state.byteCount <= kMaxLineBytes) state.instructionBytes[static_cast<std::size_t>(state.byteCount)] = b;
  ++state.currentAddress;
  ++state.bytesRead;
}

void ReadWord(RunState& state);
void RewindSource(RunState& state);

// Output writer: text reaches the output file in large blocks.
void WriteOutput(RunState& state, std::string_view text);
void WriteOutputLine(RunState& state, std::string_view text);
// One line joined from its parts.
void WriteOutputLine(RunState& state, std::initializer_list<std::string_view> parts);
void FlushOutput(RunState& state);
// The line of the current fields, as AppendOutputLine joins it.
void WriteFieldsLine(RunState& state);

// Joins the line fields, with the listing columns in a listing, into lineBuffer.
void BuildOutputLine(RunState& state);
// The same line with its line end, appended to `text`.
void AppendOutputLine(RunState& state, OutputBuffer& text);

void ResetPass(RunState& state);
void RunPasses(RunState& state);

}  // namespace vorndis

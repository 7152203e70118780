// Passes and output: the source reader, the output writer, the output line
// and the pass driver.
#pragma once

#include <cstring>
#include <string_view>

#include "control/control.h"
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

// Output writer: text reaches the output file in large blocks.
void WriteOutput(RunState& state, std::string_view text);
void WriteOutputLine(RunState& state, std::string_view text);
// The output is written in blocks of 16 KB: a few pages of buffer, used
// again and again.
inline constexpr std::size_t kOutputFlushThreshold = 1 << 14;
void FlushOutput(RunState& state);
void FlushOutputWhenFull(RunState& state);

// The pieces of a line put straight into the output block: a fixed text as
// its whole storage, a literal with its length known at compile time, any
// other text by its view.
namespace line_pieces {
inline std::size_t Size(std::string_view text) { return text.size(); }
template <std::size_t N>
std::size_t Size(const FixedText<N>& text) { return text.size(); }
template <std::size_t N>
constexpr std::size_t Size(const char (&)[N]) { return N - 1; }

inline char* Put(char* out, std::string_view text) {
  CopyText(out, text.data(), text.size());
  return out + text.size();
}
template <std::size_t N>
char* Put(char* out, const FixedText<N>& text) {
  static_assert(N <= kTextSlack, "the block must fit into the slack");
  std::memcpy(out, text.data(), N);
  return out + text.size();
}
template <std::size_t N>
char* Put(char* out, const char (&literal)[N]) {
  std::memcpy(out, literal, N - 1);
  return out + (N - 1);
}
}  // namespace line_pieces

// One line joined from two or more pieces, with its line end.
template <typename First, typename... Rest>
  requires(sizeof...(Rest) >= 1)
void WriteOutputLine(RunState& state, const First& first, const Rest&... rest) {
  const std::size_t length = line_pieces::Size(first) + (line_pieces::Size(rest) + ... + kLineEnd.size());
  char* out = state.outputPending.Reserve(length + kTextSlack);
  out = line_pieces::Put(out, first);
  ((out = line_pieces::Put(out, rest)), ...);
  std::memcpy(out, kLineEnd.data(), kLineEnd.size());
  state.outputPending.Commit(length);
  FlushOutputWhenFull(state);
}
// The line of the current fields, as AppendOutputLine joins it.
void WriteFieldsLine(RunState& state);

// Joins the line fields, with the listing columns in a listing, into lineBuffer.
void BuildOutputLine(RunState& state);
// The same line with its line end, appended to `text`.
void AppendOutputLine(RunState& state, OutputBuffer& text);

void ResetPass(RunState& state);
void RunPasses(RunState& state);

}  // namespace vorndis

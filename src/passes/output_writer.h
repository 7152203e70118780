// The output writer: text reaches the output file in large blocks. Lines are
// put straight into the output block from their pieces.
//
// The fast copies of this file and of vorndis/fixed_text.h are the only
// places that copy a block past the end of a text: a fixed text is copied as
// its whole storage (capacity and slack), a short field as a short block.
// Each such copy writes into room reserved for it behind the text, and what
// lies past the text's end is never read as text. Other files call these
// copies instead of writing their own.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "control/console.h"
#include "vorndis/fixed_text.h"
#include "vorndis/run_state.h"

namespace vorndis {

void WriteOutput(RunState& state, std::string_view text);
void WriteOutputLine(RunState& state, std::string_view text);
// The output is written in blocks of 16 KB: a few pages of buffer, used
// again and again.
inline constexpr std::size_t kOutputFlushThreshold = 1 << 14;
void FlushOutput(RunState& state);
void FlushOutputWhenFull(RunState& state);

// The pieces of a line put straight into the output block: a fixed text as
// its whole storage, a literal with its length known at compile time, any
// other text by its view. Each Put returns the end of the piece.
namespace line_pieces {
inline std::size_t Size(std::string_view text) { return text.size(); }
template <std::size_t N>
std::size_t Size(const FixedText<N>& text) {
  return text.size();
}
template <std::size_t N>
constexpr std::size_t Size(const char (&)[N]) {
  return N - 1;
}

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

// A line field goes in as one block of fixed length, a short one (the most)
// as a short block; only its size counts. Up to kFieldSlack characters
// behind the field are written over.
inline constexpr std::size_t kFieldSlack = FieldText::kCapacity;
inline char* PutField(char* out, const FieldText& field) {
  constexpr std::size_t kShortField = 16;
  if (field.size() <= kShortField) {
    std::memcpy(out, field.data(), kShortField);
  } else {
    std::memcpy(out, field.data(), FieldText::kCapacity);
  }
  return out + field.size();
}
}  // namespace line_pieces

// One line joined from two or more pieces, with its line end.
// clang-format off: clang-format 14 would join the requires clause to the declaration.
template <typename First, typename... Rest>
requires(sizeof...(Rest) >= 1) void WriteOutputLine(RunState& state, const First& first, const Rest&... rest) {
  const std::size_t length = line_pieces::Size(first) + (line_pieces::Size(rest) + ... + state.outputLineEnd.size);
  char* out = state.outputPending.Reserve(length + kTextSlack);
  out = line_pieces::Put(out, first);
  ((out = line_pieces::Put(out, rest)), ...);
  std::memcpy(out, state.outputLineEnd.text, sizeof state.outputLineEnd.text);
  state.outputPending.Commit(length);
  FlushOutputWhenFull(state);
}
// clang-format on

}  // namespace vorndis

// Another notation for the output lines: when a run has a LineWriter, every
// line goes to it instead of being written in VORN. vorn's Motorola
// notation is one; the classic program has none.
#pragma once

#include <string_view>

namespace vorndis {

struct RunState;

class LineWriter {
 public:
  LineWriter() = default;
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  virtual ~LineWriter() = default;
  // An instruction or data line: the line fields of the state, its address,
  // bytes and the user's comments on them.
  virtual void FieldsLine(RunState& state) = 0;
  // Any other line, as its VORN text without the line end.
  virtual void TextLine(RunState& state, std::string_view text) = 0;
};

}  // namespace vorndis

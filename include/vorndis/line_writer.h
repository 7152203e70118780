// Another notation for the output lines: when a run has a LineWriter, every
// instruction and data line goes to it instead of being written in VORN.
// vorn's Motorola notation is one; the classic program has none.
#pragma once

namespace vorndis {

struct RunState;

class LineWriter {
 public:
  LineWriter() = default;
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  virtual ~LineWriter() = default;
  // An instruction or data line: the line fields of the state, its address,
  // bytes and the user's comments on them. The other lines (labels,
  // definitions, directives) are written in VORN into the output block,
  // for the writer to rewrite.
  virtual void FieldsLine(RunState& state) = 0;
};

}  // namespace vorndis

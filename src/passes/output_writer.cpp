// The output file is written through one buffer, flushed in large blocks.
#include <cstring>

#include "control/control.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

// Written in blocks of 16 KB: a few pages of buffer, used again and again.
constexpr std::size_t kFlushThreshold = 1 << 14;

}  // namespace

void FlushOutputWhenFull(RunState& state) {
  if (state.outputPending.size() >= kFlushThreshold) FlushOutput(state);
}

void WriteOutput(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  FlushOutputWhenFull(state);
}

void WriteFieldsLine(RunState& state) {
  AppendOutputLine(state, state.outputPending);
  FlushOutputWhenFull(state);
}

void WriteOutputLine(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  WriteOutput(state, kLineEnd);
}

void FlushOutput(RunState& state) {
  if (state.outputPending.empty() || !state.outputFile) return;
  state.outputFile->Write(state.outputPending.view());
  state.outputPending.clear();
}

}  // namespace vorndis

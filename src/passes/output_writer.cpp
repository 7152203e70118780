// The output file is written through one buffer, flushed in large blocks.
#include "control/control.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

constexpr std::size_t kFlushThreshold = 1 << 16;

void FlushWhenFull(RunState& state) {
  if (state.outputPending.size() >= kFlushThreshold) FlushOutput(state);
}

}  // namespace

void WriteOutput(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  FlushWhenFull(state);
}

void WriteFieldsLine(RunState& state) {
  AppendOutputLine(state, state.outputPending);
  FlushWhenFull(state);
}

void WriteOutputLine(RunState& state, std::string_view text) {
  state.outputPending.append(text);
  WriteOutput(state, kLineEnd);
}

void WriteOutputLine(RunState& state, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) state.outputPending.append(part);
  WriteOutput(state, kLineEnd);
}

void FlushOutput(RunState& state) {
  if (state.outputPending.empty() || !state.outputFile) return;
  state.outputFile->Write(state.outputPending.view());
  state.outputPending.clear();
}

}  // namespace vorndis

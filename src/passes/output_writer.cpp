// The output file is written through one buffer, flushed in large blocks.
#include <cstring>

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
  std::size_t length = kLineEnd.size();
  for (const std::string_view part : parts) length += part.size();
  char* out = state.outputPending.Reserve(length);
  for (const std::string_view part : parts) {
    if (part.size() <= 16) {
      CopyShortText(out, part.data(), part.size());
    } else {
      std::memcpy(out, part.data(), part.size());
    }
    out += part.size();
  }
  std::memcpy(out, kLineEnd.data(), kLineEnd.size());
  state.outputPending.Commit(length);
  FlushWhenFull(state);
}

void FlushOutput(RunState& state) {
  if (state.outputPending.empty() || !state.outputFile) return;
  state.outputFile->Write(state.outputPending.view());
  state.outputPending.clear();
}

}  // namespace vorndis

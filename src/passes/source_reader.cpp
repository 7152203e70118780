// Reading the image byte by byte through a buffer, once per pass.
#include "passes/source_reader.h"
#include "control/fatal.h"

namespace vorndis {
namespace {

// Small blocks: every page of the buffer costs a fault when first touched.
constexpr std::size_t kReadBlock = 1 << 14;

}  // namespace

// True when the image has no byte left.
bool RefillReadBuffer(RunState& state) {
  if (!state.sourceFile) return true;
  state.readBuffer.resize(kReadBlock);
  state.readLength = state.sourceFile->Read(state.readBuffer.data(), state.readBuffer.size());
  state.readPos = 0;
  return state.readLength == 0;
}

void ReadWord(RunState& state) {
  ReadByte(state);
  std::uint16_t word = static_cast<std::uint16_t>(state.byteValue);
  ReadByte(state);
  state.wordValue = static_cast<std::uint16_t>((word << 8) | state.byteValue);
}

void RewindSource(RunState& state) {
  if (!state.sourceFile || !state.sourceFile->Reopen()) Fatal(state, FatalCode::cannotResetSource);
  state.readPos = 0;
  state.readLength = 0;
  state.bytesRead = 0;
}

}  // namespace vorndis

// Reading the image byte by byte through a buffer, once per pass.
#include "control/control.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;

}  // namespace

bool AtImageEnd(RunState& state) {
  if (state.readPos < state.readLength) return false;
  if (!state.sourceFile) return true;
  state.readBuffer.resize(kReadBlock);
  state.readLength = state.sourceFile->Read(state.readBuffer.data(), state.readBuffer.size());
  state.readPos = 0;
  return state.readLength == 0;
}

void ReadByte(RunState& state) {
  if (AtImageEnd(state)) {
    // Past the end a read gives 0 and leaves position, address and count alone.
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

void ReadWord(RunState& state) {
  ReadByte(state);
  std::uint16_t word = static_cast<std::uint16_t>(state.byteValue);
  ReadByte(state);
  state.wordValue = static_cast<std::uint16_t>((word << 8) | state.byteValue);
}

void RewindSource(RunState& state) {
  if (!state.sourceFile || !state.sourceFile->Reopen()) Fatal(state, 7);
  state.readPos = 0;
  state.readLength = 0;
  state.bytesRead = 0;
}

}  // namespace vorndis

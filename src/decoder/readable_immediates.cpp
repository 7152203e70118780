// Immediates for a reader: numbers, except the words that are addresses the
// output names (a line's address, or an address the user named).
#include "decoder/decoder.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

bool IsPrintable(int b) { return b >= 0x20 && b <= 0x7E; }

bool IsLineStart(const RunState& state, std::uint16_t address) {
  // The 16-bit cast turns an address below the start into a large position that the size test
  // rejects: start 0x8000 and address 0x7FFF give 0xFFFF.
  const std::size_t position = static_cast<std::uint16_t>(address - state.startAddress);
  return position < state.vorn.lineStarts.size() && state.vorn.lineStarts[position] != 0;
}

}  // namespace

const NameText& ByteImmediateNumber(RunState& state) {
  const auto value = static_cast<std::uint8_t>(state.byteValue);
  // The character waits in the state until AppendImmediateCharacter puts it behind the finished
  // operands.
  if (WritesText(state) && IsPrintable(value)) state.vorn.immediateCharacter = value;
  return NumberName(state, value, 8);
}

const NameText& WordImmediateName(RunState& state) {
  const std::uint16_t value = state.wordValue;
  const bool numbers = state.vorn.immediateText == ImmediateText::numbers;
  // A user's name counts in any text mode that gets here, a line start only in numbers mode.
  if ((state.vorn.userAnnotations && HasUserName(state, value)) || (numbers && IsLineStart(state, value))) {
    return RecordSymbol(state, value, 16, namedValue, SymbolKind::addressKind);
  }
  if (numbers) return NumberName(state, value, 16);
  return RecordSymbol(state, value, 16, kNoFlags, SymbolKind::immediateKind);
}

void AppendImmediateCharacter(RunState& state) {
  const std::uint8_t character = state.vorn.immediateCharacter;
  // Cleared before the early return, so a character cannot carry over to a later line. Zero can
  // mean none because printable codes start at 0x20.
  state.vorn.immediateCharacter = 0;
  if (character == 0) return;
  FieldText& last = state.fields.operand2.empty() ? state.fields.operand1 : state.fields.operand2;
  last += "\t; ";
  last += static_cast<char>(character);
}

}  // namespace vorndis

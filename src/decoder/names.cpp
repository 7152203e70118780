/*
 * Turns the decoder's numbers for mnemonics, registers and conditions into texts in the line's
 * fields. Registers and conditions share one table and pass through state.registerName; mnemonics
 * go directly into their field. While WritesText is false, no table is read.
 */
#include "decoder/names.h"

#include "decoder/decoder.h"

namespace vorndis {
namespace {

constexpr ShortText kNoName;

template <std::size_t N>
const ShortText& Lookup(const std::array<ShortText, N>& table, std::size_t index) {
  // An index beyond the table yields the empty text.
  return index < N ? table[index] : kNoName;
}

// Leaves the text of entry `index` of registerNames in registerName.
void LookUpRegister(RunState& state, std::size_t index) {
  if (WritesText(state)) state.registerName = Lookup(registerNames, index);
}

}  // namespace

void SetMnemonic(RunState& state, Mnemonic mnemonic) {
  if (WritesText(state)) state.fields.mnemonic = Lookup(mnemonicNames, Index(mnemonic));
}

void SetOperand1Register(RunState& state, Register reg) {
  LookUpRegister(state, Index(reg));
  state.fields.operand1 = state.registerName;
}

void SetOperand2Register(RunState& state, Register reg) {
  LookUpRegister(state, Index(reg));
  state.fields.operand2 = state.registerName;
}

void SetCondition(RunState& state, int opcode) {
  // The opcode is itself the index: 0x27 is 39, "EQ".
  LookUpRegister(state, static_cast<std::size_t>(opcode));
  state.fields.condition = state.registerName;
}

}  // namespace vorndis

#include "decoder/names.h"

#include "decoder/decoder.h"

namespace vorndis {
namespace {

constexpr ShortText kNoName;

template <std::size_t N>
const ShortText& Lookup(const std::array<ShortText, N>& table, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < N ? table[static_cast<std::size_t>(number)] : kNoName;
}

}  // namespace

void SetMnemonic(RunState& state, int number) {
  if (WritesText(state)) state.fields.mnemonic = Lookup(mnemonicNames, number);
}

void RegisterName(RunState& state, int number) {
  if (WritesText(state)) state.registerName = Lookup(registerNames, number);
}

void SetOperand1Register(RunState& state, int number) {
  RegisterName(state, number);
  state.fields.operand1 = state.registerName;
}

void SetOperand2Register(RunState& state, int number) {
  RegisterName(state, number);
  state.fields.operand2 = state.registerName;
}

void SetCondition(RunState& state, int opcode) {
  RegisterName(state, opcode);
  state.fields.condition = state.registerName;
}

}  // namespace vorndis

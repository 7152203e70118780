// The two operand orders shared by all opcode pages.
#include "decoder/decoder.h"
#include "decoder/names.h"

namespace vorndis {

void DecodeRegisterLoad(RunState& state, Mnemonic mnemonic, OperandMode mode, Register reg) {
  SetMnemonic(state, mnemonic);
  FormatOperand(state, mode, false, state.fields.operand1);
  SetOperand2Register(state, reg);
}

void DecodeRegisterStore(RunState& state, Register reg, OperandMode mode) {
  SetMnemonic(state, Mnemonic::move);
  SetOperand1Register(state, reg);
  FormatOperand(state, mode, false, state.fields.operand2);
}

}  // namespace vorndis

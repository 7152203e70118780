// Pages 10 and 11: the instructions after the prefix bytes 0x10 and 0x11.
#include "decoder/decoder.h"
#include "decoder/names.h"
#include "decoder/opcode_tables.h"
#include "passes/source_reader.h"

namespace vorndis {
namespace {

// The second byte, classified on its page; `opcode` becomes that byte.
template <typename Class>
Class ReadSecondByte(RunState& state, const std::array<Class, 256>& classOf) {
  ReadByte(state);
  // The class is looked up by the second byte alone, so each page needs its own table of 256
  // entries.
  const Class k = classOf[static_cast<std::size_t>(state.byteValue)];
  // The callers take their nibbles from `opcode`, not from the return value, so it must be set
  // before they go on. From here the prefix byte is no longer in it.
  state.opcode = state.byteValue;
  return k;
}

void DecodeTrap(RunState& state, const char* number) {
  SetMnemonic(state, Mnemonic::trap);
  state.fields.operand1 = number;
}

}  // namespace

void DecodePage10(RunState& state) {
  const Page10Class k = ReadSecondByte(state, page10ClassOf);
  const int op = state.opcode;
  const int hi = op >> 4;
  const int lo = op & 0x0F;
  switch (k) {
    case Page10Class::longConditionalBranch:
      // The table puts this byte among the conditional branches, but 0x20 means always, which has
      // no form on this page. It is shown as two undefined bytes: the prefix and 0x20.
      if (op == 0x20) {
        FormatUndefined(state, 2);
      } else {
        SetMnemonic(state, Mnemonic::jump);
        SetCondition(state, op);
        // Length 4 is prefix, opcode and a two-byte displacement, one more than for the long
        // branches on page 0.
        FormatLongBranch(state, state.fields.operand1, 4);
      }
      break;
    case Page10Class::softwareInterrupt2: DecodeTrap(state, "#2"); break;
    case Page10Class::compareD:
    case Page10Class::compareY:
      // Both compares differ only in the low nibble: 0x83 is D, 0x8C is Y.
      DecodeRegisterLoad(state, Mnemonic::compare, WordOperandMode(hi), lo == 0x3 ? Register::ab : Register::iy);
      break;
    case Page10Class::loadY: DecodeRegisterLoad(state, Mnemonic::move, WordOperandMode(hi), Register::iy); break;
    case Page10Class::storeY: DecodeRegisterStore(state, Register::iy, WordOperandMode(hi)); break;
    case Page10Class::loadS: DecodeRegisterLoad(state, Mnemonic::move, WordOperandMode(hi), Register::ss); break;
    case Page10Class::storeS: DecodeRegisterStore(state, Register::ss, WordOperandMode(hi)); break;
    case Page10Class::immediateStoreYUndefined:
    case Page10Class::immediateStoreSUndefined:
    case Page10Class::undefined: FormatUndefined(state, 2); break;
  }
}

void DecodePage11(RunState& state) {
  const Page11Class k = ReadSecondByte(state, page11ClassOf);
  const int hi = state.opcode >> 4;
  const int lo = state.opcode & 0x0F;
  switch (k) {
    case Page11Class::softwareInterrupt3: DecodeTrap(state, "#3"); break;
    case Page11Class::compareU:
    case Page11Class::compareS:
      // The same low nibbles as on page 10 choose other registers here: 0x83 compares U, 0x8C
      // compares S.
      DecodeRegisterLoad(state, Mnemonic::compare, WordOperandMode(hi), lo == 0x3 ? Register::us : Register::ss);
      break;
    case Page11Class::undefined: FormatUndefined(state, 2); break;
  }
}

}  // namespace vorndis

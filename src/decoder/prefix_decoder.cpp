// Pages 10 and 11: the instructions after the prefix bytes 0x10 and 0x11.
#include "decoder/decoder.h"
#include "decoder/names.h"
#include "decoder/opcode_tables.h"
#include "passes/source_reader.h"

namespace vorndis {
namespace {

// The second byte, classified on its page; `opcode` becomes that byte.
int ReadSecondByte(RunState& state, const std::array<std::uint8_t, 256>& classOf) {
  ReadByte(state);
  const int k = classOf[static_cast<std::size_t>(state.byteValue)];
  state.opcode = state.byteValue;
  return k;
}

void DecodeTrap(RunState& state, const char* number) {
  SetMnemonic(state, 1);
  state.fields.operand1 = number;
}

}  // namespace

void DecodePage10(RunState& state) {
  const int k = ReadSecondByte(state, page10ClassOf);
  const int op = state.opcode;
  const int hi = op >> 4;
  const int lo = op & 0x0F;
  switch (k) {
    case 1:
      if (op == 0x20) {
        FormatUndefined(state, 2);
      } else {
        SetMnemonic(state, 14);
        SetCondition(state, op);
        FormatLongBranch(state, state.fields.operand1, 4);
      }
      break;
    case 2: DecodeTrap(state, "#2"); break;
    case 3:
    case 4: DecodeRegisterLoad(state, 17, hi, lo); break;
    case 5: DecodeRegisterLoad(state, 22, hi, 12); break;
    case 7: DecodeRegisterStore(state, 12, hi); break;
    case 9: DecodeRegisterLoad(state, 22, hi - 4, 14); break;
    case 10: DecodeRegisterStore(state, 14, hi - 4); break;
    default:  // classes 6, 8 and 11
      FormatUndefined(state, 2);
      break;
  }
}

void DecodePage11(RunState& state) {
  const int k = ReadSecondByte(state, page11ClassOf);
  const int hi = state.opcode >> 4;
  const int lo = state.opcode & 0x0F;
  switch (k) {
    case 1: DecodeTrap(state, "#3"); break;
    case 2:
    case 3: DecodeRegisterLoad(state, 17, hi, lo + 2); break;
    default: FormatUndefined(state, 2); break;
  }
}

}  // namespace vorndis

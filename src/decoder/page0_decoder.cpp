// Page 0: the opcode byte alone, one case per opcode class.
#include "decoder/decoder.h"
#include "decoder/names.h"
#include "decoder/opcode_tables.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

constexpr int kJumpNibble = 14;  // JMP in the memory-operation classes
constexpr int kCallNibble = 13;  // JSR in class 30

// The address just past the instruction: execution does not go on there.
void RecordFlowBreak(RunState& state) {
  RecordSymbol(state, state.currentAddress, 16, flowBreak, SymbolKind::addressKind);
}

void DecodeFlagMask(RunState& state, bool isOr) {
  ReadByte(state);
  const auto mask = static_cast<std::uint8_t>(state.byteValue);
  for (const FlagMaskMnemonic& entry : flagMaskMnemonics) {
    if (isOr ? entry.orMask == mask : entry.andMask == mask) {
      state.fields.mnemonic = isOr ? entry.orName : entry.andName;
      return;
    }
  }
  SetMnemonic(state, isOr ? 26 : 20);
  state.fields.operand1.assign(1, '#');
  state.fields.operand1 += RecordSymbol(state, mask, 8, kNoFlags, SymbolKind::immediateKind);
  SetOperand2Register(state, 2);
}

void DecodeTransfer(RunState& state, int lo) {
  SetMnemonic(state, lo + 32);
  ReadByte(state);
  state.fields.operand1 = transferRegisters[static_cast<std::size_t>(state.byteValue >> 4)];
  state.fields.operand2 = transferRegisters[static_cast<std::size_t>(state.byteValue & 0x0F)];
}

void DecodeRegisterList(RunState& state, int op) {
  SetMnemonic(state, op);
  ReadByte(state);
  FieldText& list = state.fields.operand1;
  list.clear();
  for (const StackRegisterBit& entry : stackRegisterBits) {
    if ((state.byteValue & entry.bit) == 0) continue;
    if (!list.empty()) list += '|';
    list += entry.bit == 0x40 ? OtherStackPointer(op) : entry.name;
  }
}

// LEAX, LEAY, LEAS, LEAU: the indexed operand as the address itself.
void DecodeLoadEffectiveAddress(RunState& state, int destination) {
  SetMnemonic(state, 22);
  FieldText address;
  FormatOperand(state, 2, false, address);
  state.fields.operand1.assign(1, '#');
  state.fields.operand1 += address;
  SetOperand2Register(state, destination);
}

// Classes 1 and 22: NEG ... CLR and JMP on memory.
void DecodeMemoryOperation(RunState& state, int mode, int lo) {
  SetMnemonic(state, lo);
  FormatOperand(state, mode, lo == kJumpNibble, state.fields.operand1);
  if (lo == kJumpNibble) RecordFlowBreak(state);
}

void DecodeShortBranch(RunState& state, int op) {
  SetMnemonic(state, 14);
  SetCondition(state, op);
  FormatShortBranch(state, state.fields.operand1);
  if (op == 0x20) RecordFlowBreak(state);
}

void DecodeRegisterPair(RunState& state, int mnemonic, int first, int second) {
  SetMnemonic(state, mnemonic);
  SetOperand1Register(state, first);
  if (second >= 0) SetOperand2Register(state, second);
}

void DecodeAccumulatorColumn(RunState& state, int hi, int lo, int reg) {
  SetMnemonic(state, lo + 16);
  const bool isCall = reg == 0 && lo == kCallNibble;
  FormatOperand(state, hi & 3, isCall, state.fields.operand1);
  if (!isCall) SetOperand2Register(state, reg);
}

}  // namespace

void DecodeInstruction(RunState& state) {
  ReadByte(state);
  const int op = state.byteValue;
  const int k = page0ClassOf[static_cast<std::size_t>(op)];
  state.opcode = op;
  const int hi = op >> 4;
  const int lo = op & 0x0F;
  LineFields& fields = state.fields;
  switch (k) {
    case 1:
      if (NibbleIn(memoryNibbles, lo)) {
        DecodeMemoryOperation(state, 1, lo);
      } else {
        FormatUndefined(state, 1);
      }
      break;
    case 2: DecodePage10(state); break;
    case 3: DecodePage11(state); break;
    case 4: SetMnemonic(state, lo + 32); break;
    case 5:
      SetMnemonic(state, 14);
      FormatLongBranch(state, fields.operand1, 3);
      RecordFlowBreak(state);
      break;
    case 6:
      SetMnemonic(state, 29);
      FormatLongBranch(state, fields.operand1, 3);
      break;
    case 7: DecodeRegisterPair(state, 41, 0, -1); break;
    case 8: DecodeFlagMask(state, true); break;
    case 9: DecodeFlagMask(state, false); break;
    case 10: DecodeRegisterPair(state, 45, 1, 3); break;
    case 11: DecodeTransfer(state, lo); break;
    case 12: DecodeShortBranch(state, op); break;
    case 13: DecodeLoadEffectiveAddress(state, lo + 11); break;
    case 14: DecodeLoadEffectiveAddress(state, lo + 12); break;
    case 15: DecodeRegisterList(state, op); break;
    case 16: SetMnemonic(state, op); break;
    case 17: DecodeRegisterPair(state, 27, 1, 11); break;
    case 18: DecodeRegisterLoad(state, op, 0, 2); break;
    case 19: DecodeRegisterPair(state, op, 0, 4); break;
    case 20:
      SetMnemonic(state, 1);
      fields.operand1 = "#1";
      break;
    case 21:
      if (NibbleIn(accumulatorNibbles, lo)) {
        DecodeRegisterPair(state, lo, hi & 1, -1);
      } else {
        FormatUndefined(state, 1);
      }
      break;
    case 22:
      if (NibbleIn(memoryNibbles, lo)) {
        DecodeMemoryOperation(state, hi & 3, lo);
      } else {
        FormatUndefined(state, 1);
      }
      break;
    case 23: DecodeRegisterLoad(state, 16, hi, 3); break;
    case 24: DecodeRegisterLoad(state, 17, hi, 11); break;
    case 26: DecodeRegisterLoad(state, 22, hi, 11); break;
    case 27: DecodeRegisterStore(state, 11, hi); break;
    case 28:
      SetMnemonic(state, 29);
      FormatShortBranch(state, fields.operand1);
      break;
    case 29: DecodeRegisterStore(state, 0, hi & 3); break;
    case 30: DecodeAccumulatorColumn(state, hi, lo, 0); break;
    case 31: DecodeRegisterLoad(state, 27, hi - 4, 3); break;
    case 32: DecodeRegisterLoad(state, 22, hi - 4, lo - 9); break;
    case 34: DecodeRegisterStore(state, lo - 10, hi - 4); break;
    case 35: DecodeRegisterStore(state, 1, hi & 3); break;
    case 36: DecodeAccumulatorColumn(state, hi, lo, 1); break;
    default:  // classes 25, 33 and 37
      FormatUndefined(state, 1);
      break;
  }
}

}  // namespace vorndis

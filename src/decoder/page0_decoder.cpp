// Page 0: the opcode byte alone, one case per opcode class.
#include "decoder/decoder.h"
#include "decoder/names.h"
#include "decoder/opcode_tables.h"
#include "passes/source_reader.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

constexpr int kJumpNibble = 14;  // JMP in the memory-operation classes
constexpr int kCallNibble = 13;  // JSR in the class accumulatorAColumn

// Rows 0x4n and 0x5n: A and B, by the low bit of the high nibble.
constexpr Register RowAccumulator(int hi) { return static_cast<Register>(hi & 1); }
// The cast in RowAccumulator relies on the enum values of a and b being 0 and 1; reordering them
// stops the build here.
static_assert(RowAccumulator(0x4) == Register::a && RowAccumulator(0x5) == Register::b);

// The address just past the instruction: execution does not go on there.
void RecordFlowBreak(RunState& state) {
  // Call this after the last operand byte has been read; earlier, currentAddress would still point
  // into the instruction.
  RecordSymbol(state, state.currentAddress, 16, flowBreak, SymbolKind::addressKind);
}

void DecodeFlagMask(RunState& state, bool isOr) {
  ReadByte(state);
  const auto mask = static_cast<std::uint8_t>(state.byteValue);
  // A mask must match an entry as a whole byte. Then the entry's name says it all: no operand is
  // written and no symbol recorded for the mask.
  for (const FlagMaskMnemonic& entry : flagMaskMnemonics) {
    if (isOr ? entry.orMask == mask : entry.andMask == mask) {
      state.fields.mnemonic = isOr ? entry.orName : entry.andName;
      return;
    }
  }
  // Without a matching entry the general OR or AND form is written, with the mask as immediate and
  // the flags register as destination.
  SetMnemonic(state, isOr ? Mnemonic::orBits : Mnemonic::andBits);
  state.fields.operand1.assign(1, '#');
  state.fields.operand1 += state.vorn.immediateText == ImmediateText::numbers
                               ? NumberName(state, mask, 8)
                               : RecordSymbol(state, mask, 8, kNoFlags, SymbolKind::immediateKind);
  SetOperand2Register(state, Register::flags);
}

void DecodeTransfer(RunState& state) {
  SetMnemonic(state, Row1Mnemonic(state.opcode));
  ReadByte(state);
  // The high nibble is the source and the low nibble the destination, so 0x89 takes entries 8 and
  // 9. Both nibbles run from 0 to 15, so the table needs an entry for each of the 16 codes.
  state.fields.operand1 = transferRegisters[static_cast<std::size_t>(state.byteValue >> 4)];
  state.fields.operand2 = transferRegisters[static_cast<std::size_t>(state.byteValue & 0x0F)];
}

void DecodeRegisterList(RunState& state, int op) {
  SetMnemonic(state, Row3Mnemonic(op));
  ReadByte(state);
  FieldText& list = state.fields.operand1;
  list.clear();
  // The registers appear in table order, whatever the opcode; a post-byte with no bit set leaves
  // the operand empty.
  for (const StackRegisterBit& entry : stackRegisterBits) {
    if ((state.byteValue & entry.bit) == 0) continue;
    if (!list.empty()) list += '|';
    // Bit 0x40 means the stack pointer that the instruction is not using as its stack, so its name
    // depends on the opcode and cannot come from the table.
    list += entry.bit == 0x40 ? OtherStackPointer(op) : entry.name;
  }
}

// LEAX, LEAY, LEAS, LEAU: the indexed operand as the address itself.
void DecodeLoadEffectiveAddress(RunState& state, Register destination) {
  SetMnemonic(state, Mnemonic::move);
  // The address is built in its own text because FormatOperand replaces its output, which would
  // wipe out a "#" written beforehand.
  FieldText address;
  // No jump is made here, so a program-counter-relative address is recorded as a data access, not
  // as a jump target.
  FormatOperand(state, OperandMode::indexed8, false, address);
  state.fields.operand1.assign(1, '#');
  state.fields.operand1 += address;
  SetOperand2Register(state, destination);
}

// NEG ... CLR and JMP on memory.
void DecodeMemoryOperation(RunState& state, OperandMode mode, int lo) {
  SetMnemonic(state, OperationMnemonic(lo));
  // JMP shares its row with the read-modify-write operations; only its nibble turns the operand
  // into a jump target.
  FormatOperand(state, mode, lo == kJumpNibble, state.fields.operand1);
  // This stands after FormatOperand so that the break lies behind the operand bytes.
  if (lo == kJumpNibble) RecordFlowBreak(state);
}

void DecodeShortBranch(RunState& state, int op) {
  SetMnemonic(state, Mnemonic::jump);
  SetCondition(state, op);
  FormatShortBranch(state, state.fields.operand1);
  // Of the row 0x2n only 0x20 always branches; the other conditions can fall through to the next
  // instruction, so no break is recorded for them.
  if (op == 0x20) RecordFlowBreak(state);
}

void DecodeRegisterPair(RunState& state, Mnemonic mnemonic, Register first, Register second) {
  SetMnemonic(state, mnemonic);
  SetOperand1Register(state, first);
  SetOperand2Register(state, second);
}

void DecodeOneRegister(RunState& state, Mnemonic mnemonic, Register reg) {
  SetMnemonic(state, mnemonic);
  SetOperand1Register(state, reg);
}

void DecodeAccumulatorColumn(RunState& state, int hi, int lo, Register reg) {
  SetMnemonic(state, AccumulatorMnemonic(lo));
  // Nibble 13 means a call only in the A half; the register is tested too, so that the B half
  // cannot take this path.
  const bool isCall = reg == Register::a && lo == kCallNibble;
  FormatOperand(state, ByteOperandMode(hi), isCall, state.fields.operand1);
  // A call has its target as the only operand; the other operations in the column also name the
  // accumulator.
  if (!isCall) SetOperand2Register(state, reg);
}

}  // namespace

void DecodeInstruction(RunState& state) {
  ReadByte(state);
  // A copy is kept because each later ReadByte overwrites byteValue, while the cases still need
  // the opcode.
  const int op = state.byteValue;
  // DecodeTransfer takes its opcode from here. After a prefix, the page decoders replace it with
  // the second byte.
  state.opcode = op;
  const int hi = op >> 4;
  const int lo = op & 0x0F;
  LineFields& fields = state.fields;
  // The class table has already sorted all 256 opcodes, so a case needs the nibbles only to tell
  // apart the members of its class.
  switch (page0ClassOf[static_cast<std::size_t>(op)]) {
    case Page0Class::directMemory:
      // The row has gaps: a low nibble outside memoryNibbles is no instruction and becomes a
      // one-byte undefined line.
      if (NibbleIn(memoryNibbles, lo)) {
        DecodeMemoryOperation(state, OperandMode::direct8, lo);
      } else {
        FormatUndefined(state, 1);
      }
      break;
    case Page0Class::page10Prefix: DecodePage10(state); break;
    case Page0Class::page11Prefix: DecodePage11(state); break;
    case Page0Class::nopSync: SetMnemonic(state, Row1Mnemonic(op)); break;
    case Page0Class::longBranchAlways:
      SetMnemonic(state, Mnemonic::jump);
      // The length 3 is one opcode byte and a two-byte displacement; the one-pass distance is
      // counted from it.
      FormatLongBranch(state, fields.operand1, 3);
      RecordFlowBreak(state);
      break;
    // Unlike the long branch, a call records no flow break, since execution normally comes back to
    // the next instruction.
    case Page0Class::longCall:
      SetMnemonic(state, Mnemonic::call);
      FormatLongBranch(state, fields.operand1, 3);
      break;
    case Page0Class::decimalAdjust: DecodeOneRegister(state, Mnemonic::decimalAdjust, Register::a); break;
    case Page0Class::orFlags: DecodeFlagMask(state, true); break;
    case Page0Class::andFlags: DecodeFlagMask(state, false); break;
    case Page0Class::signExtend: DecodeRegisterPair(state, Mnemonic::convert, Register::b, Register::ab); break;
    case Page0Class::exchangeTransfer: DecodeTransfer(state); break;
    case Page0Class::shortBranch: DecodeShortBranch(state, op); break;
    // The destination is the low nibble: 0 is X, 1 is Y.
    case Page0Class::loadAddressXY: DecodeLoadEffectiveAddress(state, lo == 0 ? Register::ix : Register::iy); break;
    // Here S comes before U: 2 is S, 3 is U.
    case Page0Class::loadAddressSU: DecodeLoadEffectiveAddress(state, lo == 2 ? Register::ss : Register::us); break;
    case Page0Class::stackRegisters: DecodeRegisterList(state, op); break;
    case Page0Class::returns: SetMnemonic(state, Row3Mnemonic(op)); break;
    case Page0Class::addBToX: DecodeRegisterPair(state, Mnemonic::add, Register::b, Register::ix); break;
    // The mask is loaded as a plain immediate into the flags, so it does not go through the mask
    // names of DecodeFlagMask.
    case Page0Class::andFlagsAndWait:
      DecodeRegisterLoad(state, Row3Mnemonic(op), OperandMode::immediate8, Register::flags);
      break;
    case Page0Class::multiply:
      DecodeRegisterPair(state, Row3Mnemonic(op), Register::a, Register::multiplyOperands);
      break;
    case Page0Class::softwareInterrupt:
      SetMnemonic(state, Mnemonic::trap);
      fields.operand1 = "#1";
      break;
    case Page0Class::accumulatorOperation:
      if (NibbleIn(accumulatorNibbles, lo)) {
        DecodeOneRegister(state, OperationMnemonic(lo), RowAccumulator(hi));
      } else {
        FormatUndefined(state, 1);
      }
      break;
    case Page0Class::indexedExtendedMemory:
      if (NibbleIn(memoryNibbles, lo)) {
        DecodeMemoryOperation(state, ByteOperandMode(hi), lo);
      } else {
        FormatUndefined(state, 1);
      }
      break;
    // The high nibble carries the addressing mode, so one case serves the immediate, direct,
    // indexed and extended opcodes of an operation.
    case Page0Class::subtractD: DecodeRegisterLoad(state, Mnemonic::subtract, WordOperandMode(hi), Register::ab); break;
    case Page0Class::compareX: DecodeRegisterLoad(state, Mnemonic::compare, WordOperandMode(hi), Register::ix); break;
    case Page0Class::loadX: DecodeRegisterLoad(state, Mnemonic::move, WordOperandMode(hi), Register::ix); break;
    case Page0Class::storeX: DecodeRegisterStore(state, Register::ix, WordOperandMode(hi)); break;
    case Page0Class::shortCall:
      SetMnemonic(state, Mnemonic::call);
      FormatShortBranch(state, fields.operand1);
      break;
    case Page0Class::storeA: DecodeRegisterStore(state, Register::a, ByteOperandMode(hi)); break;
    case Page0Class::accumulatorAColumn: DecodeAccumulatorColumn(state, hi, lo, Register::a); break;
    case Page0Class::addD: DecodeRegisterLoad(state, Mnemonic::add, WordOperandMode(hi), Register::ab); break;
    // Two columns share this class: low nibble 0xC loads D and 0xE loads U. In the stores below,
    // 0xD is D and 0xF is U.
    case Page0Class::loadDU:
      DecodeRegisterLoad(state, Mnemonic::move, WordOperandMode(hi), lo == 0xC ? Register::ab : Register::us);
      break;
    case Page0Class::storeDU:
      DecodeRegisterStore(state, lo == 0xD ? Register::ab : Register::us, WordOperandMode(hi));
      break;
    case Page0Class::storeB: DecodeRegisterStore(state, Register::b, ByteOperandMode(hi)); break;
    case Page0Class::accumulatorBColumn: DecodeAccumulatorColumn(state, hi, lo, Register::b); break;
    // These classes all print the single opcode byte; the bytes after it are decoded afresh as the
    // next instruction.
    case Page0Class::immediateStoreUndefined:
    case Page0Class::undefinedCD:
    case Page0Class::undefined: FormatUndefined(state, 1); break;
  }
}

}  // namespace vorndis

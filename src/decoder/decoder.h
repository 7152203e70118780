// The instruction decoder: one 6809 instruction into the VORN line fields.
#pragma once

#include "decoder/names.h"
#include "vorndis/run_state.h"

namespace vorndis {

void DecodeInstruction(RunState& state);

// After DecodeInstruction: false when the text stands for more than one
// encoding or for none (a program-counter-relative JMP or JSR, register bits
// of a program-counter-relative post-byte, "+?", "R_?", an instruction cut
// off by the image's end), so that its bytes cannot be assembled back.
bool TextKeepsBytes(const RunState& state);

// Pass 1 of the two-pass modes writes no line: it reads the instructions and
// records their symbols, and leaves the line's texts alone.
inline bool WritesText(const RunState& state) { return state.secondPass || state.onePass; }
void DecodePage10(RunState& state);
void DecodePage11(RunState& state);

// The addressing modes of an operand, with 8-bit or with 16-bit data. The
// two bits above the low nibble of most opcodes choose among the four; the
// 8-bit modes are those bits, the 16-bit modes the same with bit 3 set.
enum class OperandMode : int {
  immediate8 = 0,
  direct8 = 1,
  indexed8 = 2,
  extended8 = 3,
  immediate16 = 8,
  direct16 = 9,
  indexed16 = 10,
  extended16 = 11,
};

// The mode chosen by the high nibble of an opcode, bits 4 and 5 of the
// opcode, with data of the instruction's width.
constexpr OperandMode ByteOperandMode(int highNibble) { return static_cast<OperandMode>(highNibble & 3); }
constexpr OperandMode WordOperandMode(int highNibble) { return static_cast<OperandMode>(8 | (highNibble & 3)); }
constexpr bool HasWordData(OperandMode mode) { return static_cast<int>(mode) >= 8; }

static_assert(ByteOperandMode(0xB) == OperandMode::extended8 && WordOperandMode(0xC) == OperandMode::immediate16);
static_assert(WordOperandMode(0xE) == OperandMode::indexed16 && !HasWordData(ByteOperandMode(0xF)));

void FormatOperand(RunState& state, OperandMode mode, bool jumpOperand, FieldText& out);

// Immediates as a reader wants them (ImmediateText other than equates):
// the byte just read as a number, its character kept for a comment when it
// is printable; the word just read as the name of the address it is, where
// the output names it, else as a number (or an equate, by the mode).
const NameText& ByteImmediateNumber(RunState& state);
const NameText& WordImmediateName(RunState& state);
// After an instruction in flow mode: the character of a printable byte
// immediate in a comment at the end of the line.
void AppendImmediateCharacter(RunState& state);

// Loads, arithmetic and compares: the memory or immediate operand first,
// the register last. Stores: the register first.
void DecodeRegisterLoad(RunState& state, Mnemonic mnemonic, OperandMode mode, Register reg);
void DecodeRegisterStore(RunState& state, Register reg, OperandMode mode);

void FormatShortBranch(RunState& state, FieldText& out);
// `length` is the byte length of the whole instruction, a prefix included.
void FormatLongBranch(RunState& state, FieldText& out, int length);
// Writes the first `count` bytes of the line as a ".8" data line.
void FormatUndefined(RunState& state, int count);

}  // namespace vorndis

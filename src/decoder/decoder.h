// The instruction decoder: one 6809 instruction into the VORN line fields.
#pragma once


#include "vorndis/run_state.h"

namespace vorndis {

void DecodeInstruction(RunState& state);

// Pass 1 of the two-pass modes writes no line: it reads the instructions and
// records their symbols, and leaves the line's texts alone.
inline bool WritesText(const RunState& state) { return state.secondPass || state.onePass; }
void DecodePage10(RunState& state);
void DecodePage11(RunState& state);

// Addressing modes: 0 immediate, 1 direct, 2 indexed, 3 extended with 8-bit
// data; 8 to 11 the same with 16-bit data.
void FormatOperand(RunState& state, int mode, bool jumpOperand, FieldText& out);

// Loads, arithmetic and compares: the memory or immediate operand first,
// the register last. Stores: the register first.
void DecodeRegisterLoad(RunState& state, int mnemonic, int mode, int reg);
void DecodeRegisterStore(RunState& state, int reg, int mode);

void FormatShortBranch(RunState& state, FieldText& out);
// `length` is the byte length of the whole instruction, a prefix included.
void FormatLongBranch(RunState& state, FieldText& out, int length);
// Writes the first `count` bytes of the line as a ".8" data line.
void FormatUndefined(RunState& state, int count);

}  // namespace vorndis

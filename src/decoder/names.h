// VORN texts of mnemonics, registers and conditions, chosen by small numbers
// that follow the 6809 opcode layout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorndis/run_state.h"

namespace vorndis {

// Mnemonic numbers: the opcode for 0x00-0x0F and 0x34-0x3D, opcode + 16 for
// NOP, SYNC, DAA, SEX, EXG and TFR, 16 + low nibble from 0x80 up.
inline constexpr std::array<ShortText, 64> mnemonicNames{
    "NEG", "TRAP", "", "NOT", "SR", "", "RRC", "ASR", "ASL", "RLC", "DEC", "", "INC", "TEST", "JUMP", "CLR",
    "SUB", "COMP", "SUBC", "", "AND", "TEST", "MOVE", "", "XOR", "ADDC", "OR", "ADD", "", "CALL", "", "",
    "", "", "NOP", "WAIT", "", "", "", "", "", "DAA", "", "", "", "CONV", "EX", "MOVE",
    "", "", "", "", "PUSHS", "POPS", "PUSHU", "POPU", "", "RET", "", "RETI", "ANDWAIT", "MUL", "", "",
};

// Register numbers 0-15 and the branch conditions 32-47 (the short-branch opcodes).
inline constexpr std::array<ShortText, 48> registerNames{
    "A", "B", "F", "AB", "B,AB", "US", "", "", "", "", "", "IX", "IY", "", "SS", "US",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "NV", "HI", "LS", "CC", "CS", "NE", "EQ", "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE",
};

// Register codes of the EXG and TFR post-byte nibbles.
inline constexpr std::array<ShortText, 16> transferRegisters{
    "AB", "IX", "IY", "US", "SS", "PC", "R_?", "R_?", "A", "B", "F", "P", "R_?", "R_?", "R_?", "R_?",
};

// Register bits of the PSHS/PULS/PSHU/PULU post-byte, bit 7 first; `other`
// names the other stack pointer for bit 0x40.
struct StackRegisterBit {
  std::uint8_t bit;
  std::string_view name;
};
inline constexpr std::array<StackRegisterBit, 8> stackRegisterBits{{
    {0x80, "PC"}, {0x40, ""}, {0x20, "IY"}, {0x10, "IX"}, {0x08, "P"}, {0x04, "B"}, {0x02, "A"}, {0x01, "F"},
}};
// The stack bit 0x40 names the stack pointer the instruction does not use.
constexpr std::string_view OtherStackPointer(int opcode) { return (opcode & 0x02) == 0 ? "US" : "SS"; }

// Single-flag mnemonics of ORCC (mask) and ANDCC (complement of the mask).
struct FlagMaskMnemonic {
  std::uint8_t orMask;
  std::string_view orName;
  std::uint8_t andMask;
  std::string_view andName;
};
inline constexpr std::array<FlagMaskMnemonic, 9> flagMaskMnemonics{{
    {0x01, "SETC", 0xFE, "CLRC"},
    {0x02, "SETV", 0xFD, "CLRV"},
    {0x04, "SETZ", 0xFB, "CLRZ"},
    {0x08, "SETN", 0xF7, "CLRN"},
    {0x10, "SETI", 0xEF, "CLRI"},
    {0x20, "SETH", 0xDF, "CLRH"},
    {0x40, "SETF", 0xBF, "CLRF"},
    {0x80, "SETE", 0x7F, "CLRE"},
    {0x50, "IOFF", 0xAF, "ION"},
}};

void SetMnemonic(RunState& state, int number);
void RegisterName(RunState& state, int number);
void SetOperand1Register(RunState& state, int number);
void SetOperand2Register(RunState& state, int number);
// RegisterName of a branch opcode, stored as the line's condition.
void SetCondition(RunState& state, int opcode);

}  // namespace vorndis

// VORN texts of mnemonics, registers and conditions, chosen by small numbers
// that follow the 6809 opcode layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorndis/run_state.h"

namespace vorndis {

// Mnemonic numbers: the opcode for 0x00-0x0F and 0x34-0x3D, opcode + 16 for
// NOP, SYNC, DAA, SEX, EXG and TFR, 16 + low nibble from 0x80 up.
// clang-format off
inline constexpr std::array<ShortText, 64> mnemonicNames{
    "NEG", "TRAP", "", "NOT", "SR", "", "RRC", "ASR", "ASL", "RLC", "DEC", "", "INC", "TEST", "JUMP", "CLR",
    "SUB", "COMP", "SUBC", "", "AND", "TEST", "MOVE", "", "XOR", "ADDC", "OR", "ADD", "", "CALL", "", "",
    "", "", "NOP", "WAIT", "", "", "", "", "", "DAA", "", "", "", "CONV", "EX", "MOVE",
    "", "", "", "", "PUSHS", "POPS", "PUSHU", "POPU", "", "RET", "", "RETI", "ANDWAIT", "MUL", "", "",
};
// clang-format on

// The mnemonics the decoder chooses by name; the others follow from the
// opcode (the functions below).
enum class Mnemonic : int {
  trap = 1,
  jump = 14,
  subtract = 16,
  compare = 17,
  andBits = 20,
  move = 22,
  orBits = 26,
  add = 27,
  call = 29,
  decimalAdjust = 41,
  convert = 45,
};

constexpr std::size_t Index(Mnemonic mnemonic) { return static_cast<std::size_t>(mnemonic); }

// NEG ... CLR on memory and on an accumulator: the opcode's low nibble.
constexpr Mnemonic OperationMnemonic(int lowNibble) { return static_cast<Mnemonic>(lowNibble); }
// SUB ... ADD of the accumulator columns from 0x80 up: 16 + the low nibble.
constexpr Mnemonic AccumulatorMnemonic(int lowNibble) { return static_cast<Mnemonic>(16 + lowNibble); }
// NOP, SYNC, EXG and TFR (and DAA, SEX): the opcode 0x1n + 16.
constexpr Mnemonic Row1Mnemonic(int opcode) { return static_cast<Mnemonic>(opcode + 16); }
// PSHS ... MUL, 0x34 to 0x3D: the opcode itself.
constexpr Mnemonic Row3Mnemonic(int opcode) { return static_cast<Mnemonic>(opcode); }

static_assert(mnemonicNames[Index(Mnemonic::trap)] == "TRAP" && mnemonicNames[Index(Mnemonic::jump)] == "JUMP");
static_assert(mnemonicNames[Index(Mnemonic::subtract)] == "SUB" && mnemonicNames[Index(Mnemonic::compare)] == "COMP");
static_assert(mnemonicNames[Index(Mnemonic::andBits)] == "AND" && mnemonicNames[Index(Mnemonic::orBits)] == "OR");
static_assert(mnemonicNames[Index(Mnemonic::move)] == "MOVE" && mnemonicNames[Index(Mnemonic::add)] == "ADD");
static_assert(mnemonicNames[Index(Mnemonic::call)] == "CALL");
static_assert(mnemonicNames[Index(Mnemonic::decimalAdjust)] == "DAA");
static_assert(mnemonicNames[Index(Mnemonic::convert)] == "CONV");
static_assert(mnemonicNames[Index(OperationMnemonic(0x0))] == "NEG" &&
              mnemonicNames[Index(OperationMnemonic(0xF))] == "CLR");
static_assert(mnemonicNames[Index(AccumulatorMnemonic(0x0))] == "SUB" &&
              mnemonicNames[Index(AccumulatorMnemonic(0xD))] == "CALL");
static_assert(mnemonicNames[Index(Row1Mnemonic(0x12))] == "NOP" && mnemonicNames[Index(Row1Mnemonic(0x1F))] == "MOVE");
static_assert(mnemonicNames[Index(Row3Mnemonic(0x34))] == "PUSHS" && mnemonicNames[Index(Row3Mnemonic(0x3D))] == "MUL");

// Register numbers 0-15 and the branch conditions 32-47 (the short-branch opcodes).
// clang-format off
inline constexpr std::array<ShortText, 48> registerNames{
    "A", "B", "F", "AB", "B,AB", "US", "", "", "", "", "", "IX", "IY", "", "SS", "US",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "NV", "HI", "LS", "CC", "CS", "NE", "EQ", "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE",
};
// clang-format on

// The registers the decoder names; the conditions are chosen by the branch
// opcode (SetCondition).
enum class Register : int {
  a = 0,
  b = 1,
  flags = 2,
  ab = 3,
  multiplyOperands = 4,  // "B,AB": MUL multiplies A by B into AB
  us = 5,
  ix = 11,
  iy = 12,
  ss = 14,
};

constexpr std::size_t Index(Register reg) { return static_cast<std::size_t>(reg); }

static_assert(registerNames[Index(Register::a)] == "A" && registerNames[Index(Register::b)] == "B");
static_assert(registerNames[Index(Register::flags)] == "F" && registerNames[Index(Register::ab)] == "AB");
static_assert(registerNames[Index(Register::multiplyOperands)] == "B,AB" && registerNames[Index(Register::us)] == "US");
static_assert(registerNames[Index(Register::ix)] == "IX" && registerNames[Index(Register::iy)] == "IY");
static_assert(registerNames[Index(Register::ss)] == "SS");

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
// clang-format off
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
// clang-format on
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

void SetMnemonic(RunState& state, Mnemonic mnemonic);
void SetOperand1Register(RunState& state, Register reg);
void SetOperand2Register(RunState& state, Register reg);
// The condition of a branch opcode (0x20 to 0x2F), stored as the line's condition.
void SetCondition(RunState& state, int opcode);

}  // namespace vorndis

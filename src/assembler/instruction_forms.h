// The encoder's opcode table: one row per instruction form, read as a
// sentence: "MOVE memory8 to A is 86" (the opcode of the immediate column,
// the others 10, 20 and 30 above it). Within one mnemonic the rows are
// tried in order and the first that takes the operands wins, so the
// canonical encoding of a text the notation does not tell apart comes
// first (the relative branch before the indexed jump).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

// What an operand position takes, and how it is encoded.
enum class Pattern : std::uint8_t {
  nothing,
  A,
  B,
  AB,
  F,
  IX,
  IY,
  US,
  SS,                // that register
  bAndAb,            // "B,AB", the last operand of MUL
  memory8,           // #byte, [P]+, indexed or 16^: the opcode, +10, +20, +30
  memory16,          // the same with a 16-bit immediate
  store,             // [P]+, indexed or 16^: the opcode (direct), +10, +20
  readModifyWrite,   // [P]+, indexed or 16^: the opcode (direct), +60, +70
  branch8,           // R8^target: an 8-bit displacement
  branch16,          // R16^target: a 16-bit displacement
  address,           // "#" and an indexed operand: its address (LEA)
  registerList,      // PC|US|...|F as the post-byte of a push or pull
  transferRegister,  // a register code of EXG and TFR
  immediate8,        // #byte only
  trap1,
  trap2,
  trap3,  // "#1", "#2", "#3"
};

enum class ConditionUse : std::uint8_t {
  none,      // no condition may follow the mnemonic
  optional,  // none, or one that is added to the opcode (short branches)
  required,  // one, added to the opcode (long conditional branches)
};

inline constexpr std::int16_t kNoFixedByte = -1;

struct InstructionForm {
  std::string_view mnemonic;
  Pattern first;
  Pattern second;
  std::uint16_t opcode;  // a prefix byte 10 or 11 in the high byte
  ConditionUse condition = ConditionUse::none;
  std::int16_t fixedByte = kNoFixedByte;  // a byte that always follows the opcode
};

using enum Pattern;

inline constexpr std::array kInstructionForms = std::to_array<InstructionForm>({
    // Loads and 8-bit arithmetic: the memory operand first, the register last.
    {"SUB", memory8, A, 0x80},
    {"SUB", memory8, B, 0xC0},
    {"SUB", memory16, AB, 0x83},
    {"COMP", memory8, A, 0x81},
    {"COMP", memory8, B, 0xC1},
    {"COMP", memory16, IX, 0x8C},
    {"COMP", memory16, AB, 0x1083},
    {"COMP", memory16, IY, 0x108C},
    {"COMP", memory16, US, 0x1183},
    {"COMP", memory16, SS, 0x118C},
    {"SUBC", memory8, A, 0x82},
    {"SUBC", memory8, B, 0xC2},
    {"AND", memory8, A, 0x84},
    {"AND", memory8, B, 0xC4},
    {"AND", immediate8, F, 0x1C},
    {"TEST", memory8, A, 0x85},
    {"TEST", memory8, B, 0xC5},
    {"MOVE", memory8, A, 0x86},
    {"MOVE", memory8, B, 0xC6},
    {"MOVE", memory16, AB, 0xCC},
    {"MOVE", memory16, IX, 0x8E},
    {"MOVE", memory16, US, 0xCE},
    {"MOVE", memory16, IY, 0x108E},
    {"MOVE", memory16, SS, 0x10CE},
    {"XOR", memory8, A, 0x88},
    {"XOR", memory8, B, 0xC8},
    {"ADDC", memory8, A, 0x89},
    {"ADDC", memory8, B, 0xC9},
    {"OR", memory8, A, 0x8A},
    {"OR", memory8, B, 0xCA},
    {"OR", immediate8, F, 0x1A},
    {"ADD", memory8, A, 0x8B},
    {"ADD", memory8, B, 0xCB},
    {"ADD", memory16, AB, 0xC3},
    {"ADD", B, IX, 0x3A},
    // Stores: the register first, the memory operand last.
    {"MOVE", A, store, 0x97},
    {"MOVE", B, store, 0xD7},
    {"MOVE", AB, store, 0xDD},
    {"MOVE", IX, store, 0x9F},
    {"MOVE", US, store, 0xDF},
    {"MOVE", IY, store, 0x109F},
    {"MOVE", SS, store, 0x10DF},
    // Load effective address: "#" and the indexed operand, then the register.
    {"MOVE", address, IX, 0x30},
    {"MOVE", address, IY, 0x31},
    {"MOVE", address, SS, 0x32},
    {"MOVE", address, US, 0x33},
    // Register transfers.
    {"MOVE", transferRegister, transferRegister, 0x1F},
    {"EX", transferRegister, transferRegister, 0x1E},
    // One operand, in memory or in an accumulator.
    {"NEG", readModifyWrite, nothing, 0x00},
    {"NEG", A, nothing, 0x40},
    {"NEG", B, nothing, 0x50},
    {"NOT", readModifyWrite, nothing, 0x03},
    {"NOT", A, nothing, 0x43},
    {"NOT", B, nothing, 0x53},
    {"SR", readModifyWrite, nothing, 0x04},
    {"SR", A, nothing, 0x44},
    {"SR", B, nothing, 0x54},
    {"RRC", readModifyWrite, nothing, 0x06},
    {"RRC", A, nothing, 0x46},
    {"RRC", B, nothing, 0x56},
    {"ASR", readModifyWrite, nothing, 0x07},
    {"ASR", A, nothing, 0x47},
    {"ASR", B, nothing, 0x57},
    {"ASL", readModifyWrite, nothing, 0x08},
    {"ASL", A, nothing, 0x48},
    {"ASL", B, nothing, 0x58},
    {"RLC", readModifyWrite, nothing, 0x09},
    {"RLC", A, nothing, 0x49},
    {"RLC", B, nothing, 0x59},
    {"DEC", readModifyWrite, nothing, 0x0A},
    {"DEC", A, nothing, 0x4A},
    {"DEC", B, nothing, 0x5A},
    {"INC", readModifyWrite, nothing, 0x0C},
    {"INC", A, nothing, 0x4C},
    {"INC", B, nothing, 0x5C},
    {"TEST", readModifyWrite, nothing, 0x0D},
    {"TEST", A, nothing, 0x4D},
    {"TEST", B, nothing, 0x5D},
    {"CLR", readModifyWrite, nothing, 0x0F},
    {"CLR", A, nothing, 0x4F},
    {"CLR", B, nothing, 0x5F},
    // Jumps and calls: the relative branch before the indexed program-counter form.
    {"JUMP", branch8, nothing, 0x20, ConditionUse::optional},
    {"JUMP", branch16, nothing, 0x16},
    {"JUMP", branch16, nothing, 0x1020, ConditionUse::required},
    {"JUMP", readModifyWrite, nothing, 0x0E},
    {"CALL", branch8, nothing, 0x8D},
    {"CALL", branch16, nothing, 0x17},
    {"CALL", store, nothing, 0x9D},
    {"RET", nothing, nothing, 0x39},
    {"RETI", nothing, nothing, 0x3B},
    {"TRAP", trap1, nothing, 0x3F},
    {"TRAP", trap2, nothing, 0x103F},
    {"TRAP", trap3, nothing, 0x113F},
    // Stacks.
    {"PUSHS", registerList, nothing, 0x34},
    {"POPS", registerList, nothing, 0x35},
    {"PUSHU", registerList, nothing, 0x36},
    {"POPU", registerList, nothing, 0x37},
    // Everything else.
    {"NOP", nothing, nothing, 0x12},
    {"WAIT", nothing, nothing, 0x13},
    {"DAA", A, nothing, 0x19},
    {"CONV", B, AB, 0x1D},
    {"ANDWAIT", immediate8, F, 0x3C},
    {"MUL", A, bAndAb, 0x3D},
    // The condition-code masks that have a name of their own.
    {"SETC", nothing, nothing, 0x1A, ConditionUse::none, 0x01},
    {"SETV", nothing, nothing, 0x1A, ConditionUse::none, 0x02},
    {"SETZ", nothing, nothing, 0x1A, ConditionUse::none, 0x04},
    {"SETN", nothing, nothing, 0x1A, ConditionUse::none, 0x08},
    {"SETI", nothing, nothing, 0x1A, ConditionUse::none, 0x10},
    {"SETH", nothing, nothing, 0x1A, ConditionUse::none, 0x20},
    {"SETF", nothing, nothing, 0x1A, ConditionUse::none, 0x40},
    {"SETE", nothing, nothing, 0x1A, ConditionUse::none, 0x80},
    {"IOFF", nothing, nothing, 0x1A, ConditionUse::none, 0x50},
    {"CLRC", nothing, nothing, 0x1C, ConditionUse::none, 0xFE},
    {"CLRV", nothing, nothing, 0x1C, ConditionUse::none, 0xFD},
    {"CLRZ", nothing, nothing, 0x1C, ConditionUse::none, 0xFB},
    {"CLRN", nothing, nothing, 0x1C, ConditionUse::none, 0xF7},
    {"CLRI", nothing, nothing, 0x1C, ConditionUse::none, 0xEF},
    {"CLRH", nothing, nothing, 0x1C, ConditionUse::none, 0xDF},
    {"CLRF", nothing, nothing, 0x1C, ConditionUse::none, 0xBF},
    {"CLRE", nothing, nothing, 0x1C, ConditionUse::none, 0x7F},
    {"ION", nothing, nothing, 0x1C, ConditionUse::none, 0xAF},
});

// The rows of one mnemonic in table order, as indices into
// kInstructionForms; empty for a word that is no mnemonic.
struct FormList {
  const std::uint8_t* rows = nullptr;
  std::size_t count = 0;
  const std::uint8_t* begin() const { return rows; }
  const std::uint8_t* end() const { return rows + count; }
};
FormList FindForms(std::string_view mnemonic);
// The same for a word packed as PackedWordAt packs it: FindForms in
// assembler/form_lookup.h, inline.

// A word of up to seven characters packed in one number, its first
// character lowest and its length in the byte above its last; 0 for an
// empty or a longer word, which is no mnemonic.
constexpr std::uint64_t PackedWord(std::string_view word) {
  if (word.empty() || word.size() > 7) return 0;
  std::uint64_t packed = word.size();
  for (std::size_t i = word.size(); i-- > 0;) packed = packed << 8 | static_cast<unsigned char>(word[i]);
  return packed;
}

// The same for the `length` characters at `at`, read at once: the text
// has room after them (kReadAhead).
inline std::uint64_t PackedWordAt(const char* at, std::size_t length) {
  if (length == 0 || length > 7) return 0;
  return LoadWord(at, length) | std::uint64_t{length} << (8 * length);
}

}  // namespace vorndis::assembler

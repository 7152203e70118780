// The operands of an instruction line, read from their VORN text.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

// Registers by their VORN names; `unknown` is "R_?", a transfer code that
// names no register, and `bAndAb` the "B,AB" that ends a MUL line.
enum class Reg : std::uint8_t { none, A, B, AB, F, P, IX, IY, US, SS, PC, unknown, bAndAb };

// The kind of an operand as its text is written.
enum class OperandNotation : std::uint8_t {
  none,
  registerName,  // A, IX, R_? ...
  registerList,  // IX|B|A
  immediate,     // #value, #I16^value
  direct,        // [P]+value
  extended,      // 16^value
  indexed,       // everything in braces: {IX}+A8^value, {{IY}}, {16^value}, {R8^value} ...
  relative,      // R8^value, R16^value, R8^APC+16'05
};

// The indexed post-bytes of the program-counter relative forms, {R8^value}
// and {R16^value} (the indirect ones add bit 4).
inline constexpr std::uint8_t kPcRelative8PostByte = 0x8C;
inline constexpr std::uint8_t kPcRelative16PostByte = 0x8D;

// What follows the post-byte of an indexed operand.
enum class IndexOffset : std::uint8_t {
  none,        // the post-byte says it all: {IX}, {IX+1+}, {IX}+{B}, {IX}+? ...
  fiveBit,     // in the post-byte's low bits: {IX}+A5^value
  eightBit,    // one byte: {IX}-A8^value
  sixteenBit,  // two bytes: {IX}+16^value
  relative8,   // program-counter relative, one byte: {R8^value}
  relative16,  // program-counter relative, two bytes: {R16^value}
  address,     // extended indirect, two bytes: {16^value}
};

struct Operand {
  OperandNotation kind = OperandNotation::none;
  Reg reg = Reg::none;
  std::uint16_t registers = 0;  // registerList: one bit per Reg
  // indexed: the post-byte with the base register and the form, without
  // the bits of a 5-bit offset.
  std::uint8_t postByte = 0;
  IndexOffset offset = IndexOffset::none;
  bool negative = false;           // the offset's sign is "-"
  bool wide = false;               // "#I16^": a 16-bit immediate said so
  bool addressOf = false;          // "#" before an indexed operand: its address (LEA)
  bool undefinedForm = false;      // "+?": a post-byte form that names nothing
  bool distance = false;           // "APC+16'05": `term.number` is a distance from the instruction
  bool targetComment = false;      // a one-pass branch: " ; target" follows the distance
  std::int32_t commentTarget = 0;  // that target
  Term term;
};

// Reads one operand into `operand` (as it is made: of no kind), entering
// the names in `symbols`; no operand when `text` is empty. "B,AB" is read
// whole as the register pair of MUL. The text is part of a line: what
// follows it there (a ",", a blank, a ";" or the LF) continues no operand.
void ParseOperand(std::string_view text, int defaultBase, SymbolValues& symbols, Operand& operand);

// The short reading of an operand field that starts at `at`: the operands
// up to the first character that continues them no further, whose place it
// returns; a "," there means a third one. The caller checks that the field
// ends there. The message of a fault may show more of the line than the
// operand: the short reading leaves a faulty line to the general one.
const char* ReadOperandsAt(const char* at, int defaultBase, SymbolValues& symbols, Operand& first, Operand& second);

constexpr std::uint16_t RegisterBit(Reg reg) { return static_cast<std::uint16_t>(1U << static_cast<unsigned>(reg)); }

}  // namespace vorndis::assembler

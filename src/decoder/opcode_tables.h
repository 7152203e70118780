// The opcode class tables of the three opcode pages. The class of an opcode
// is the number of the first entry whose (opcode AND mask) equals its value,
// so the order of the entries is part of the definition.
#pragma once

#include <array>
#include <cstdint>

namespace vorndis {

struct OpcodeClassEntry {
  std::uint8_t mask;
  std::uint8_t value;
};

template <std::size_t N>
using OpcodeClassTable = std::array<OpcodeClassEntry, N>;

inline constexpr OpcodeClassTable<37> page0Classes{{
    {0xF0, 0x00},  // 1  direct-memory operations (NEG ... CLR, JMP)
    {0xFF, 0x10},  // 2  prefix of page 10
    {0xFF, 0x11},  // 3  prefix of page 11
    {0xFE, 0x12},  // 4  NOP, SYNC
    {0xFF, 0x16},  // 5  LBRA
    {0xFF, 0x17},  // 6  LBSR
    {0xFF, 0x19},  // 7  DAA
    {0xFF, 0x1A},  // 8  ORCC
    {0xFF, 0x1C},  // 9  ANDCC
    {0xFF, 0x1D},  // 10 SEX
    {0xFE, 0x1E},  // 11 EXG, TFR
    {0xF0, 0x20},  // 12 short branches
    {0xFE, 0x30},  // 13 LEAX, LEAY
    {0xFE, 0x32},  // 14 LEAS, LEAU
    {0xFC, 0x34},  // 15 PSHS, PULS, PSHU, PULU
    {0xFD, 0x39},  // 16 RTS, RTI
    {0xFF, 0x3A},  // 17 ABX
    {0xFF, 0x3C},  // 18 CWAI
    {0xFF, 0x3D},  // 19 MUL
    {0xFF, 0x3F},  // 20 SWI
    {0xE0, 0x40},  // 21 accumulator operations
    {0xE0, 0x60},  // 22 indexed and extended memory operations
    {0xCF, 0x83},  // 23 SUBD
    {0xCF, 0x8C},  // 24 CMPX
    {0xB7, 0x87},  // 25 undefined: stores with an immediate operand
    {0xCF, 0x8E},  // 26 LDX
    {0xCF, 0x8F},  // 27 STX
    {0xFF, 0x8D},  // 28 BSR
    {0xCF, 0x87},  // 29 STA
    {0xC0, 0x80},  // 30 A-accumulator operations, JSR
    {0xCF, 0xC3},  // 31 ADDD
    {0xCD, 0xCC},  // 32 LDD, LDU
    {0xFF, 0xCD},  // 33 undefined
    {0xCD, 0xCD},  // 34 STD, STU
    {0xCF, 0xC7},  // 35 STB
    {0xC0, 0xC0},  // 36 B-accumulator operations
    {0x00, 0x00},  // 37 undefined
}};

inline constexpr OpcodeClassTable<11> page10Classes{{
    {0xF0, 0x20},  // 1  long conditional branches
    {0xFF, 0x3F},  // 2  SWI2
    {0xCF, 0x83},  // 3  CMPD
    {0xCF, 0x8C},  // 4  CMPY
    {0xCF, 0x8E},  // 5  LDY
    {0xFF, 0x8F},  // 6  undefined: store with an immediate operand
    {0xCF, 0x8F},  // 7  STY
    {0xFF, 0xCF},  // 8  undefined: store with an immediate operand
    {0xCF, 0xCE},  // 9  LDS
    {0xCF, 0xCF},  // 10 STS
    {0x00, 0x00},  // 11 undefined
}};

inline constexpr OpcodeClassTable<4> page11Classes{{
    {0xFF, 0x3F},  // 1 SWI3
    {0xCF, 0x83},  // 2 CMPU
    {0xCF, 0x8C},  // 3 CMPS
    {0x00, 0x00},  // 4 undefined
}};

// Low nibbles that are defined inside page-0 classes 1 and 22 (memory) and
// class 21 (accumulator), as bit sets.
inline constexpr std::uint16_t memoryNibbles = 0b1111'0111'1101'1001;       // 0,3,4,6,7,8,9,10,12-15
inline constexpr std::uint16_t accumulatorNibbles = 0b1011'0111'1101'1001;  // the same without 14

constexpr bool NibbleIn(std::uint16_t set, int nibble) { return ((set >> nibble) & 1U) != 0; }

// Returns the class number, 1 to the table's length; the table's last entry
// matches every byte.
template <std::size_t N>
constexpr int ClassifyOpcode(const OpcodeClassTable<N>& table, std::uint8_t opcode) {
  int k = 0;
  while ((opcode & table[static_cast<std::size_t>(k)].mask) != table[static_cast<std::size_t>(k)].value) ++k;
  return k + 1;
}

// The class of every byte, worked out from a table at compile time, so that
// decoding a line costs one lookup instead of a search.
template <std::size_t N>
constexpr std::array<std::uint8_t, 256> ClassLookup(const OpcodeClassTable<N>& table) {
  std::array<std::uint8_t, 256> classes{};
  for (int opcode = 0; opcode < 256; ++opcode) {
    classes[static_cast<std::size_t>(opcode)] = static_cast<std::uint8_t>(ClassifyOpcode(table, static_cast<std::uint8_t>(opcode)));
  }
  return classes;
}

inline constexpr std::array<std::uint8_t, 256> page0ClassOf = ClassLookup(page0Classes);
inline constexpr std::array<std::uint8_t, 256> page10ClassOf = ClassLookup(page10Classes);
inline constexpr std::array<std::uint8_t, 256> page11ClassOf = ClassLookup(page11Classes);

static_assert(ClassifyOpcode(page0Classes, 0x8F) == 25);
static_assert(page0ClassOf[0x8F] == 25 && page0ClassOf[0xCD] == 33 && page11ClassOf[0x3F] == 1);
static_assert(ClassifyOpcode(page0Classes, 0xFF) == 34);
static_assert(ClassifyOpcode(page10Classes, 0x20) == 1);
static_assert(NibbleIn(memoryNibbles, 14) && !NibbleIn(accumulatorNibbles, 14));
static_assert(!NibbleIn(memoryNibbles, 1) && !NibbleIn(memoryNibbles, 11));

}  // namespace vorndis

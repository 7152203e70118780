// The opcode class tables of the three opcode pages. The class of an opcode
// is the number of the first entry whose (opcode AND mask) equals its value,
// so the order of the entries is part of the definition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorndis {

// The opcode classes of page 0, in table order: class k is entry k of the table.
enum class Page0Class : std::uint8_t {
  directMemory = 1,         // NEG ... CLR, JMP on direct memory
  page10Prefix,             // the prefix 0x10
  page11Prefix,             // the prefix 0x11
  nopSync,                  // NOP, SYNC
  longBranchAlways,         // LBRA
  longCall,                 // LBSR
  decimalAdjust,            // DAA
  orFlags,                  // ORCC
  andFlags,                 // ANDCC
  signExtend,               // SEX
  exchangeTransfer,         // EXG, TFR
  shortBranch,              // BRA ... BLE
  loadAddressXY,            // LEAX, LEAY
  loadAddressSU,            // LEAS, LEAU
  stackRegisters,           // PSHS, PULS, PSHU, PULU
  returns,                  // RTS, RTI
  addBToX,                  // ABX
  andFlagsAndWait,          // CWAI
  multiply,                 // MUL
  softwareInterrupt,        // SWI
  accumulatorOperation,     // NEGA ... CLRB
  indexedExtendedMemory,    // NEG ... CLR, JMP on indexed and extended memory
  subtractD,                // SUBD
  compareX,                 // CMPX
  immediateStoreUndefined,  // undefined: stores with an immediate operand
  loadX,                    // LDX
  storeX,                   // STX
  shortCall,                // BSR
  storeA,                   // STA
  accumulatorAColumn,       // SUBA ... ADDA, JSR
  addD,                     // ADDD
  loadDU,                   // LDD, LDU
  undefinedCD,              // undefined: 0xCD
  storeDU,                  // STD, STU
  storeB,                   // STB
  accumulatorBColumn,       // SUBB ... ADDB
  undefined,                // everything else
};

// The opcode classes of page 10, in table order.
enum class Page10Class : std::uint8_t {
  longConditionalBranch = 1,  // LBRN ... LBLE (LBRN 0x20 itself undefined)
  softwareInterrupt2,         // SWI2
  compareD,                   // CMPD
  compareY,                   // CMPY
  loadY,                      // LDY
  immediateStoreYUndefined,   // undefined: STY with an immediate operand
  storeY,                     // STY
  immediateStoreSUndefined,   // undefined: STS with an immediate operand
  loadS,                      // LDS
  storeS,                     // STS
  undefined,                  // everything else
};

// The opcode classes of page 11, in table order.
enum class Page11Class : std::uint8_t {
  softwareInterrupt3 = 1,  // SWI3
  compareU,                // CMPU
  compareS,                // CMPS
  undefined,               // everything else
};

template <typename Class>
struct OpcodeClassEntry {
  std::uint8_t mask;
  std::uint8_t value;
  Class opcodeClass;
};

template <typename Class, std::size_t N>
using OpcodeClassTable = std::array<OpcodeClassEntry<Class>, N>;

inline constexpr OpcodeClassTable<Page0Class, 37> page0Classes{{
    {0xF0, 0x00, Page0Class::directMemory},
    {0xFF, 0x10, Page0Class::page10Prefix},
    {0xFF, 0x11, Page0Class::page11Prefix},
    {0xFE, 0x12, Page0Class::nopSync},
    {0xFF, 0x16, Page0Class::longBranchAlways},
    {0xFF, 0x17, Page0Class::longCall},
    {0xFF, 0x19, Page0Class::decimalAdjust},
    {0xFF, 0x1A, Page0Class::orFlags},
    {0xFF, 0x1C, Page0Class::andFlags},
    {0xFF, 0x1D, Page0Class::signExtend},
    {0xFE, 0x1E, Page0Class::exchangeTransfer},
    {0xF0, 0x20, Page0Class::shortBranch},
    {0xFE, 0x30, Page0Class::loadAddressXY},
    {0xFE, 0x32, Page0Class::loadAddressSU},
    {0xFC, 0x34, Page0Class::stackRegisters},
    {0xFD, 0x39, Page0Class::returns},
    {0xFF, 0x3A, Page0Class::addBToX},
    {0xFF, 0x3C, Page0Class::andFlagsAndWait},
    {0xFF, 0x3D, Page0Class::multiply},
    {0xFF, 0x3F, Page0Class::softwareInterrupt},
    {0xE0, 0x40, Page0Class::accumulatorOperation},
    {0xE0, 0x60, Page0Class::indexedExtendedMemory},
    {0xCF, 0x83, Page0Class::subtractD},
    {0xCF, 0x8C, Page0Class::compareX},
    {0xB7, 0x87, Page0Class::immediateStoreUndefined},
    {0xCF, 0x8E, Page0Class::loadX},
    {0xCF, 0x8F, Page0Class::storeX},
    {0xFF, 0x8D, Page0Class::shortCall},
    {0xCF, 0x87, Page0Class::storeA},
    {0xC0, 0x80, Page0Class::accumulatorAColumn},
    {0xCF, 0xC3, Page0Class::addD},
    {0xCD, 0xCC, Page0Class::loadDU},
    {0xFF, 0xCD, Page0Class::undefinedCD},
    {0xCD, 0xCD, Page0Class::storeDU},
    {0xCF, 0xC7, Page0Class::storeB},
    {0xC0, 0xC0, Page0Class::accumulatorBColumn},
    {0x00, 0x00, Page0Class::undefined},
}};

inline constexpr OpcodeClassTable<Page10Class, 11> page10Classes{{
    {0xF0, 0x20, Page10Class::longConditionalBranch},
    {0xFF, 0x3F, Page10Class::softwareInterrupt2},
    {0xCF, 0x83, Page10Class::compareD},
    {0xCF, 0x8C, Page10Class::compareY},
    {0xCF, 0x8E, Page10Class::loadY},
    {0xFF, 0x8F, Page10Class::immediateStoreYUndefined},
    {0xCF, 0x8F, Page10Class::storeY},
    {0xFF, 0xCF, Page10Class::immediateStoreSUndefined},
    {0xCF, 0xCE, Page10Class::loadS},
    {0xCF, 0xCF, Page10Class::storeS},
    {0x00, 0x00, Page10Class::undefined},
}};

inline constexpr OpcodeClassTable<Page11Class, 4> page11Classes{{
    {0xFF, 0x3F, Page11Class::softwareInterrupt3},
    {0xCF, 0x83, Page11Class::compareU},
    {0xCF, 0x8C, Page11Class::compareS},
    {0x00, 0x00, Page11Class::undefined},
}};

// Every entry carries the class of its place, so that the names and the
// numbers cannot drift apart.
template <typename Class, std::size_t N>
constexpr bool ClassesInTableOrder(const OpcodeClassTable<Class, N>& table) {
  for (std::size_t k = 0; k < N; ++k) {
    if (static_cast<std::size_t>(table[k].opcodeClass) != k + 1) return false;
  }
  return static_cast<std::size_t>(Class::undefined) == N;
}
static_assert(ClassesInTableOrder(page0Classes) && ClassesInTableOrder(page10Classes) &&
              ClassesInTableOrder(page11Classes));

// Low nibbles that are defined inside the page-0 classes directMemory and
// indexedExtendedMemory, and accumulatorOperation, as bit sets.
inline constexpr std::uint16_t memoryNibbles = 0b1111'0111'1101'1001;       // 0,3,4,6,7,8,9,10,12-15
inline constexpr std::uint16_t accumulatorNibbles = 0b1011'0111'1101'1001;  // the same without 14

constexpr bool NibbleIn(std::uint16_t set, int nibble) { return ((set >> nibble) & 1U) != 0; }

// Returns the class number, 1 to the table's length; the table's last entry
// matches every byte.
template <typename Class, std::size_t N>
constexpr int ClassifyOpcode(const OpcodeClassTable<Class, N>& table, std::uint8_t opcode) {
  int k = 0;
  while ((opcode & table[static_cast<std::size_t>(k)].mask) != table[static_cast<std::size_t>(k)].value) ++k;
  return k + 1;
}

// The class of every byte, worked out from a table at compile time, so that
// decoding a line costs one lookup instead of a search.
template <typename Class, std::size_t N>
constexpr std::array<Class, 256> ClassLookup(const OpcodeClassTable<Class, N>& table) {
  std::array<Class, 256> classes{};
  for (int opcode = 0; opcode < 256; ++opcode) {
    classes[static_cast<std::size_t>(opcode)] =
        static_cast<Class>(ClassifyOpcode(table, static_cast<std::uint8_t>(opcode)));
  }
  return classes;
}

inline constexpr std::array<Page0Class, 256> page0ClassOf = ClassLookup(page0Classes);
inline constexpr std::array<Page10Class, 256> page10ClassOf = ClassLookup(page10Classes);
inline constexpr std::array<Page11Class, 256> page11ClassOf = ClassLookup(page11Classes);

static_assert(page0ClassOf[0x8F] == Page0Class::immediateStoreUndefined &&
              page0ClassOf[0xCD] == Page0Class::undefinedCD);
static_assert(page11ClassOf[0x3F] == Page11Class::softwareInterrupt3 && page0ClassOf[0xFF] == Page0Class::storeDU);
static_assert(page10ClassOf[0x20] == Page10Class::longConditionalBranch);
static_assert(NibbleIn(memoryNibbles, 14) && !NibbleIn(accumulatorNibbles, 14));
static_assert(!NibbleIn(memoryNibbles, 1) && !NibbleIn(memoryNibbles, 11));

}  // namespace vorndis

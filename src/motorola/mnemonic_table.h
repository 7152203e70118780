// The 6809 instructions in the Motorola notation, one row per mnemonic:
// its opcode (a prefix 10 or 11 in the high byte) and the shape of its
// opcode column, from which the opcode of each addressing mode follows.
// The writer looks the rows up by opcode, the reader by mnemonic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorndis::motorola {

// How the addressing modes of a mnemonic sit in the opcode map.
enum class Shape : std::uint8_t {
  inherent,    // the opcode alone
  column8,     // #byte at the opcode, direct +10, indexed +20, extended +30
  column16,    // the same with a 16-bit immediate
  store,       // direct at the opcode, indexed +10, extended +20 (stores, JSR)
  memory,      // direct at the opcode, indexed +60, extended +70 (NEG ... CLR, JMP)
  immediate8,  // #byte only (ANDCC, ORCC, CWAI)
  address,     // indexed only (LEAX ... LEAU)
  branch8,     // an 8-bit displacement
  branch16,    // a 16-bit displacement
  stackS,      // a register list, U for bit 0x40
  stackU,      // a register list, S for bit 0x40
  transfer,    // two register codes in one post-byte (EXG, TFR)
};

struct MnemonicRow {
  std::string_view name;
  std::uint16_t opcode;
  Shape shape;
};

using enum Shape;

// clang-format off
inline constexpr std::array kMnemonics = std::to_array<MnemonicRow>({
    {"NEG", 0x00, memory}, {"COM", 0x03, memory}, {"LSR", 0x04, memory}, {"ROR", 0x06, memory},
    {"ASR", 0x07, memory}, {"ASL", 0x08, memory}, {"ROL", 0x09, memory}, {"DEC", 0x0A, memory},
    {"INC", 0x0C, memory}, {"TST", 0x0D, memory}, {"JMP", 0x0E, memory}, {"CLR", 0x0F, memory},
    {"NOP", 0x12, inherent}, {"SYNC", 0x13, inherent}, {"LBRA", 0x16, branch16}, {"LBSR", 0x17, branch16},
    {"DAA", 0x19, inherent}, {"ORCC", 0x1A, immediate8}, {"ANDCC", 0x1C, immediate8}, {"SEX", 0x1D, inherent},
    {"EXG", 0x1E, transfer}, {"TFR", 0x1F, transfer},
    {"BRA", 0x20, branch8}, {"BRN", 0x21, branch8}, {"BHI", 0x22, branch8}, {"BLS", 0x23, branch8},
    {"BCC", 0x24, branch8}, {"BCS", 0x25, branch8}, {"BNE", 0x26, branch8}, {"BEQ", 0x27, branch8},
    {"BVC", 0x28, branch8}, {"BVS", 0x29, branch8}, {"BPL", 0x2A, branch8}, {"BMI", 0x2B, branch8},
    {"BGE", 0x2C, branch8}, {"BLT", 0x2D, branch8}, {"BGT", 0x2E, branch8}, {"BLE", 0x2F, branch8},
    {"LEAX", 0x30, address}, {"LEAY", 0x31, address}, {"LEAS", 0x32, address}, {"LEAU", 0x33, address},
    {"PSHS", 0x34, stackS}, {"PULS", 0x35, stackS}, {"PSHU", 0x36, stackU}, {"PULU", 0x37, stackU},
    {"RTS", 0x39, inherent}, {"ABX", 0x3A, inherent}, {"RTI", 0x3B, inherent}, {"CWAI", 0x3C, immediate8},
    {"MUL", 0x3D, inherent}, {"SWI", 0x3F, inherent},
    {"NEGA", 0x40, inherent}, {"COMA", 0x43, inherent}, {"LSRA", 0x44, inherent}, {"RORA", 0x46, inherent},
    {"ASRA", 0x47, inherent}, {"ASLA", 0x48, inherent}, {"ROLA", 0x49, inherent}, {"DECA", 0x4A, inherent},
    {"INCA", 0x4C, inherent}, {"TSTA", 0x4D, inherent}, {"CLRA", 0x4F, inherent},
    {"NEGB", 0x50, inherent}, {"COMB", 0x53, inherent}, {"LSRB", 0x54, inherent}, {"RORB", 0x56, inherent},
    {"ASRB", 0x57, inherent}, {"ASLB", 0x58, inherent}, {"ROLB", 0x59, inherent}, {"DECB", 0x5A, inherent},
    {"INCB", 0x5C, inherent}, {"TSTB", 0x5D, inherent}, {"CLRB", 0x5F, inherent},
    {"SUBA", 0x80, column8}, {"CMPA", 0x81, column8}, {"SBCA", 0x82, column8}, {"SUBD", 0x83, column16},
    {"ANDA", 0x84, column8}, {"BITA", 0x85, column8}, {"LDA", 0x86, column8}, {"STA", 0x97, store},
    {"EORA", 0x88, column8}, {"ADCA", 0x89, column8}, {"ORA", 0x8A, column8}, {"ADDA", 0x8B, column8},
    {"CMPX", 0x8C, column16}, {"BSR", 0x8D, branch8}, {"JSR", 0x9D, store}, {"LDX", 0x8E, column16},
    {"STX", 0x9F, store},
    {"SUBB", 0xC0, column8}, {"CMPB", 0xC1, column8}, {"SBCB", 0xC2, column8}, {"ADDD", 0xC3, column16},
    {"ANDB", 0xC4, column8}, {"BITB", 0xC5, column8}, {"LDB", 0xC6, column8}, {"STB", 0xD7, store},
    {"EORB", 0xC8, column8}, {"ADCB", 0xC9, column8}, {"ORB", 0xCA, column8}, {"ADDB", 0xCB, column8},
    {"LDD", 0xCC, column16}, {"STD", 0xDD, store}, {"LDU", 0xCE, column16}, {"STU", 0xDF, store},
    {"LBRN", 0x1021, branch16}, {"LBHI", 0x1022, branch16}, {"LBLS", 0x1023, branch16},
    {"LBCC", 0x1024, branch16}, {"LBCS", 0x1025, branch16}, {"LBNE", 0x1026, branch16},
    {"LBEQ", 0x1027, branch16}, {"LBVC", 0x1028, branch16}, {"LBVS", 0x1029, branch16},
    {"LBPL", 0x102A, branch16}, {"LBMI", 0x102B, branch16}, {"LBGE", 0x102C, branch16},
    {"LBLT", 0x102D, branch16}, {"LBGT", 0x102E, branch16}, {"LBLE", 0x102F, branch16},
    {"SWI2", 0x103F, inherent}, {"CMPD", 0x1083, column16}, {"CMPY", 0x108C, column16}, {"LDY", 0x108E, column16},
    {"STY", 0x109F, store}, {"LDS", 0x10CE, column16}, {"STS", 0x10DF, store},
    {"SWI3", 0x113F, inherent}, {"CMPU", 0x1183, column16}, {"CMPS", 0x118C, column16},
});
// clang-format on

// Other names of the same opcodes that people write; the writer uses the
// names of the table above.
struct Alias {
  std::string_view name;
  std::string_view standsFor;
};
inline constexpr std::array kAliases = std::to_array<Alias>({
    {"LSL", "ASL"},
    {"LSLA", "ASLA"},
    {"LSLB", "ASLB"},
    {"BHS", "BCC"},
    {"BLO", "BCS"},
    {"LBHS", "LBCC"},
    {"LBLO", "LBCS"},
});

// The addressing mode an opcode stands for.
enum class Mode : std::uint8_t {
  none,  // no instruction
  inherent,
  immediate8,
  immediate16,
  direct,
  indexed,
  extended,
  relative8,
  relative16,
  registerList,
  registerPair,
};

struct OpcodeEntry {
  std::uint8_t row = 0;  // 1 + the row in kMnemonics; 0 for no instruction
  Mode mode = Mode::none;
};

// The opcodes of a row, by mode: {opcode, mode} pairs, `count` of them.
struct RowOpcodes {
  std::array<std::uint16_t, 4> opcodes{};
  std::array<Mode, 4> modes{};
  std::size_t count = 0;
};

constexpr RowOpcodes OpcodesOf(const MnemonicRow& row) {
  RowOpcodes out;
  auto add = [&out](std::uint16_t opcode, Mode mode) {
    out.opcodes[out.count] = opcode;
    out.modes[out.count] = mode;
    ++out.count;
  };
  const std::uint16_t op = row.opcode;
  switch (row.shape) {
    case Shape::inherent: add(op, Mode::inherent); break;
    case Shape::column8:
    case Shape::column16:
      add(op, row.shape == Shape::column8 ? Mode::immediate8 : Mode::immediate16);
      add(op + 0x10, Mode::direct);
      add(op + 0x20, Mode::indexed);
      add(op + 0x30, Mode::extended);
      break;
    case Shape::store:
      add(op, Mode::direct);
      add(op + 0x10, Mode::indexed);
      add(op + 0x20, Mode::extended);
      break;
    case Shape::memory:
      add(op, Mode::direct);
      add(op + 0x60, Mode::indexed);
      add(op + 0x70, Mode::extended);
      break;
    case Shape::immediate8: add(op, Mode::immediate8); break;
    case Shape::address: add(op, Mode::indexed); break;
    case Shape::branch8: add(op, Mode::relative8); break;
    case Shape::branch16: add(op, Mode::relative16); break;
    case Shape::stackS:
    case Shape::stackU: add(op, Mode::registerList); break;
    case Shape::transfer: add(op, Mode::registerPair); break;
  }
  return out;
}

// The three opcode pages: page 0, then the pages after the prefixes 10 and 11.
using OpcodePages = std::array<std::array<OpcodeEntry, 256>, 3>;

constexpr std::size_t PageOf(std::uint16_t opcode) { return (opcode >> 8) == 0x10 ? 1 : (opcode >> 8) == 0x11 ? 2 : 0; }

constexpr OpcodePages BuildOpcodePages() {
  OpcodePages pages{};
  for (std::size_t r = 0; r < kMnemonics.size(); ++r) {
    const RowOpcodes opcodes = OpcodesOf(kMnemonics[r]);
    for (std::size_t k = 0; k < opcodes.count; ++k) {
      const std::uint16_t opcode = opcodes.opcodes[k];
      pages[PageOf(opcode)][opcode & 0xFF] = OpcodeEntry{static_cast<std::uint8_t>(r + 1), opcodes.modes[k]};
    }
  }
  return pages;
}

inline constexpr OpcodePages kOpcodePages = BuildOpcodePages();

static_assert(kMnemonics.size() < 255, "rows are numbered in a byte");
static_assert(kOpcodePages[0][0xB6].mode == Mode::extended && kMnemonics[kOpcodePages[0][0xB6].row - 1].name == "LDA");
static_assert(kOpcodePages[0][0x6E].mode == Mode::indexed && kMnemonics[kOpcodePages[0][0x6E].row - 1].name == "JMP");
static_assert(kOpcodePages[1][0xFF].mode == Mode::extended && kMnemonics[kOpcodePages[1][0xFF].row - 1].name == "STS");
static_assert(kOpcodePages[0][0x87].mode == Mode::none && kOpcodePages[0][0x10].mode == Mode::none);
static_assert(kOpcodePages[2][0xAC].mode == Mode::indexed && kMnemonics[kOpcodePages[2][0xAC].row - 1].name == "CMPS");

// The register codes of the EXG and TFR post-byte; an empty name is no register.
inline constexpr std::array<std::string_view, 16> kTransferRegisters{
    "D", "X", "Y", "U", "S", "PC", "", "", "A", "B", "CC", "DP", "", "", "", "",
};

// The index registers by the post-byte's bits 5 and 6.
inline constexpr std::array<std::string_view, 4> kIndexRegisters{"X", "Y", "U", "S"};

}  // namespace vorndis::motorola

// Whole instructions through whole in-memory runs: the line fields of every
// opcode page and addressing mode, in plain and listing mode, and the names
// and definitions that the recorded symbols give in "Disassemble all" mode.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

// Where an instruction's address does not matter.
constexpr std::uint16_t kAny = 0x1000;

// One instruction and the text fields its line is expected to show. An empty field drops out
// together with its separator. The fields are pasted in unchanged, so operand1 may also carry a
// trailing comment ("16'41\t; A") and operand2 a further operand, as "B,AB" does for the
// three-operand MUL.
struct LineExample {
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
  std::string mnemonic;
  std::string condition;
  std::string operand1;
  std::string operand2;
};

// Pads with zeros to the given width but never cuts: a value that needs more digits comes out
// longer.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) text += Hex(b, 2);
  return text;
}

// The expected line, built from the fields: TAB, mnemonic, ",condition",
// TAB operand1, ",operand2".
std::string SourceLine(const LineExample& e) {
  // For example, JUMP with condition NE gives TAB, "JUMP,NE", TAB, operand. With both operands
  // empty, as for a PUSHS of no registers, the line ends right after the mnemonic with no trailing
  // TAB.
  std::string line = "\t" + e.mnemonic;
  if (!e.condition.empty()) line += "," + e.condition;
  if (!e.operand1.empty()) line += "\t" + e.operand1;
  if (!e.operand2.empty()) line += "," + e.operand2;
  return line;
}

// In a listing: address, TAB, the bytes, then TABs up to column 24.
std::string ListingLine(const LineExample& e) {
  // With TAB stops every 8 columns, the bytes start at column 8 and take two columns each. Three
  // bytes end at column 14 and need two TABs to reach 24; four end at 16 and need one; eight would
  // reach 24 by themselves. The source line's own leading TAB comes after that.
  std::string prefix = Hex(e.address, 4) + "\t" + HexBytes(e.bytes);
  if (e.bytes.size() < 4) prefix += '\t';
  if (e.bytes.size() < 8) prefix += '\t';
  return prefix + SourceLine(e);
}

// The address carries the 16' notation because bare digits are read as decimal. The answer "Y"
// after it selects the one-pass mode, in which operands stay numbers instead of becoming symbol
// names.
std::vector<std::string> OnePassLines(std::uint16_t address, const std::vector<std::uint8_t>& image, bool listing) {
  const std::string command = std::string(listing ? "TEST/L/C:16'" : "TEST/C:16'") + Hex(address, 4) + ",Y";
  return BodyLines(RunInMemory({command}, image).output);
}

// The image is the instruction alone, so exactly one line also shows that
// the instruction used all of its bytes and no more.
void ExpectOnePassLines(const std::vector<LineExample>& examples) {
  for (const LineExample& e : examples) {
    // Failures are reported at the shared lines below, so the trace is what tells which example
    // failed.
    SCOPED_TRACE(Hex(e.address, 4) + ": " + HexBytes(e.bytes));
    EXPECT_EQ(OnePassLines(e.address, e.bytes, false), std::vector<std::string>{SourceLine(e)});
    EXPECT_EQ(OnePassLines(e.address, e.bytes, true), std::vector<std::string>{ListingLine(e)});
  }
}

TEST(DecoderExamples, PageZero) {
  // Push and pop lists name the registers from the highest bit down: 0x16 has bits 4, 2 and 1 set
  // and gives IX|B|A. Bit 6 stands for the other stack pointer, hence SS under PUSHU. Flag masks
  // get their own mnemonic only on an exact match: 0x1A with 0x50 is IOFF, but with 0x51 it is a
  // plain OR. An unassigned register code, such as 6 in 0x1E 0x06, shows as "R_?". An undefined
  // byte gets a character comment only if it is printable, so 0x3E has one and 0x01 has none.
  const std::vector<LineExample> examples = {
      {kAny, {0x86, 0x41}, "MOVE", "", "#16'41", "A"},
      {kAny, {0xCC, 0x12, 0x34}, "MOVE", "", "#I16^16'1234", "AB"},
      {kAny, {0xC3, 0xFF, 0xFF}, "ADD", "", "#16'FFFF", "AB"},
      {kAny, {0x83, 0x12, 0x34}, "SUB", "", "#16'1234", "AB"},
      {kAny, {0x8C, 0x12, 0x34}, "COMP", "", "#16'1234", "IX"},
      {kAny, {0x81, 0x20}, "COMP", "", "#16'20", "A"},
      {kAny, {0xC5, 0x01}, "TEST", "", "#16'1", "B"},
      {kAny, {0xB7, 0x12, 0x34}, "MOVE", "", "A", "16^16'1234"},
      {kAny, {0x97, 0x40}, "MOVE", "", "A", "[P]+16'40"},
      {kAny, {0xDC, 0x40}, "MOVE", "", "[P]+16'40", "AB"},
      {kAny, {0xBF, 0x12, 0x34}, "MOVE", "", "IX", "16^16'1234"},
      {kAny, {0xED, 0x84}, "MOVE", "", "AB", "{IX}"},
      {kAny, {0x30, 0x01}, "MOVE", "", "#{IX}+A5^16'1", "IX"},
      {kAny, {0x32, 0x61}, "MOVE", "", "#{SS}+A5^16'1", "SS"},
      {kAny, {0x00, 0x40}, "NEG", "", "[P]+16'40", ""},
      {0x203B, {0x0E, 0x40}, "JUMP", "", "[P]+16'40", ""},
      {0x203D, {0x7E, 0x12, 0x34}, "JUMP", "", "16^16'1234", ""},
      {0x2045, {0x6E, 0x84}, "JUMP", "", "{IX}", ""},
      {kAny, {0x9D, 0x40}, "CALL", "", "[P]+16'40", ""},
      {kAny, {0xBD, 0x20, 0x00}, "CALL", "", "16^16'2000", ""},
      {kAny, {0x4F}, "CLR", "", "A", ""},
      {kAny, {0x5A}, "DEC", "", "B", ""},
      {kAny, {0x1E, 0x89}, "EX", "", "A", "B"},
      {kAny, {0x1F, 0x12}, "MOVE", "", "IX", "IY"},
      {kAny, {0x1F, 0x8B}, "MOVE", "", "A", "P"},
      {kAny, {0x1E, 0x06}, "EX", "", "AB", "R_?"},
      {kAny, {0x36, 0x40}, "PUSHU", "", "SS", ""},
      {kAny, {0x34, 0x00}, "PUSHS", "", "", ""},
      {kAny, {0x34, 0x16}, "PUSHS", "", "IX|B|A", ""},
      {kAny, {0x35, 0x81}, "POPS", "", "PC|F", ""},
      {kAny, {0x1A, 0x50}, "IOFF", "", "", ""},
      {kAny, {0x1A, 0x10}, "SETI", "", "", ""},
      {kAny, {0x1C, 0xAF}, "ION", "", "", ""},
      {kAny, {0x1A, 0x03}, "OR", "", "#16'3", "F"},
      {kAny, {0x1A, 0x51}, "OR", "", "#16'51", "F"},
      {kAny, {0x1C, 0x00}, "AND", "", "#16'0", "F"},
      {kAny, {0x3C, 0xEF}, "ANDWAIT", "", "#16'EF", "F"},
      {kAny, {0x3D}, "MUL", "", "A", "B,AB"},
      {kAny, {0x3F}, "TRAP", "", "#1", ""},
      {kAny, {0x12}, "NOP", "", "", ""},
      {kAny, {0x13}, "WAIT", "", "", ""},
      {kAny, {0x19}, "DAA", "", "A", ""},
      {kAny, {0x1D}, "CONV", "", "B", "AB"},
      {kAny, {0x3A}, "ADD", "", "B", "IX"},
      {kAny, {0x39}, "RET", "", "", ""},
      {kAny, {0x3B}, "RETI", "", "", ""},
      {kAny, {0x3E}, ".8", "", "16'3E\t; >", ""},
      // Undefined low nibbles consume only their own byte.
      {kAny, {0x41}, ".8", "", "16'41\t; A", ""},
      {kAny, {0x01}, ".8", "", "16'1", ""},
      {kAny, {0x61}, ".8", "", "16'61\t; a", ""},
      {kAny, {0x71}, ".8", "", "16'71\t; q", ""},
      {kAny, {0x4E}, ".8", "", "16'4E\t; N", ""},
      {kAny, {0x5E}, ".8", "", "16'5E\t; ^", ""},
  };
  ExpectOnePassLines(examples);
}

TEST(DecoderExamples, PrefixPages) {
  // The prefix changes the register an opcode means: 0x83 is SUB on AB alone, COMP on AB after
  // 0x10 and COMP on US after 0x11. The prefix also counts in the instruction length, which enters
  // the printed displacement: at 0x4004 the branch is 4 bytes long with offset 0x100, so it shows
  // 16'0104 and the target 16'4108. An undefined pair is one line with both bytes as items.
  const std::vector<LineExample> examples = {
      {0x4000, {0x10, 0x21, 0xFF, 0xFC}, "JUMP", "NV", "R16^APC+16'0000 ; 16'4000", ""},
      {0x4004, {0x10, 0x2E, 0x01, 0x00}, "JUMP", "GT", "R16^APC+16'0104 ; 16'4108", ""},
      {kAny, {0x10, 0x3F}, "TRAP", "", "#2", ""},
      {kAny, {0x11, 0x3F}, "TRAP", "", "#3", ""},
      {kAny, {0x10, 0x83, 0x12, 0x34}, "COMP", "", "#16'1234", "AB"},
      {kAny, {0x10, 0x93, 0x40}, "COMP", "", "[P]+16'40", "AB"},
      {kAny, {0x10, 0x8C, 0x00, 0x01}, "COMP", "", "#16'1", "IY"},
      {kAny, {0x10, 0x8E, 0x12, 0x34}, "MOVE", "", "#I16^16'1234", "IY"},
      {kAny, {0x10, 0xAE, 0x9F, 0x20, 0x00}, "MOVE", "", "{16^16'2000}", "IY"},
      {0x4100, {0x10, 0xAE, 0x8C, 0x10}, "MOVE", "", "R8^APC+16'14", "IY"},
      {kAny, {0x10, 0x9F, 0x30}, "MOVE", "", "IY", "[P]+16'30"},
      {kAny, {0x10, 0xCE, 0x12, 0x34}, "MOVE", "", "#I16^16'1234", "SS"},
      {kAny, {0x10, 0xEE, 0xE4}, "MOVE", "", "{SS}", "SS"},
      {kAny, {0x10, 0xFF, 0x12, 0x34}, "MOVE", "", "SS", "16^16'1234"},
      {kAny, {0x11, 0x83, 0x12, 0x34}, "COMP", "", "#16'1234", "US"},
      {kAny, {0x11, 0xBC, 0x12, 0x34}, "COMP", "", "16^16'1234", "SS"},
      {kAny, {0x10, 0x20}, ".8", "", "16'10,16'20", ""},
      {kAny, {0x10, 0x8F}, ".8", "", "16'10,16'8F", ""},
      {kAny, {0x10, 0xCF}, ".8", "", "16'10,16'CF", ""},
      {kAny, {0x11, 0x86}, ".8", "", "16'11,16'86", ""},
  };
  ExpectOnePassLines(examples);
}

TEST(DecoderExamples, UndefinedPairReadsNoPostByte) {
  // 0xAE after 0x11 would take a post-byte on page 10; here 0x84 starts the next line.
  const std::vector<std::string> expected = {"\t.8\t16'11,16'AE", "\tAND\t#16'12,A"};
  // LineExample covers a single line only, so this two-line result is compared directly. The
  // second line being AND with 0x12 proves that the pair took exactly two bytes.
  EXPECT_EQ(OnePassLines(kAny, {0x11, 0xAE, 0x84, 0x12}, false), expected);
}

TEST(DecoderExamples, IndexedAndRelativeOperands) {
  // With bit 7 of the post-byte clear, the low five bits are a signed offset: 0x1F is -1, 0x10 is
  // -16 and 0x0F is +15. Bits 5 and 6 pick IX, IY, US or SS, and with bit 7 set, bit 4 adds the
  // outer braces of indirection. A direct 8-bit offset 0xF0 prints as minus 16'10, the indirect
  // one as plus 16'F0. Program-counter offsets are printed from the instruction's own address, so
  // its length is added: at 0x301A three bytes with offset -16 give -13, shown as 16'0D.
  const std::vector<LineExample> examples = {
      {kAny, {0xA6, 0x80}, "MOVE", "", "{IX+1+}", "A"},
      {kAny, {0xA6, 0x81}, "MOVE", "", "{IX+2+}", "A"},
      {kAny, {0xA6, 0x82}, "MOVE", "", "{-1-IX}", "A"},
      {kAny, {0xA6, 0xE3}, "MOVE", "", "{-2-SS}", "A"},
      {kAny, {0xA6, 0xC0}, "MOVE", "", "{US+1+}", "A"},
      {kAny, {0xA6, 0xA4}, "MOVE", "", "{IY}", "A"},
      {kAny, {0xA6, 0x85}, "MOVE", "", "{IX}+{B}", "A"},
      {kAny, {0xA6, 0xC6}, "MOVE", "", "{US}+{A}", "A"},
      {kAny, {0xA6, 0x8B}, "MOVE", "", "{IX}+{AB}", "A"},
      {kAny, {0xA6, 0x88, 0xF0}, "MOVE", "", "{IX}-A8^16'10", "A"},
      {kAny, {0xA6, 0x88, 0x12}, "MOVE", "", "{IX}+A8^16'12", "A"},
      {kAny, {0xA6, 0x89, 0x12, 0x34}, "MOVE", "", "{IX}+16^16'1234", "A"},
      {kAny, {0xA6, 0x1F}, "MOVE", "", "{IX}-A5^16'1", "A"},
      {kAny, {0xA6, 0x10}, "MOVE", "", "{IX}-A5^16'10", "A"},
      {kAny, {0xA6, 0x0F}, "MOVE", "", "{IX}+A5^16'F", "A"},
      {kAny, {0xA6, 0x91}, "MOVE", "", "{{IX+2+}}", "A"},
      {kAny, {0xA6, 0x93}, "MOVE", "", "{{-2-IX}}", "A"},
      {kAny, {0xA6, 0x94}, "MOVE", "", "{{IX}}", "A"},
      {kAny, {0xA6, 0xD5}, "MOVE", "", "{{US}+{B}}", "A"},
      {kAny, {0xA6, 0x98, 0xF0}, "MOVE", "", "{{IX}+A8^16'F0}", "A"},
      {kAny, {0xA6, 0xF9, 0xFF, 0xFF}, "MOVE", "", "{{SS}+16^16'FFFF}", "A"},
      {kAny, {0xA6, 0xFB}, "MOVE", "", "{{SS}+{AB}}", "A"},
      {kAny, {0xA6, 0x87}, "MOVE", "", "{IX}+?", "A"},
      {kAny, {0xA6, 0x97}, "MOVE", "", "{{IX}+?}", "A"},
      {kAny, {0xAD, 0x9F, 0x20, 0x00}, "CALL", "", "{16^16'2000}", ""},
      {0x3010, {0x30, 0x8C, 0x05}, "MOVE", "", "#R8^APC+16'08", "IX"},
      {0x3013, {0x30, 0x8D, 0xFF, 0xF0}, "MOVE", "", "#R16^APC-16'000C", "IX"},
      {0x3017, {0xA6, 0x9C, 0x10}, "MOVE", "", "{R8^APC+16'13}", "A"},
      {0x301A, {0xA6, 0x8C, 0xF0}, "MOVE", "", "R8^APC-16'0D", "A"},
      {0x301D, {0xEC, 0x8D, 0x01, 0x00}, "MOVE", "", "R16^APC+16'0104", "AB"},
      {0x300C, {0x6E, 0x9D, 0x00, 0x10}, "JUMP", "", "{R16^APC+16'0014}", ""},
      // The register bits of a program-counter-relative post-byte play no part.
      {0x301A, {0xA6, 0xAC, 0xF0}, "MOVE", "", "R8^APC-16'0D", "A"},
      {0x301A, {0xA6, 0xCC, 0xF0}, "MOVE", "", "R8^APC-16'0D", "A"},
      {0x301A, {0xA6, 0xEC, 0xF0}, "MOVE", "", "R8^APC-16'0D", "A"},
  };
  ExpectOnePassLines(examples);
}

TEST(DecoderExamples, BranchesAndUndefinedOpcodes) {
  // The displacement shown is the encoded one plus the instruction length, and the target is the
  // address plus that sum. At 0x1002, 0x80 means -128, plus 2 is -126: minus 16'7E, target 16'F84.
  // Targets wrap at 16 bits: 0xFFF0 + 3 + 0x20 becomes 16'13, and 0x10 + 3 - 0x20 becomes 16'FFF3.
  // Short forms print two displacement digits and long forms four, while the target has no leading
  // zeros.
  const std::vector<LineExample> examples = {
      {0x1000, {0x20, 0xFE}, "JUMP", "", "R8^APC+16'00 ; 16'1000", ""},
      {0x1002, {0x26, 0x80}, "JUMP", "NE", "R8^APC-16'7E ; 16'F84", ""},
      {0x1004, {0x26, 0x7F}, "JUMP", "NE", "R8^APC+16'81 ; 16'1085", ""},
      {0x1006, {0x8D, 0x00}, "CALL", "", "R8^APC+16'02 ; 16'1008", ""},
      {0x1022, {0x16, 0xFF, 0xFD}, "JUMP", "", "R16^APC+16'0000 ; 16'1022", ""},
      {0x1025, {0x17, 0x00, 0x0A}, "CALL", "", "R16^APC+16'000D ; 16'1032", ""},
      {0x1028, {0x10, 0x27, 0xFF, 0xF0}, "JUMP", "EQ", "R16^APC-16'000C ; 16'101C", ""},
      // Long displacements that wrap past 0xFFFF and below 0.
      {0xFFF0, {0x16, 0x00, 0x20}, "JUMP", "", "R16^APC+16'0023 ; 16'13", ""},
      {0x0010, {0x16, 0xFF, 0xE0}, "JUMP", "", "R16^APC-16'001D ; 16'FFF3", ""},
      {kAny, {0x41}, ".8", "", "16'41\t; A", ""},
      {kAny, {0x01}, ".8", "", "16'1", ""},
      {kAny, {0x87}, ".8", "", "16'87", ""},
      {kAny, {0x10, 0x20}, ".8", "", "16'10,16'20", ""},
      {kAny, {0x11, 0x87}, ".8", "", "16'11,16'87", ""},
      // Two printable bytes: still no character comment.
      {kAny, {0x11, 0x41}, ".8", "", "16'11,16'41", ""},
  };
  ExpectOnePassLines(examples);
}

// "Disassemble all": the recorded symbols seen through their names in the
// code and through the definitions they bring.
struct SymbolExample {
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> code;  // pass-2 lines, label lines included
  std::vector<std::string> offsets;
  std::vector<std::string> immediates;
  // A .LOC line and the reservation after it. The reserved size follows the access: storing A
  // gives .BLK.8, storing IX gives .BLK.16, and a pointer fetched for an indirect operand also
  // takes 16 bits.
  std::vector<std::string> data;
  // Code addresses beyond the image. One that falls on an instruction inside it becomes a label
  // line in the code instead, like A_4000.
  std::vector<std::string> outside;
};

// The blank separators are present even when a group has no entries, so an example without symbols
// still expects seven empty lines. The order offsets, immediates, data, outside is part of the
// expected text.
std::vector<std::string> ExpectedDefinitions(const SymbolExample& e) {
  std::vector<std::string> lines = {"", ""};
  lines.insert(lines.end(), e.offsets.begin(), e.offsets.end());
  lines.push_back("");
  lines.insert(lines.end(), e.immediates.begin(), e.immediates.end());
  lines.insert(lines.end(), {"", "", ""});
  lines.insert(lines.end(), e.data.begin(), e.data.end());
  lines.push_back("");
  lines.insert(lines.end(), e.outside.begin(), e.outside.end());
  return lines;
}

TEST(DecoderExamples, SymbolsInDisassembleAllMode) {
  // Every name carries the hexadecimal value it stands for, with a prefix for its group: O_, I_,
  // V_ or A_. For a negative offset the symbol holds the magnitude, so -16 appears as minus O_10.
  // Program-counter-relative operands are named by their target: 0x3017 + 3 + 0x10 gives V_302A.
  // Forms that hold no address or constant in their text, such as {IX}, IOFF or an uncovered
  // post-byte, must define nothing.
  const std::vector<SymbolExample> examples = {
      {kAny, {0x86, 0x41}, {"\tMOVE\t#I_41,A"}, {}, {"I_41\t=\t16'41"}, {}, {}},
      {kAny, {0xCC, 0x12, 0x34}, {"\tMOVE\t#I16^I_1234,AB"}, {}, {"I_1234\t=\t16'1234"}, {}, {}},
      {kAny, {0x1A, 0x03}, {"\tOR\t#I_3,F"}, {}, {"I_3\t=\t16'3"}, {}, {}},
      {kAny, {0x1A, 0x50}, {"\tIOFF"}, {}, {}, {}, {}},
      {kAny, {0xB7, 0x12, 0x34}, {"\tMOVE\tA,16^V_1234"}, {}, {}, {"\t.LOC\t16'1234", "V_1234:\t.BLK.8\t1"}, {}},
      {kAny, {0xBF, 0x12, 0x34}, {"\tMOVE\tIX,16^V_1234"}, {}, {}, {"\t.LOC\t16'1234", "V_1234:\t.BLK.16\t1"}, {}},
      {kAny, {0xDC, 0x40}, {"\tMOVE\t[P]+V_40,AB"}, {}, {}, {"\t.LOC\t16'40", "V_40:\t.BLK.16\t1"}, {}},
      {kAny, {0x10, 0x9F, 0x30}, {"\tMOVE\tIY,[P]+V_30"}, {}, {}, {"\t.LOC\t16'30", "V_30:\t.BLK.16\t1"}, {}},
      {0x203B, {0x0E, 0x40}, {"\tJUMP\t[P]+A_40"}, {}, {}, {}, {"\t.LOC\t16'40", "A_40:"}},
      {kAny, {0x9D, 0x40}, {"\tCALL\t[P]+A_40"}, {}, {}, {}, {"\t.LOC\t16'40", "A_40:"}},
      {0x2045, {0x6E, 0x84}, {"\tJUMP\t{IX}"}, {}, {}, {}, {}},
      {kAny, {0xBD, 0x20, 0x00}, {"\tCALL\t16^A_2000"}, {}, {}, {}, {"\t.LOC\t16'2000", "A_2000:"}},
      {kAny, {0xAD, 0x9F, 0x20, 0x00}, {"\tCALL\t{16^V_2000}"}, {}, {}, {"\t.LOC\t16'2000", "V_2000:\t.BLK.16\t1"}, {}},
      {kAny, {0xA6, 0x88, 0xF0}, {"\tMOVE\t{IX}-A8^O_10,A"}, {"O_10\t=\t16'10"}, {}, {}, {}},
      {kAny, {0xA6, 0x98, 0xF0}, {"\tMOVE\t{{IX}+A8^O_F0},A"}, {"O_F0\t=\t16'F0"}, {}, {}, {}},
      {kAny, {0xA6, 0xF9, 0xFF, 0xFF}, {"\tMOVE\t{{SS}+16^O_FFFF},A"}, {"O_FFFF\t=\t16'FFFF"}, {}, {}, {}},
      {kAny, {0xA6, 0x1F}, {"\tMOVE\t{IX}-A5^O_1,A"}, {"O_1\t=\t16'1"}, {}, {}, {}},
      {kAny, {0xA6, 0x97}, {"\tMOVE\t{{IX}+?},A"}, {}, {}, {}, {}},
      {0x3010, {0x30, 0x8C, 0x05}, {"\tMOVE\t#R8^V_3018,IX"}, {}, {}, {"\t.LOC\t16'3018", "V_3018:\t.BLK.8\t1"}, {}},
      {0x3017, {0xA6, 0x9C, 0x10}, {"\tMOVE\t{R8^V_302A},A"}, {}, {}, {"\t.LOC\t16'302A", "V_302A:\t.BLK.16\t1"}, {}},
      {0x300C, {0x6E, 0x9D, 0x00, 0x10}, {"\tJUMP\t{R16^A_3020}"}, {}, {}, {}, {"\t.LOC\t16'3020", "A_3020:"}},
      {0x4100,
       {0x10, 0xAE, 0x8C, 0x10},
       {"\tMOVE\tR8^V_4114,IY"},
       {},
       {},
       {"\t.LOC\t16'4114", "V_4114:\t.BLK.16\t1"},
       {}},
      {0x4000, {0x10, 0x21, 0xFF, 0xFC}, {"A_4000:", "\tJUMP,NV\tR16^A_4000"}, {}, {}, {}, {}},
      {0x1002, {0x26, 0x80}, {"\tJUMP,NE\tR8^A_F84"}, {}, {}, {}, {"\t.LOC\t16'F84", "A_F84:"}},
  };
  for (const SymbolExample& e : examples) {
    SCOPED_TRACE(Hex(e.address, 4) + ": " + HexBytes(e.bytes));
    // The two answers "N" after the address choose the "Disassemble all" mode.
    const std::vector<std::string> body =
        BodyLines(RunInMemory({"TEST/C:16'" + Hex(e.address, 4) + ",N,N"}, e.bytes).output);
    // Code and label lines are never empty: the first empty line opens the definitions.
    std::size_t definitions = 0;
    while (definitions < body.size() && !body[definitions].empty()) ++definitions;
    // The search for the end starts at the first blank line, so the definitions are everything
    // from there up to .END.
    std::size_t end = definitions;
    while (end < body.size() && body[end] != "\t.END") ++end;
    // Without .END the index would equal the size and the slice below would take in the rest of
    // the output. Being fatal, this check also ends the test, so later examples are not run.
    ASSERT_LT(end, body.size());
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(definitions)), e.code);
    // Lines from .END onward are left out of the comparison.
    EXPECT_EQ(std::vector<std::string>(body.begin() + static_cast<std::ptrdiff_t>(definitions),
                                       body.begin() + static_cast<std::ptrdiff_t>(end)),
              ExpectedDefinitions(e));
  }
}

}  // namespace
}  // namespace vorndis

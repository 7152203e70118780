// Every instruction and operand form both ways: the text assembles to the
// bytes, and the bytes disassemble (one pass) to the text.
#include <gtest/gtest.h>

#include <cstdio>

#include "assembler_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::Disassemble;
using testing::ExpectRoundTrip;
using testing::Mode;

// Holds the assembler and the disassembler to one table of instruction forms and to a generated
// image of opcodes and post-bytes. One test assembles each row's text at its address and compares
// the bytes; another disassembles the bytes at that address and compares the first line of the
// body. A row must therefore be exactly what the disassembler writes, and its bytes the encoding
// that the assembler picks for that text. The last test sends the generated image through
// ExpectRoundTrip in two modes, as plain text and as a listing.
struct FormCase {
  // Matters to the rows with APC, whose comment names the target. It is 16 bits wide and targets
  // wrap with it: 20 02 at 16'FFFE leads to 16'FFFE + 2 + 2, written as 16'2.
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
  // Compared as a whole, so the leading TAB, the spacing and any comment after the semicolon
  // count. It has no line end; the assembling test adds one.
  const char* line;
};

// A distance after APC counts from the first byte of the instruction, while the encoded
// displacement counts from its end. So 30 8C 05, three bytes long, reads APC+16'08, and 26 80 at
// 16'1002 is 2 - 128 = -126, written APC-16'7E with the target 16'F84. A new row has to allow for
// the length of the instruction, including a 10 or 11 prefix.
const std::vector<FormCase>& FormCases() {
  // Signs are written differently in the direct and indirect indexed forms. The offset byte F0
  // gives {IX}-A8^16'10 in the direct form, but {{IX}+A8^16'F0} in the indirect one, where the raw
  // byte stays. The five-bit offsets lie in the post-byte itself: 1F is -1, 10 is -16 and 0F is
  // +15.
  static const std::vector<FormCase> cases = {
      // Immediate, direct and extended operands.
      {0x3000, {0x86, 0x41}, "\tMOVE\t#16'41,A"},
      {0x3000, {0xCC, 0x12, 0x34}, "\tMOVE\t#I16^16'1234,AB"},
      {0x3000, {0xC3, 0xFF, 0xFF}, "\tADD\t#16'FFFF,AB"},
      {0x3000, {0x81, 0x20}, "\tCOMP\t#16'20,A"},
      {0x3000, {0xC5, 0x01}, "\tTEST\t#16'1,B"},
      {0x3000, {0xB7, 0x12, 0x34}, "\tMOVE\tA,16^16'1234"},
      {0x3000, {0x97, 0x40}, "\tMOVE\tA,[P]+16'40"},
      {0x3000, {0xDC, 0x40}, "\tMOVE\t[P]+16'40,AB"},
      {0x3000, {0xBF, 0x12, 0x34}, "\tMOVE\tIX,16^16'1234"},
      {0x3000, {0x00, 0x40}, "\tNEG\t[P]+16'40"},
      {0x3000, {0x0E, 0x40}, "\tJUMP\t[P]+16'40"},
      {0x3000, {0x7E, 0x12, 0x34}, "\tJUMP\t16^16'1234"},
      {0x3000, {0x9D, 0x40}, "\tCALL\t[P]+16'40"},
      {0x3000, {0xBD, 0x20, 0x00}, "\tCALL\t16^16'2000"},
      // Registers, transfers, stacks and the instructions without operands.
      {0x3000, {0x4F}, "\tCLR\tA"},
      {0x3000, {0x5A}, "\tDEC\tB"},
      {0x3000, {0x1E, 0x89}, "\tEX\tA,B"},
      {0x3000, {0x1F, 0x12}, "\tMOVE\tIX,IY"},
      {0x3000, {0x1F, 0x8B}, "\tMOVE\tA,P"},
      {0x3000, {0x1F, 0x5A}, "\tMOVE\tPC,F"},
      {0x3000, {0x1E, 0x06}, "\tEX\tAB,R_?"},
      {0x3000, {0x36, 0x40}, "\tPUSHU\tSS"},
      {0x3000, {0x34, 0x00}, "\tPUSHS"},
      {0x3000, {0x34, 0x16}, "\tPUSHS\tIX|B|A"},
      {0x3000, {0x35, 0x81}, "\tPOPS\tPC|F"},
      {0x3000, {0x37, 0xFF}, "\tPOPU\tPC|SS|IY|IX|P|B|A|F"},
      {0x3000, {0x1A, 0x50}, "\tIOFF"},
      {0x3000, {0x1A, 0x10}, "\tSETI"},
      {0x3000, {0x1C, 0xAF}, "\tION"},
      {0x3000, {0x1C, 0xFE}, "\tCLRC"},
      {0x3000, {0x1A, 0x03}, "\tOR\t#16'3,F"},
      {0x3000, {0x1C, 0x00}, "\tAND\t#16'0,F"},
      {0x3000, {0x3C, 0xEF}, "\tANDWAIT\t#16'EF,F"},
      {0x3000, {0x3D}, "\tMUL\tA,B,AB"},
      {0x3000, {0x3F}, "\tTRAP\t#1"},
      {0x3000, {0x10, 0x3F}, "\tTRAP\t#2"},
      {0x3000, {0x11, 0x3F}, "\tTRAP\t#3"},
      {0x3000, {0x12}, "\tNOP"},
      {0x3000, {0x13}, "\tWAIT"},
      {0x3000, {0x19}, "\tDAA\tA"},
      {0x3000, {0x1D}, "\tCONV\tB,AB"},
      {0x3000, {0x3A}, "\tADD\tB,IX"},
      {0x3000, {0x39}, "\tRET"},
      {0x3000, {0x3B}, "\tRETI"},
      {0x3000, {0x3E}, "\t.8\t16'3E\t; >"},
      {0x3000, {0x10, 0x20}, "\t.8\t16'10,16'20"},
      // Indexed forms.
      {0x3000, {0xA6, 0x80}, "\tMOVE\t{IX+1+},A"},
      {0x3000, {0xA6, 0x81}, "\tMOVE\t{IX+2+},A"},
      {0x3000, {0xA6, 0x82}, "\tMOVE\t{-1-IX},A"},
      {0x3000, {0xA6, 0xE3}, "\tMOVE\t{-2-SS},A"},
      {0x3000, {0xA6, 0xC0}, "\tMOVE\t{US+1+},A"},
      {0x3000, {0xA6, 0xA4}, "\tMOVE\t{IY},A"},
      {0x3000, {0xA6, 0x85}, "\tMOVE\t{IX}+{B},A"},
      {0x3000, {0xA6, 0xC6}, "\tMOVE\t{US}+{A},A"},
      {0x3000, {0xA6, 0x8B}, "\tMOVE\t{IX}+{AB},A"},
      {0x3000, {0xA6, 0x88, 0xF0}, "\tMOVE\t{IX}-A8^16'10,A"},
      {0x3000, {0xA6, 0x88, 0x12}, "\tMOVE\t{IX}+A8^16'12,A"},
      {0x3000, {0xA6, 0x89, 0x12, 0x34}, "\tMOVE\t{IX}+16^16'1234,A"},
      {0x3000, {0xA6, 0x1F}, "\tMOVE\t{IX}-A5^16'1,A"},
      {0x3000, {0xA6, 0x10}, "\tMOVE\t{IX}-A5^16'10,A"},
      {0x3000, {0xA6, 0x0F}, "\tMOVE\t{IX}+A5^16'F,A"},
      {0x3000, {0xA6, 0x91}, "\tMOVE\t{{IX+2+}},A"},
      {0x3000, {0xA6, 0x93}, "\tMOVE\t{{-2-IX}},A"},
      {0x3000, {0xA6, 0x94}, "\tMOVE\t{{IX}},A"},
      {0x3000, {0xA6, 0xD5}, "\tMOVE\t{{US}+{B}},A"},
      {0x3000, {0xA6, 0x96}, "\tMOVE\t{{IX}+{A}},A"},
      {0x3000, {0xA6, 0x98, 0xF0}, "\tMOVE\t{{IX}+A8^16'F0},A"},
      {0x3000, {0xA6, 0xF9, 0xFF, 0xFF}, "\tMOVE\t{{SS}+16^16'FFFF},A"},
      {0x3000, {0xA6, 0xFB}, "\tMOVE\t{{SS}+{AB}},A"},
      {0x3000, {0xA6, 0x87}, "\tMOVE\t{IX}+?,A"},
      {0x3000, {0xA6, 0x90}, "\tMOVE\t{{IX}+?},A"},
      {0x3000, {0xAD, 0x9F, 0x20, 0x00}, "\tCALL\t{16^16'2000}"},
      {0x3000, {0x6E, 0x84}, "\tJUMP\t{IX}"},
      {0x3000, {0xED, 0x84}, "\tMOVE\tAB,{IX}"},
      {0x3000, {0x30, 0x01}, "\tMOVE\t#{IX}+A5^16'1,IX"},
      {0x3000, {0x32, 0x61}, "\tMOVE\t#{SS}+A5^16'1,SS"},
      // Program-counter relative operands, distances from the instruction.
      {0x3010, {0x30, 0x8C, 0x05}, "\tMOVE\t#R8^APC+16'08,IX"},
      {0x3013, {0x30, 0x8D, 0xFF, 0xF0}, "\tMOVE\t#R16^APC-16'000C,IX"},
      {0x3017, {0xA6, 0x9C, 0x10}, "\tMOVE\t{R8^APC+16'13},A"},
      {0x301A, {0xA6, 0x8C, 0xF0}, "\tMOVE\tR8^APC-16'0D,A"},
      {0x301D, {0xEC, 0x8D, 0x01, 0x00}, "\tMOVE\tR16^APC+16'0104,AB"},
      {0x300C, {0x6E, 0x9D, 0x00, 0x10}, "\tJUMP\t{R16^APC+16'0014}"},
      {0x3000, {0x6E, 0x8C, 0x05}, "\tJUMP\tR8^APC+16'08"},
      {0x3000, {0xAD, 0x8D, 0x00, 0x05}, "\tCALL\tR16^APC+16'0009"},
      // Branches: the distance from the instruction and the target after it.
      {0x1000, {0x20, 0xFE}, "\tJUMP\tR8^APC+16'00 ; 16'1000"},
      {0x1002, {0x26, 0x80}, "\tJUMP,NE\tR8^APC-16'7E ; 16'F84"},
      {0x1004, {0x26, 0x7F}, "\tJUMP,NE\tR8^APC+16'81 ; 16'1085"},
      {0x1006, {0x8D, 0x00}, "\tCALL\tR8^APC+16'02 ; 16'1008"},
      {0x1022, {0x16, 0xFF, 0xFD}, "\tJUMP\tR16^APC+16'0000 ; 16'1022"},
      {0x1025, {0x17, 0x00, 0x0A}, "\tCALL\tR16^APC+16'000D ; 16'1032"},
      {0x1028, {0x10, 0x27, 0xFF, 0xF0}, "\tJUMP,EQ\tR16^APC-16'000C ; 16'101C"},
      {0x4000, {0x10, 0x21, 0xFF, 0xFC}, "\tJUMP,NV\tR16^APC+16'0000 ; 16'4000"},
      {0x4004, {0x10, 0x2E, 0x01, 0x00}, "\tJUMP,GT\tR16^APC+16'0104 ; 16'4108"},
      {0xFFFE, {0x20, 0x02}, "\tJUMP\tR8^APC+16'04 ; 16'2"},
      // Pages 10 and 11.
      {0x3000, {0x10, 0x83, 0x12, 0x34}, "\tCOMP\t#16'1234,AB"},
      {0x3000, {0x10, 0x93, 0x40}, "\tCOMP\t[P]+16'40,AB"},
      {0x3000, {0x10, 0x8C, 0x00, 0x01}, "\tCOMP\t#16'1,IY"},
      {0x3000, {0x10, 0x8E, 0x12, 0x34}, "\tMOVE\t#I16^16'1234,IY"},
      {0x3000, {0x10, 0xAE, 0x9F, 0x20, 0x00}, "\tMOVE\t{16^16'2000},IY"},
      {0x4100, {0x10, 0xAE, 0x8C, 0x10}, "\tMOVE\tR8^APC+16'14,IY"},
      {0x3000, {0x10, 0x9F, 0x30}, "\tMOVE\tIY,[P]+16'30"},
      {0x3000, {0x10, 0xCE, 0x12, 0x34}, "\tMOVE\t#I16^16'1234,SS"},
      {0x3000, {0x10, 0xEE, 0xE4}, "\tMOVE\t{SS},SS"},
      {0x3000, {0x10, 0xFF, 0x12, 0x34}, "\tMOVE\tSS,16^16'1234"},
      {0x3000, {0x11, 0x83, 0x12, 0x34}, "\tCOMP\t#16'1234,US"},
      {0x3000, {0x11, 0xBC, 0x12, 0x34}, "\tCOMP\t16^16'1234,SS"},
  };
  return cases;
}

// Gives upper-case digits without padding or the 16' prefix, which the caller writes. A 16-bit
// value needs at most four digits and the terminator, so the buffer of eight is large enough.
std::string Hex(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", unsigned{value});
  return text;
}

TEST(AssemblerForms, EachTextGivesItsBytes) {
  for (const FormCase& form : FormCases()) {
    SCOPED_TRACE(form.line);
    // The .LOC line in front puts the instruction at the row's address, without which the bytes of
    // a branch to a fixed target would come out differently.
    const AssembledImage image = Assemble("\t.LOC\t16'" + Hex(form.address) + "\n" + form.line + "\n", "TEST.ASM");
    EXPECT_EQ(image.origin, form.address);
    EXPECT_EQ(image.bytes, form.bytes);
  }
}

TEST(AssemblerForms, EachBytesGiveTheirText) {
  for (const FormCase& form : FormCases()) {
    SCOPED_TRACE(form.line);
    const std::vector<std::string> lines = BodyLines(Disassemble(form.bytes, form.address, Mode::onePass, false));
    // front() on an empty vector is undefined, so this check has to come first. Being an ASSERT,
    // it ends the test at that row.
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared; lines that may follow it are ignored.
    EXPECT_EQ(lines.front(), form.line);
  }
}

// Every opcode of the three pages, and every post-byte behind the opcodes
// that take one, in the modes that decode every byte as code. NOPs after
// each instruction bring the decoding back in step.
std::vector<std::uint8_t> EveryFormImage() {
  // The image grows to 256 * 26 + 512 * 8 + 256 * 8 = 12800 bytes. Loaded at 16'2000 it ends
  // before 16'5200, so its own addresses don't wrap.
  std::vector<std::uint8_t> image;
  const auto add = [&](std::initializer_list<std::uint8_t> bytes) {
    image.insert(image.end(), bytes);
    // An instruction may use some of these NOPs as operand bytes. 10 AE 9F F1 lacks the low byte
    // of its address and takes the first 12, which leaves three to decode as NOPs before the next
    // group.
    image.insert(image.end(), {0x12, 0x12, 0x12, 0x12});
  };
  for (int op = 0; op < 256; ++op) {
    // Behind an opcode that takes a post-byte, 89 stands for a 16-bit offset from IX, and AB CD
    // fills it. Other opcodes use fewer of these bytes, and the rest decode as instructions of
    // their own.
    add({static_cast<std::uint8_t>(op), 0x89, 0xAB, 0xCD});
    add({0x10, static_cast<std::uint8_t>(op), 0x89, 0xAB, 0xCD});
    add({0x11, static_cast<std::uint8_t>(op), 0x89, 0xAB, 0xCD});
  }
  // A6 is a MOVE into A and AD a CALL, so each post-byte is tried both for a data operand and for
  // a call target.
  for (const std::uint8_t op : {0xA6, 0xAD}) {
    for (int postByte = 0; postByte < 256; ++postByte) add({op, static_cast<std::uint8_t>(postByte), 0x81, 0x42});
  }
  // The prefix makes the instruction one byte longer, which shifts the distances from APC:
  // displacement 10 behind post-byte 8C gives 16'13 after A6, but 16'14 after 10 AE.
  for (int postByte = 0; postByte < 256; ++postByte) add({0x10, 0xAE, static_cast<std::uint8_t>(postByte), 0xF1});
  return image;
}

TEST(AssemblerForms, EveryOpcodeAndPostByteRoundTrips) {
  const std::vector<std::uint8_t> image = EveryFormImage();
  for (const bool listing : {false, true}) {
    ExpectRoundTrip(image, 0x2000, Mode::onePass, listing);
    // Mode::all gets the image as WithoutUnsureLengths returns it for the same start address,
    // while Mode::onePass takes it as built. Both calls must use the address that the round trip
    // uses.
    ExpectRoundTrip(testing::WithoutUnsureLengths(image, 0x2000), 0x2000, Mode::all, listing);
  }
}

}  // namespace
}  // namespace vorndis

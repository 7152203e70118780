// Hexadecimal text and the layout of output lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "control/hex_text.h"
#include "passes/output_line.h"
#include "vorndis/memory_platform.h"

namespace vorndis {
namespace {

// The size of the form picks the width, 2 for the word and 1 for its low byte; the sign picks the
// padding, positive with leading zeros and negative without. Only leading zeros go, so 0A05 in
// form -2 gives A05, and zero still gives one digit.
TEST(HexText, Forms) {
  struct Case {
    std::uint16_t value;
    int form;
    const char* digits;
  };
  const Case cases[] = {
      {0x00A5, 2, "00A5"}, {0x0000, 2, "0000"}, {0x1234, 2, "1234"}, {0x00A5, 1, "A5"}, {0x0000, 1, "00"},
      {0x1234, 1, "34"},   {0x00A5, -2, "A5"},  {0x0000, -2, "0"},   {0x1234, -2, "1234"}, {0x00A5, -1, "A5"},
      {0x0000, -1, "0"},   {0x1234, -1, "34"},  {0xFFFF, 2, "FFFF"}, {0x0100, -2, "100"}, {0x0A05, -2, "A05"},
      {0x1000, -2, "1000"}, {0x0005, -1, "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHex(c.value, c.form), c.digits) << c.value << " " << c.form;
  std::string text;
  AppendHexByte(text, 0x0A);
  EXPECT_EQ(text, "0A");
}

// Every value in every form against digits printed by the C library.
TEST(HexText, DigitsOfEveryValue) {
  // The counter is wider than 16 bits, because a 16-bit one would wrap from FFFF to 0 and never
  // end the loop.
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    for (const int form : {2, 1, -2, -1}) {
      char expected[8];
      const unsigned shown = (form == 1 || form == -1) ? value & 0xFF : value;
      std::snprintf(expected, sizeof expected, form > 0 ? (form == 2 ? "%04X" : "%02X") : "%X", shown);
      // Four characters hold the longest form, with no room for a terminating zero.
      char buffer[4];
      ASSERT_EQ(HexDigits(buffer, static_cast<std::uint16_t>(value), form), expected) << value << " " << form;
    }
  }
}

// Appending texts of every length up to 20, of each kind, to texts of every
// length up to the capacity gives what a std::string cut to the capacity
// gives; the block copies write only behind the text.
TEST(FixedTextCopies, AppendsOfEveryLength) {
  // Must be at least as long as NameText::kCapacity, or substr would return pieces shorter than
  // the length under test.
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t before = 0; before <= FieldText::kCapacity; ++before) {
    for (std::size_t length = 0; length <= NameText::kCapacity; ++length) {
      const std::string prefix(before, '.');
      const std::string piece = source.substr(0, length);
      std::string expected = prefix + piece;
      // The minimum keeps resize from padding a short text with zeros; only the part past the
      // capacity is cut.
      expected.resize(std::min(expected.size(), FieldText::kCapacity));

      FieldText byView(prefix);
      byView += std::string_view(piece);
      EXPECT_EQ(byView.view(), expected) << before << " " << length;

      FieldText byBlock(prefix);
      byBlock += NameText(piece);
      EXPECT_EQ(byBlock.view(), expected) << before << " " << length;

      // ShortText is tried only with pieces of up to eight characters.
      if (length <= 8) {
        FieldText byShortText(prefix);
        byShortText += ShortText(piece.c_str());
        EXPECT_EQ(byShortText.view(), expected) << before << " " << length;
      }
      FieldText copy;
      copy = byBlock;
      EXPECT_EQ(copy.view(), expected);
    }
  }
}

// The same fields laid out twice: plain is the line without listing columns, listed the line with
// address and bytes in front.
struct LineCase {
  LineFields fields;
  std::vector<std::uint8_t> bytes;
  std::uint16_t address;
  const char* plain;
  const char* listed;
};

// An empty first operand drops its tab, so MOVE with only A gives MOVE,A. In a listing, two bytes
// are followed by three tabs, four by two and eight by one, counting the line's own tab; with tab
// stops of eight the text then starts in one column.
TEST(OutputLine, FieldsAndListingColumns) {
  const LineCase cases[] = {
      {{"MOVE", "", "#I_12", "A"}, {0x86, 0x12}, 0x1000, "\tMOVE\t#I_12,A", "1000\t8612\t\t\tMOVE\t#I_12,A"},
      {{"JUMP", "EQ", "R8^A_1034", ""}, {0x27, 0x32}, 0x1000, "\tJUMP,EQ\tR8^A_1034",
       "1000\t2732\t\t\tJUMP,EQ\tR8^A_1034"},
      {{".8", "", "16'41\t; A", ""}, {0x41}, 0x2000, "\t.8\t16'41\t; A", "2000\t41\t\t\t.8\t16'41\t; A"},
      {{"RET", "", "", ""}, {0x39}, 0x00FF, "\tRET", "00FF\t39\t\t\tRET"},
      {{"JUMP", "NE", "", ""}, {0x05}, 0, "\tJUMP,NE", "0000\t05\t\t\tJUMP,NE"},
      {{"MOVE", "", "", "A"}, {0x10, 0xAE, 0x89, 0x12}, 0x1234, "\tMOVE,A", "1234\t10AE8912\t\tMOVE,A"},
      {{".8", "", "1", ""}, {1, 2, 3, 4, 5, 6, 7, 8}, 0xFFFF, "\t.8\t1", "FFFF\t0102030405060708\t.8\t1"},
  };
  for (const LineCase& c : cases) {
    MemoryConsole console;
    MemoryFileSystem files;
    RunState state(console, files);
    state.fields = c.fields;
    state.instructionAddress = c.address;
    state.byteCount = static_cast<int>(c.bytes.size());
    // Instruction bytes are stored from index 1, so element 0 is left alone.
    for (std::size_t i = 0; i < c.bytes.size(); ++i) state.instructionBytes[i + 1] = c.bytes[i];
    BuildOutputLine(state);
    EXPECT_EQ(state.lineBuffer, c.plain);
    // The second build starts from the same state and a filled lineBuffer, so it also shows that
    // the old line is replaced and the fields are left intact.
    state.listing = true;
    BuildOutputLine(state);
    EXPECT_EQ(state.lineBuffer, c.listed);
  }
}

}  // namespace
}  // namespace vorndis

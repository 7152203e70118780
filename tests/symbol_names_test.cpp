// Symbol names: a kind prefix and the hexadecimal value, or in one-pass mode
// the plain number; made directly and seen in the operands of whole runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run_support.h"
#include "symbols/symbols.h"
#include "vorndis/memory_platform.h"
#include "vorndis/run_state.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

// One direct call of MakeSymbolName: name is the whole text expected in symbolName, digits the
// bare hexadecimal part expected in hexText.
struct NameCase {
  SymbolKind kind;
  std::uint8_t refFlags;
  std::uint8_t size;
  std::uint16_t value;
  bool onePass;
  std::string name;
  std::string digits;
};

// Jump targets and flow breaks get A_, data accesses V_, offsets O_ and immediates I_. Size 8 cuts
// an offset to its low byte, so FFF0 gives O_F0, while an address read as a byte keeps all its
// digits: 1234 with size 8 stays V_1234.
TEST(SymbolNames, MadeFromKindFlagsSizeAndValue) {
  constexpr SymbolKind address = SymbolKind::addressKind;
  constexpr SymbolKind offset = SymbolKind::offsetKind;
  constexpr SymbolKind immediate = SymbolKind::immediateKind;
  const std::vector<NameCase> cases = {
      {address, jumpTarget, 16, 0xC012, false, "A_C012", "C012"},
      {address, jumpTarget, 16, 0x0040, false, "A_40", "40"},
      {address, flowBreak, 16, 0xE000, false, "A_E000", "E000"},
      {address, dataAccess, 8, 0x1234, false, "V_1234", "1234"},
      {address, dataAccess, 8, 0x0012, false, "V_12", "12"},
      {offset, kNoFlags, 5, 0x0010, false, "O_10", "10"},
      {offset, kNoFlags, 8, 0xFFF0, false, "O_F0", "F0"},
      {offset, kNoFlags, 16, 0xFFF0, false, "O_FFF0", "FFF0"},
      {offset, kNoFlags, 16, 0x00F0, false, "O_F0", "F0"},
      {immediate, kNoFlags, 8, 0x0000, false, "I_0", "0"},
      {immediate, kNoFlags, 16, 0x0100, false, "I_100", "100"},
      {address, jumpTarget, 16, 0x0000, false, "A_0", "0"},
      {offset, kNoFlags, 5, 0x0000, false, "O_0", "0"},
      {address, jumpTarget, 16, 0xC012, true, "16'C012", "C012"},
      {address, dataAccess, 8, 0x1234, true, "16'1234", "1234"},
      {immediate, kNoFlags, 8, 0x0005, true, "16'5", "5"},
      {offset, kNoFlags, 8, 0xFFF0, true, "16'F0", "F0"},
  };
  MemoryConsole console;
  MemoryFileSystem files;
  RunState state{console, files};
  for (const NameCase& c : cases) {
    SymbolEntry entry;
    entry.value = c.value;
    entry.size = c.size;
    entry.refFlags = c.refFlags;
    // MakeSymbolName takes only the kind as an argument and reads the rest from the state. The
    // entry lives for one round of the loop, so the pointer must be set again before each call.
    state.symbols.currentSymbol = &entry;
    state.onePass = c.onePass;
    MakeSymbolName(state, c.kind);
    EXPECT_EQ(state.symbolName, c.name);
    EXPECT_EQ(state.hexText, c.digits) << c.name;
  }
}

// The same instruction bytes with the operand text expected in each mode; only the symbol's name
// may differ between the two.
struct OperandCase {
  std::vector<std::uint8_t> bytes;
  std::string twoPass;
  std::string onePass;
};

// The first line of an image at 0x1000, so that every address below lies
// outside it and no label line comes first.
std::string FirstLine(const std::string& answers, const std::vector<std::uint8_t>& bytes) {
  // No output name is passed, so RunInMemory hands back the text of the output only when the run
  // made exactly one.
  const std::vector<std::string> body = BodyLines(RunInMemory({"TEST/C:16'1000," + answers}, bytes).output);
  // A run that gives no body lines yields an empty string, which fails the comparison instead of
  // reading past the end.
  return body.empty() ? std::string() : body.front();
}

// The sign of a short offset stands outside its name: post-byte 10 holds the five-bit offset -16
// and shows as -A5^O_10. The 16-bit offset FFF0 keeps its raw digits behind a plus sign instead.
TEST(SymbolNames, SeenInOperands) {
  const std::vector<OperandCase> cases = {
      {{0xBD, 0xC0, 0x12}, "\tCALL\t16^A_C012", "\tCALL\t16^16'C012"},
      {{0x9D, 0x40}, "\tCALL\t[P]+A_40", "\tCALL\t[P]+16'40"},
      {{0xBD, 0x00, 0x00}, "\tCALL\t16^A_0", "\tCALL\t16^16'0"},
      {{0xB6, 0x12, 0x34}, "\tMOVE\t16^V_1234,A", "\tMOVE\t16^16'1234,A"},
      {{0x96, 0x12}, "\tMOVE\t[P]+V_12,A", "\tMOVE\t[P]+16'12,A"},
      {{0xA6, 0x10}, "\tMOVE\t{IX}-A5^O_10,A", "\tMOVE\t{IX}-A5^16'10,A"},
      {{0xA6, 0x00}, "\tMOVE\t{IX}+A5^O_0,A", "\tMOVE\t{IX}+A5^16'0,A"},
      {{0xA6, 0x98, 0xF0}, "\tMOVE\t{{IX}+A8^O_F0},A", "\tMOVE\t{{IX}+A8^16'F0},A"},
      {{0xA6, 0x89, 0xFF, 0xF0}, "\tMOVE\t{IX}+16^O_FFF0,A", "\tMOVE\t{IX}+16^16'FFF0,A"},
      {{0x86, 0x00}, "\tMOVE\t#I_0,A", "\tMOVE\t#16'0,A"},
      {{0xCC, 0x01, 0x00}, "\tMOVE\t#I16^I_100,AB", "\tMOVE\t#I16^16'100,AB"},
      {{0x86, 0x05}, "\tMOVE\t#I_5,A", "\tMOVE\t#16'5,A"},
      // In one-pass mode the kind plays no part: equal digits, equal names.
      {{0x86, 0x40}, "\tMOVE\t#I_40,A", "\tMOVE\t#16'40,A"},
      {{0x96, 0x40}, "\tMOVE\t[P]+V_40,A", "\tMOVE\t[P]+16'40,A"},
      {{0xA6, 0x88, 0x40}, "\tMOVE\t{IX}+A8^O_40,A", "\tMOVE\t{IX}+A8^16'40,A"},
  };
  for (const OperandCase& c : cases) {
    // The answers choose the mode: N,N runs two passes and Y runs one.
    EXPECT_EQ(FirstLine("N,N", c.bytes), c.twoPass);
    EXPECT_EQ(FirstLine("Y", c.bytes), c.onePass);
  }
}

// A name drops the entry's size and high byte, so it cannot serve as a key: both entries print as
// O_F0, and each still gets its own definition line.
TEST(SymbolNames, DistinctOffsetsCanShareAName) {
  // 00F0 of size 16 and FFF0 of size 8 are two entries with one name.
  const auto result = RunInMemory({"TEST/C:16'1000,N,N"}, {0xA6, 0x89, 0x00, 0xF0, 0xA6, 0x98, 0xF0});
  const std::vector<std::string> body = BodyLines(result.output);
  // The checks below index up to body[5], so a shorter output must stop the test here.
  ASSERT_GE(body.size(), 6U);
  EXPECT_EQ(body[0], "\tMOVE\t{IX}+16^O_F0,A");
  EXPECT_EQ(body[1], "\tMOVE\t{{IX}+A8^O_F0},A");
  EXPECT_EQ(body[4], "O_F0\t=\t16'F0");
  EXPECT_EQ(body[5], "O_F0\t=\t16'F0");
}

}  // namespace
}  // namespace vorndis

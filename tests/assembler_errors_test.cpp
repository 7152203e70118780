// Each fault of a text, reported as FILE:LINE: message with the line it is on.
#include <gtest/gtest.h>

#include "vorndis/assembler.h"

namespace vorndis {
namespace {

// Checks that a faulty text makes Assemble throw an AssemblyError that names the right place and
// cause. Each row of the table pairs a text with the line, counted from 1, that the error must
// name and a fragment its message must hold; one loop assembles the rows under the name BAD.ASM.
// Two tests outside the table cover a location counter that grows too large and repeated
// definitions or bytes that agree and so must pass.
struct ErrorCase {
  const char* text;
  std::uint32_t line;
  const char* message;  // a part of it
};

TEST(AssemblerErrors, EachFaultWithItsLine) {
  const ErrorCase cases[] = {
      {"\t.LOC\t16'100\n\tFLY\tA\n", 2, "unknown mnemonic \"FLY\""},
      {"\tMOVE\tQ,A\n", 1, "unknown operand \"Q\""},
      {"\tMOVE\tA,B,C\n", 1, "unexpected \",C\" in the operand"},
      {"\tMOVE\tA\n", 1, "no form of MOVE takes \"A\""},
      {"\tNOP\n\tJUMP,XX\tR8^1\n", 2, "unknown condition \"XX\""},
      {"\tNOP\n\tMOVE\tA,16^NOWHERE\n", 2, "undefined name NOWHERE"},
      {"X\t=\tA\nA\t=\tB\nB\t=\tNOPE\n", 3, "undefined name NOPE"},
      {"X\t=\tA\nA\t=\tB\nB\t=\tC\nC\t=\tA\n", 2, "the definitions form a cycle: A = B = C = A"},
      {"L\t=\tL\n", 1, "the definitions form a cycle: L = L"},
      {"X\t=\t1\n\nX\t=\t2\n", 3, "X defined twice with different values: 16'2 here, 16'1 on line 1"},
      {"\t.LOC\t16'10\nL:\n\t.LOC\t16'20\nL:\n", 4, "L defined twice"},
      {"\t.LOC\t16'10\n\t.8\t1\n\t.LOC\t16'10\n\t.8\t2\n", 4,
       "placed twice with different values: 16'2 here, 16'1 by line 2"},
      {"\t.LOC\t16'10\n\tJUMP\tR8^16'200\n", 2, "out of reach of R8^"},
      {"\tMOVE\t#16'100,A\n", 1, "does not fit in a byte"},
      {"\tMOVE\t[P]+16'100,A\n", 1, "does not fit in a byte"},
      {"\tMOVE\t{IX}+A5^16'10,A\n", 1, "does not fit in A5^"},
      {"\tMOVE\t{{IX+1+}},A\n", 1, "no indirect variant"},
      {"\tPUSHS\tSS\n", 1, "PUSHS and POPS take"},
      {"\t.PROC\tM6800\n", 1, "is not M6809"},
      {"\t.LOC\t16'10000\n", 1, ".LOC takes an address"},
      {"\t.LOC\tLATER\nLATER\t=\t1\n", 1, "must be known where it stands"},
      {"\t.FILL.8\tN,0\nN\t=\t2\n", 1, "the count of .FILL.8 must be known"},
      {"\t.ASCII\t\"open\n", 1, "no closing"},
      {"\t.8\t1,,2\n", 1, "expected a name or a number"},
      {"\t.8\t16'1G\n", 1, "expected ','"},
      {"\t.8\t17'1\n", 1, "number base 17"},
      {"\t.BLOCK\t1\n", 1, "unknown directive"},
      {"\t.LOC\t16'1000\n1001\t12\t\t\tNOP\n", 2, "the address column says 16'1001, the line is at 16'1000"},
      {"\t.LOC\t16'1000\n1000\t13\t\t\tNOP\n", 2, "the byte column 13 is not what the line assembles to: 12"},
      {"\t.LOC\t16'1000\n1000\t8605\t\t\tMOVE\t#16'6,A\n", 2, "the byte column 8605"},
      {"\t.LOC\t16'1000\n1000\t86\t\t\tMOVE\t#16'6,A\n", 2, "the byte column 86 "},
      {"\t.LOC\t16'1000\n1000\tA688\t\t\tMOVE\t{IX}+?,A\n", 2, "the byte column A688"},
      {"\t.LOC\t16'1000\n1000\t0102\t\t\t.8\t1,3\n", 2, "the byte column 0102"},
      {"\t.LOC\t16'1000\n1000\t12\t\t\t.BLK.8\t1\n", 2, "places no bytes has a byte column"},
      {"\t.LOC\t16'1000\n1000\t12\t\t\tX\t=\t1\n", 2, "places no bytes has a byte column"},
  };
  for (const ErrorCase& error : cases) {
    SCOPED_TRACE(error.text);
    try {
      Assemble(error.text, "BAD.ASM");
      // Reached only when Assemble returns without throwing. ADD_FAILURE doesn't end the test, so
      // the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const AssemblyError& caught) {
      EXPECT_EQ(caught.lineNumber(), error.line);
      const std::string what = caught.what();
      EXPECT_EQ(what.rfind("BAD.ASM:" + std::to_string(error.line) + ": ", 0), 0U) << what;
      EXPECT_NE(what.find(error.message), std::string::npos) << what;
    }
  }
}

TEST(AssemblerErrors, ARunawayCounter) {
  std::string text = "\t.LOC\t16'FFFF\n";
  for (int i = 0; i < 200; ++i) text += "\t.BLK.16\t16'FFFF\n";
  try {
    Assemble(text, "BAD.ASM");
    ADD_FAILURE() << "no error";
  } catch (const AssemblyError& caught) {
    EXPECT_EQ(caught.lineNumber(), 129U);
    EXPECT_NE(std::string(caught.what()).find("runs past 16'FFFFFF"), std::string::npos) << caught.what();
  }
}

TEST(AssemblerErrors, SameValueTwiceIsNoFault) {
  // X is 1 in both notations, and the second .LOC moves back so that the same byte is placed again
  // with the same value. The result is one byte, not two; the table above has the same two shapes
  // with differing values, which are errors.
  const AssembledImage image =
      Assemble("X\t=\t1\nX\t=\t16'1\n\t.LOC\t16'10\n\t.8\tX\n\t.LOC\t16'10\n\t.8\t1\n", "OK.ASM");
  EXPECT_EQ(image.bytes, std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace vorndis

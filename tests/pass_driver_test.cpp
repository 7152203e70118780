/*
 * Runs whole disassemblies in memory and compares the console transcript and the output text
 * exactly. The /C entries answer the start address, the one-pass question and the area question in
 * that order, so 0,N,N gives a two-pass run and 0,Y a one-pass run. The long images repeat 0x12, a
 * one-byte NOP, so the line count equals the byte count.
 */
#include <gtest/gtest.h>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;
using testing::SplitLines;

const std::string kHelpLines =
    "Command line options:\r\n"
    "  /C:71,N,N,0,Y - command line entries: 71, N, N, 0, Y\r\n"
    "  name/L        - generate listing file name.LST (else name.ASM)\r\n"
    "  name/O        - other output file name.ASM\r\n";

// Returns what follows the help text, where the pass transcript begins. A missing help text is a
// non-fatal failure, since ASSERT needs a void function, and the whole console comes back so that
// the caller's comparison shows it.
std::string TranscriptAfterHelp(const std::string& console) {
  const std::size_t at = console.find(kHelpLines);
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? console : console.substr(at + kHelpLines.size());
}

TEST(PassDriver, OnePassTranscriptAndOutputAreExact) {
  // 250 one-byte instructions: two stars, no pass name, no closing lines.
  const auto result = RunInMemory({"TEST/C:16'1000,Y"}, std::vector<std::uint8_t>(250, 0x12));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(TranscriptAfterHelp(result.console), "\r\n**\r\nLines: 250\r\n");
  const std::vector<std::string> body = BodyLines(result.output);
  ASSERT_EQ(body.size(), 250U);
  EXPECT_EQ(body.front(), "\tNOP");
  // The final NOP and its CR LF are six characters, so nothing follows the code. The size check
  // above keeps the subtraction from wrapping.
  EXPECT_EQ(result.output.substr(result.output.size() - 6), "\tNOP\r\n");
}

// A star stands for a full hundred lines: 99 lines print none, 100 one and 250 two.
TEST(PassDriver, StarsEveryHundredLinesInBothPasses) {
  const std::pair<std::size_t, std::string> cases[] = {{99, ""}, {100, "*"}, {250, "**"}};
  for (const auto& [lines, stars] : cases) {
    const auto result = RunInMemory({"TEST/C:0,N,N"}, std::vector<std::uint8_t>(lines, 0x12));
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the expected text, built once per case
    EXPECT_EQ(TranscriptAfterHelp(result.console), "\r\n1st pass\r\n" + stars + "\r\n\r\n2nd pass\r\n" + stars +
                                                       "\r\nLines/Symbols: " + std::to_string(lines) + "/1\r\n");
  }
}

TEST(PassDriver, EmptyImageInDisassembleAllMode) {
  const auto result = RunInMemory({"TEST/C:16'2000,N,N"}, {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(TranscriptAfterHelp(result.console), "\r\n1st pass\r\n\r\n\r\n2nd pass\r\n\r\nLines/Symbols: 0/1\r\n");
  const std::vector<std::string> body = BodyLines(result.output);
  const std::vector<std::string> expected = {"", "", "", "", "", "", "", "\t.END", "Lines/Symbols: 0/1"};
  EXPECT_EQ(body, expected);
}

// Three tabs fill the place of the address and byte columns; the fourth before .END is its own.
TEST(PassDriver, ClosingLinesCarryTheListingIndent) {
  const auto result = RunInMemory({"TEST/L/C:0,N,N"}, {0x12});
  const std::vector<std::string> lines = SplitLines(result.output);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[lines.size() - 2], "\t\t\t\t.END");
  EXPECT_EQ(lines.back(), "\t\t\tLines/Symbols: 1/1");
}

// In 16 bits 70000 would wrap to 4464, and a signed counter would show 40000 as -25536.
TEST(PassDriver, CountsAboveSixteenBitsArePrintedTrue) {
  // 70000 one-byte lines: the counts would overflow a signed 16-bit counter.
  const auto result = RunInMemory({"TEST/C:0,N,N"}, std::vector<std::uint8_t>(70000, 0x12));
  EXPECT_NE(result.console.find("Lines/Symbols: 70000/1\r\n"), std::string::npos);
  const auto onePass = RunInMemory({"TEST/C:0,Y"}, std::vector<std::uint8_t>(40000, 0x12));
  EXPECT_NE(onePass.console.find("Lines: 40000\r\n"), std::string::npos);
}

// B6 takes a two-byte address but one byte is left: the operand becomes 0x1200, while the byte
// column shows just the two bytes present.
TEST(PassDriver, ImageEndingInsideAnInstructionReadsZerosForTheMissingBytes) {
  const auto result = RunInMemory({"TEST/L/C:16'FFFF,Y"}, {0x12, 0x12, 0xB6, 0x12});
  const std::vector<std::string> body = BodyLines(result.output);
  const std::vector<std::string> expected = {
      "FFFF\t12\t\t\tNOP",
      "0000\t12\t\t\tNOP",
      "0001\tB612\t\t\tMOVE\t16^16'1200,A",
  };
  EXPECT_EQ(body, expected);
}

// The offset 0xFD is -3, counted from 0x0002 behind the branch, which gives 0xFFFF.
TEST(PassDriver, AddressesWrapPastFFFF) {
  const auto result = RunInMemory({"TEST/C:16'FFFF,N,N"}, {0x12, 0x20, 0xFD});
  // The branch at 0x0000 goes back to 0xFFFF, the first line of the image.
  const std::vector<std::string> body = BodyLines(result.output);
  ASSERT_GE(body.size(), 4U);
  EXPECT_EQ(body[0], "A_FFFF:");
  EXPECT_EQ(body[1], "\tNOP");
  EXPECT_EQ(body[2], "\tJUMP\tR8^A_FFFF");
}

}  // namespace
}  // namespace vorndis

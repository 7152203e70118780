/*
 * Checks how a run gets its start address and mode from answers stored in the /C option and
 * answers typed at the console. Ask stops after the preparation and returns the settled state,
 * which suits the tests of single answers, while RunInMemory makes a whole run for the tests of
 * exact console and header text. The questions come in a fixed order, address, one-pass, then
 * areas, and answering yes to one-pass leaves out the third.
 */
#include <gtest/gtest.h>

#include "control/run_steps.h"
#include "run_support.h"

namespace vorndis {
namespace {

using testing::RunInMemory;
using testing::SplitLines;

// The start address and mode that a run settles on, read from its header
// and console.
struct Settled {
  std::uint16_t startAddress;
  bool onePass;
  bool disassembleAll;
};

// The stored part is glued to the file name, as in TEST/C:71,N,N, and has to be parsed before
// PrepareRun asks the questions. The empty TEST.BIN gives the run an image to find.
Settled Ask(const std::vector<std::string>& typed, const std::string& stored = "") {
  MemoryConsole console(typed);
  MemoryFileSystem files;
  files.AddImage("TEST.BIN", {});
  RunState state(console, files);
  ParseCommandLine(state, {"TEST" + stored});
  PrepareRun(state);
  return {state.startAddress, state.onePass, state.disassembleAll};
}

// Reading stops at the first character that is no digit of the base, so 12AB gives 12 and 0x100
// gives 0. Values keep their low 16 bits: 70000 - 65536 = 4464.
TEST(Questions, StartAddressAnswers) {
  const std::pair<std::string, std::uint16_t> cases[] = {
      {"", 0},         {"16'e000", 0xE000}, {"16'E000", 0xE000}, {"57344", 0xE000}, {"16'", 0},
      {"16'10000", 0}, {"70000", 4464},     {"12AB", 12},        {"0x100", 0},      {"$100", 0},
      {" 100", 0},     {"16'12g4", 0x12},   {"16'fFfF", 0xFFFF},
  };
  for (const auto& [answer, address] : cases) {
    EXPECT_EQ(Ask({answer, "Y"}).startAddress, address) << answer;
  }
}

// The first character decides, in either case, so Yellow is a yes and a y behind a space is a no.
TEST(Questions, YesNoAnswers) {
  for (const std::string yes : {"y", "Y", "yes", "Yellow"}) EXPECT_TRUE(Ask({"0", yes}).onePass) << yes;
  // A no leads on to the area question, which the extra empty answer serves.
  for (const std::string no : {"", "n", "No", " y"}) EXPECT_FALSE(Ask({"0", no, ""}).onePass) << no;
  const Settled areas = Ask({"0", "n", "y"});
  EXPECT_FALSE(areas.disassembleAll);
  EXPECT_TRUE(Ask({"0", "n", "n"}).disassembleAll);
  // One-pass mode implies disassembling everything, though the area question was not asked.
  EXPECT_TRUE(Ask({"0", "y"}).disassembleAll);
}

TEST(Questions, EndOfInputGivesTheDefaults) {
  const Settled settled = Ask({});
  EXPECT_EQ(settled.startAddress, 0);
  EXPECT_FALSE(settled.onePass);
  EXPECT_TRUE(settled.disassembleAll);
}

TEST(Questions, StoredAnswersAreTakenInOrderOfTheQuestions) {
  EXPECT_EQ(Ask({}, "/C:71,N,N").startAddress, 71);
  // An empty first entry asks the console; the second answers the one-pass question.
  const Settled mixed = Ask({"16'100"}, "/C:,Y");
  EXPECT_EQ(mixed.startAddress, 0x100);
  EXPECT_TRUE(mixed.onePass);
  // One stored answer: both questions go to the console.
  const Settled first = Ask({"N", "Y"}, "/C:71");
  // The typed N goes to the one-pass question and Y to the area question, which turns
  // disassembleAll off.
  EXPECT_EQ(first.startAddress, 71);
  EXPECT_FALSE(first.onePass);
  EXPECT_FALSE(first.disassembleAll);
}

// Stored answers appear in upper case, so e000,n,y shows as E000, N and Y. The comparison ends
// with the help text, before the pass output.
TEST(Questions, ConsoleTranscriptShowsStoredAnswersAfterThePrompts) {
  const auto result = RunInMemory({"MONITOR/C:16'e000,n,y"}, {}, "MONITOR.BIN");
  const std::vector<std::string> lines = SplitLines(result.console);
  const std::vector<std::string> expected = {
      "M6809 VORN DISASSEMBLER   1.0   3-II-1994",
      "Start address (decimal or 16'hexadecimal, 0=return): 16'E000",
      "Disassemble as debugger in one pass ? (Y/N=return) N",
      "Detect program and data areas ? (Y/N=return) Y",
      "Program area must be in the beginning.",
      "Command line options:",
      "  /C:71,N,N,0,Y - command line entries: 71, N, N, 0, Y",
      "  name/L        - generate listing file name.LST (else name.ASM)",
      "  name/O        - other output file name.ASM",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), expected);
}

// With no echo and no line end the prompts run together in the captured console. The .LOC line
// proves that the typed address was taken as hexadecimal.
TEST(Questions, TypedAnswersAreNotEchoedAndPromptsHaveNoLineEnd) {
  const auto result = RunInMemory({"TEST"}, {}, "TEST.BIN", "", {"16'10", "y"});
  const std::string expected =
      "M6809 VORN DISASSEMBLER   1.0   3-II-1994\r\n"
      "Start address (decimal or 16'hexadecimal, 0=return): "
      "Disassemble as debugger in one pass ? (Y/N=return) "
      "Disassemble in one pass. No symbol list. No addresses.";
  EXPECT_EQ(result.console.substr(0, expected.size()), expected);
  EXPECT_NE(result.output.find("\t.LOC\t16'10\r\n"), std::string::npos);
}

// An empty image in one pass leaves just the header. In a listing, lines with text gain three tabs
// and blank ones stay empty; the decimal 256 is written as 16'100.
TEST(Questions, HeaderLines) {
  const auto plain = RunInMemory({"TEST/C:0,Y"}, {});
  EXPECT_EQ(plain.output,
            "; M6809 VORN DISASSEMBLER   1.0   3-II-1994\r\n\r\n"
            "\t.TITLE\tTEST.ASM\r\n\t.PROC\tM6809\r\n\t.BASE\t10'10\r\n\r\n\t.LOC\t16'0\r\n\r\n");
  const auto listing = RunInMemory({"TEST/L/C:256,Y"}, {});
  EXPECT_EQ(listing.output,
            "\t\t\t; M6809 VORN DISASSEMBLER   1.0   3-II-1994\r\n\r\n"
            "\t\t\t\t.TITLE\tTEST.LST\r\n\t\t\t\t.PROC\tM6809\r\n\t\t\t\t.BASE\t10'10\r\n\r\n"
            "\t\t\t\t.LOC\t16'100\r\n\r\n");
}

}  // namespace
}  // namespace vorndis

// What vorn dis reports about a flow run: a warning for every hint without
// effect, --why ADDR, and the hints file of --suggest-hints read back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hints/hints_file.h"
#include "vorn_dis_support.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

using ReportRun = testing::DisRun;
using testing::Has;

// 1000 JSR 1010; 1003 NOP; 1004 BRA 1004; 1006 two undefined bytes; 1008 the
// word 1010; 100A NOPs; 1010 RTS; 1011 LDA #1, RTS (nothing calls it).
std::vector<std::uint8_t> SmallImage() {
  return {0xBD, 0x10, 0x10, 0x12, 0x20, 0xFE, 0x01, 0x01, 0x10, 0x10,
          0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x39, 0x86, 0x01, 0x39};
}

// 1000 BEQ 1006, BRA *; 1004 NOP NOP; 1006 JSR 1030 with two bytes behind it
// that do not decode, then RTS; 100C a fill of undefined bytes; 1010 a
// routine nothing calls (17 bytes of changes to direct-page bytes, up to its
// RTS: code the analysis does not take by its looks alone); 1021 fill; 1030 a
// routine that steps its return address over two bytes.
std::vector<std::uint8_t> UnsureImage() {
  std::vector<std::uint8_t> image{0x27, 0x04, 0x20, 0xFE, 0x12, 0x12, 0xBD, 0x10, 0x30, 0x01, 0x01, 0x39, 1, 1, 1, 1};
  image.insert(image.end(),
               {0x03, 0x05, 0x0C, 0x07, 0x06, 0x08, 0x09, 0x0A, 0x04, 0x0B, 0x03, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x39});
  image.insert(image.end(), 15, 0x01);
  image.insert(image.end(), {0xEC, 0xE4, 0xC3, 0x00, 0x02, 0xED, 0xE4, 0x39});
  return image;
}

ReportRun Disassemble(const std::vector<std::uint8_t>& image, const std::string& hints,
                      const std::vector<std::string>& options = {}, MemoryFrontEnd* kept = nullptr) {
  MemoryFrontEnd local;
  return testing::DisassembleAt1000(kept != nullptr ? *kept : local, image, hints, options);
}

TEST(VornHintReports, EveryHintWithoutEffectIsNamed) {
  struct Case {
    const char* hints;
    const char* warning;  // after "vorn: warning: x.hints:"
  };
  const Case cases[] = {
      {"entry 0x1000\nentry 0x1001", "2: entry 16'1001 lies inside the instruction at 16'1000"},
      {"entry 0x1006",
       "1: entry 16'1006 did not become code: a decode from it meets the undefined opcode 16'01 at "
       "16'1006"},
      {"entry 0x1000", "1: entry 16'1000 changed nothing: the analysis finds the code there without it"},
      {"code 0x1000-0x1005", "1: code 16'1000-16'1005 changed nothing: the analysis finds that code without it"},
      {"code 0x1006-0x1007", "1: code 16'1006-16'1007: the byte at 16'1006 is no instruction"},
      {"data 0x1006-0x1007",
       "1: data 16'1006-16'1007 changed nothing: the analysis shows those bytes as data without it"},
      {"pointers 0x1006-0x1007", "1: pointers 16'1006-16'1007: the word at 16'1006 leads to 16'101, outside the image"},
      {"pointers 0x1008-0x1009\ndata 0x1010-0x1010",
       "1: pointers 16'1008-16'1009: the word at 16'1008 leads to 16'1010, which lies in the data of line 2"},
      {"after SWI 1", "1: after SWI 1 changed nothing: no SWI lies in the code"},
      {"after SWI2 string 0", "1: after SWI2 string 0 changed nothing: no SWI2 lies in the code"},
      {"after 0x1001 1", "1: after 16'1001 1: no instruction starts there; it lies inside the instruction at 16'1000"},
      {"args 0x1011 2", "1: args 16'1011 changed nothing: no call of 16'1011 lies in the code"},
  };
  for (const Case& c : cases) {
    const ReportRun run = Disassemble(SmallImage(), std::string(c.hints) + "\n");
    ASSERT_EQ(run.status, 0) << c.hints << run.err;
    EXPECT_TRUE(Has(run.err, std::string("vorn: warning: x.hints:") + c.warning + "\n")) << c.hints << "\n" << run.err;
  }
}

TEST(VornHintReports, HintsThatTookEffectGiveNoWarning) {
  // An entry the analysis would not find, a table it would not find, the
  // bytes behind the one call, a name on an entry it finds anyway.
  const std::string hints = "entry 0x1000 START\nentry 0x1011\npointers 0x1008-0x1009\nargs 0x1010 1\n";
  const ReportRun run = Disassemble(SmallImage(), hints);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Has(run.out, "A_1011:\n\tMOVE\t#16'1,A\n")) << run.out;
  // An entry the analysis finds anyway that still changes the map elsewhere:
  // given, it replaces the first byte as an entry, and the changes to
  // direct-page bytes there stay data.
  // 1000 the 17 bytes of UnsureImage's 16'1010; 1011 LDA #1, STA <40, LDB #2,
  // STB <41, INCA, INCB, LDX #1234, STX 0050, RTS.
  const std::vector<std::uint8_t> unsure = UnsureImage();
  std::vector<std::uint8_t> image(unsure.begin() + 0x10, unsure.begin() + 0x21);
  image.insert(image.end(),
               {0x86, 0x01, 0x97, 0x40, 0xC6, 0x02, 0xD7, 0x41, 0x4C, 0x5C, 0x8E, 0x12, 0x34, 0xBF, 0x00, 0x50, 0x39});
  const ReportRun found = Disassemble(image, "entry 0x1011\n");
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.err, "");
  EXPECT_TRUE(Has(found.out, "\t.8\t16'3,16'5,")) << found.out;
}

TEST(VornHintReports, AfterATrapAStringToItsTerminator) {
  // 1000 SWI, the string "ABCD" and its zero, SWI, the string "C" and its zero, RTS.
  // A string of four characters or more is text; a shorter one is written as bytes.
  const std::vector<std::uint8_t> image{0x3F, 'A', 'B', 'C', 'D', 0x00, 0x3F, 'C', 0x00, 0x39};
  const ReportRun run = Disassemble(image, "after SWI string 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Has(run.out, "\tTRAP\t#1\n\t.ASCII\t\"ABCD<16'0>\"\n\tTRAP\t#1\n\t.8\t16'43,16'0\n\tRET\n")) << run.out;
  // The same for an opcode given by its number: SWI2, "X" and the end byte 04.
  const std::vector<std::uint8_t> page2{0x10, 0x3F, 'X', 0x04, 0x39};
  const ReportRun numbered = Disassemble(page2, "after opcode 0x103F string 4\n");
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  EXPECT_EQ(numbered.err, "");
  EXPECT_TRUE(Has(numbered.out, "\tTRAP\t#2\n\t.8\t16'58,16'4\n\tRET\n")) << numbered.out;
}

TEST(VornHintReports, WhyACodeByteShowsItsChainToAnEntry) {
  const ReportRun run = Disassemble(SmallImage(), "", {"--why", "0x1011"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "16'1011: data: nothing refers to it; a trial from 16'1011 decodes 2 instructions"))
      << run.out;
  const ReportRun code = Disassemble(SmallImage(), "", {"--why", "0x1011", "-e", "0x1011"});
  EXPECT_EQ(code.out, "16'1011: code: an entry: given with -e\n");
  const ReportRun chain = Disassemble(SmallImage(), "", {"--why", "0x1010"});
  EXPECT_EQ(chain.out,
            "16'1010: code: reached by the call at 16'1000\n"
            "16'1000: code: an entry: the image's first byte, as no other entry is known\n");
  const ReportRun inside = Disassemble(SmallImage(), "", {"--why", "16'1005"});
  EXPECT_EQ(inside.out,
            "16'1005: code: a further byte of the instruction at 16'1004\n"
            "16'1004: code: on the straight run of instructions from 16'1000\n"
            "16'1000: code: an entry: the image's first byte, as no other entry is known\n");
}

TEST(VornHintReports, WhyNamesTheVectorOfAnEntry) {
  // FFE0 NOP, RTS; the vectors at FFF2-FFFF: RESET to FFE0, the others to the RTS.
  std::vector<std::uint8_t> image(0x20, 0xFF);
  image[0] = 0x12, image[1] = 0x39;
  for (std::size_t vector = 0x12; vector < 0x1E; vector += 2) image[vector] = 0xFF, image[vector + 1] = 0xE1;
  image[0x1E] = 0xFF, image[0x1F] = 0xE0;
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", image);
  ASSERT_EQ(RunVorn({"dis", "-a", "0xFFE0", "--why", "0xFFE1", "x.bin"}, platform), 0) << platform.Err();
  EXPECT_EQ(platform.Out(),
            "16'FFE1: code: on the straight run of instructions from 16'FFE0\n"
            "16'FFE0: code: an entry: the RESET vector at 16'FFFE\n");
}

TEST(VornHintReports, WhyADataByteSaysWhatATrialMet) {
  const ReportRun run = Disassemble(SmallImage(), "", {"--why", "0x1006"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "16'1006: data: nothing refers to it; a trial from 16'1006 meets the undefined opcode 16'01 at 16'1006\n");
  const ReportRun table = Disassemble(SmallImage(), "pointers 0x1008-0x1009\n", {"--why", "0x1009"});
  EXPECT_EQ(table.out, "16'1009: data, a table of 16-bit words: the pointers 16'1008-16'1009 given at x.hints:1\n");
}

TEST(VornHintReports, WhyAHintedByteNamesItsLine) {
  // A block of jumps: the code range makes the second one code.
  const std::vector<std::uint8_t> image{0x7E, 0x10, 0x06, 0x7E, 0x10, 0x07, 0x39, 0x39};
  const ReportRun run = Disassemble(image, "# jumps\ncode 0x1000-0x1005\n", {"--why", "0x1003"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "16'1003: code: the code range 16'1000-16'1005 given at x.hints:2\n");
  const ReportRun target = Disassemble(image, "code 0x1000-0x1005\n", {"--why", "0x1007"});
  EXPECT_EQ(target.out,
            "16'1007: code: reached by the jump at 16'1003\n"
            "16'1003: code: the code range 16'1000-16'1005 given at x.hints:1\n");
  EXPECT_EQ(Disassemble(image, "", {"--why", "0x1003", "-m", "all"}).status, 2);
}

TEST(VornHintReports, SuggestedHintsAreCommentsThatReadBackUncommented) {
  MemoryFrontEnd platform;
  const ReportRun run = Disassemble(UnsureImage(), "", {"--suggest-hints", "proposed.hints"}, &platform);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> bytes = platform.ReadWhole("proposed.hints");
  const std::string proposed(bytes.begin(), bytes.end());
  EXPECT_TRUE(Has(proposed, "# entry 0x1010  # 17 bytes from here decode as code; nothing reaches them\n")) << proposed;
  EXPECT_TRUE(Has(proposed, "# args 0x1030 2  # the bytes behind the call at 16'1006 do not decode")) << proposed;
  EXPECT_TRUE(Has(proposed, "# entry 0x1000  # the first byte")) << proposed;
  // As written, the file changes nothing.
  const ReportRun unchanged = Disassemble(UnsureImage(), proposed);
  ASSERT_EQ(unchanged.status, 0) << unchanged.err;
  EXPECT_EQ(unchanged.err, "");
  EXPECT_EQ(unchanged.out, Disassemble(UnsureImage(), "").out);
  // Each line without its first "#" reads, and all of them together give
  // the code the analysis was unsure of.
  std::istringstream lines(proposed);
  std::string uncommented;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind('#', 0), 0U) << line;
    const std::string directive = line.substr(line.find_first_not_of("# ") == 2 ? 2 : 1);
    EXPECT_NO_THROW(ReadHints(directive, "p.hints", 0x1000, 0x1037)) << line;
    uncommented += directive + "\n";
  }
  const ReportRun taken = Disassemble(UnsureImage(), uncommented);
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(taken.err, "");
  EXPECT_TRUE(Has(taken.out, "\tCALL\t16^A_1030\n\t.8\t16'1,16'1\n\tRET\n")) << taken.out;
  EXPECT_TRUE(Has(taken.out, "A_1010:\n\tNOT\t[P]+V_5\n")) << taken.out;
}

TEST(VornHintReports, SuggestedStringsBehindCallsAndTraps) {
  // 1000 BEQ 1004, BRA *; 1004 JSR 1020 with "HI" and the end byte 04 behind
  // it, then RTS; 100B fill; 1020 a routine that steps over the text.
  std::vector<std::uint8_t> image{0x27, 0x02, 0x20, 0xFE, 0xBD, 0x10, 0x20, 'H', 'I', 0x04, 0x39};
  image.insert(image.end(), 21, 0x01);
  image.insert(image.end(), {0xEC, 0xE4, 0xC3, 0x00, 0x03, 0xED, 0xE4, 0x39});
  MemoryFrontEnd platform;
  ASSERT_EQ(Disassemble(image, "", {"--suggest-hints", "p.hints"}, &platform).status, 0);
  const std::vector<std::uint8_t> bytes = platform.ReadWhole("p.hints");
  const std::string proposed(bytes.begin(), bytes.end());
  EXPECT_TRUE(Has(proposed,
                  "# args 0x1020 string 4  # the bytes behind the call at 16'1004 do not decode; text ended "
                  "by 16'04 skipped, the rest does\n"))
      << proposed;
}

}  // namespace
}  // namespace vorndis

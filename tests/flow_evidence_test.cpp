// The flow analysis's rules for real programs, each on a small hand-made
// image, with the rule on and switched off: trusted entries cut instead of
// undone (and the warnings that say so), and the other rules that find code
// by evidence. Classes one character per byte (flow_class_text.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/flow_map.h"
#include "flow/flow_report.h"
#include "flow_class_text.h"
#include "vorndis/front_end_platform.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

using testing::ClassText;

FlowMap Analyze(const std::vector<std::uint8_t>& image, std::vector<std::uint16_t> entries, FlowRules rules = {}) {
  FlowInput input;
  input.image = image;
  input.base = 0x1000;
  input.entries = std::move(entries);
  input.rules = rules;
  return AnalyzeFlow(input);
}

FlowRules Without(bool FlowRules::*rule) {
  FlowRules rules;
  rules.*rule = false;
  return rules;
}

struct Case {
  const char* rule;
  bool FlowRules::*flowRule;
  std::vector<std::uint8_t> image;  // at 16'1000
  std::vector<std::uint16_t> entries;
  std::string classes;     // with the rule
  std::string classesOff;  // with the rule switched off
};

class EvidenceRules : public ::testing::TestWithParam<Case> {};

TEST_P(EvidenceRules, ClassesWithAndWithoutTheRule) {
  const Case& c = GetParam();
  EXPECT_EQ(ClassText(Analyze(c.image, c.entries)), c.classes) << c.rule;
  EXPECT_EQ(ClassText(Analyze(c.image, c.entries, Without(c.flowRule))), c.classesOff) << c.rule << " switched off";
}

const Case kCases[] = {
    // A given entry runs into an undefined opcode behind a call: the path is
    // cut after the call, the routine called is followed.
    {"a given entry is cut after its last call",
     &FlowRules::trustedEntries,
     {0x12, 0xBD, 0x10, 0x07, 0x01, 0x02, 0x01, 0x39},
     {0x1000},
     "CCccDDDC",
     "DDDDDDDD"},
    {"a given entry without a call keeps what decodes",
     &FlowRules::trustedEntries,
     {0x12, 0x4F, 0x01, 0x39},
     {0x1000},
     "CCDD",
     "DDDD"},
    // BNE to 1005; LDB #4; FCB $8C; 1005: LDB #3; RTS. The fall-through path
    // runs CMPX #$C603 over the second LDB.
    {"a skip byte",
     &FlowRules::skipBytes,
     {0x26, 0x03, 0xC6, 0x04, 0x8C, 0xC6, 0x03, 0x39},
     {},
     "CcCcDCcC",
     "CcCcCccC"},
    // Arguments by a vote over the sites: two bytes behind each call of 100B.
    {"a count of bytes behind the calls of a routine",
     &FlowRules::argumentVotes,
     {0xBD, 0x10, 0x0B, 0x01, 0x02, 0xBD, 0x10, 0x0B, 0x01, 0x02, 0x39, 0x39},
     {0x1000, 0x1005},
     "CccDDCccDDCC",
     "CccDDCccDDDC"},
    // An error number and a message ended by a zero behind each SWI.
    {"bytes up to a zero behind each SWI",
     &FlowRules::argumentVotes,
     {0x3F, 0x05, 'A', 'B', 0x00, 0x3F, 0x06, 'C', 0x00, 0x39},
     {0x1000, 0x1005},
     "CDDDDCDDDC",
     "CDDDDCDDDD"},
    // Tables no dispatch shows: three words or more whose values lead to code.
    // BSR to the first routine, RTS, three words for the three routines behind.
    {"a table of code pointers",
     &FlowRules::evidenceTables,
     {0x8D, 0x07, 0x39, 0x10, 0x09, 0x10, 0x0B, 0x10, 0x0D, 0x12, 0x39, 0x1D, 0x39, 0x12, 0x39},
     {},
     "CcCWWWWWWCCCCCC",
     "CcCDDDDDDCCDDDD"},
    // Five words to places amid NOPs: no routine starts there, behind no end of a path.
    {"targets placed as no routine is",
     &FlowRules::routinePlaces,
     {0x39, 0x10, 0x0B, 0x10, 0x0C, 0x10, 0x0D, 0x10, 0x0E, 0x10, 0x0F,
      0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x39},
     {},
     "CDDDDDDDDDDFFFFFFFFFD",
     "CWWWWWWWWWWCCCCCCCCCC"},
    // The same table behind a byte nothing explains: it may be the operands of code not found yet.
    {"three words amid unknown bytes are too little",
     &FlowRules::tableBoundaries,
     {0x8D, 0x08, 0x39, 0x01, 0x10, 0x0A, 0x10, 0x0C, 0x10, 0x0E, 0x12, 0x39, 0x1D, 0x39, 0x12, 0x39},
     {},
     "CcCDDDDDDDCCDDDD",
     "CcCDWWWWWWCCCCCC"},
    {"three words that lead only to what nothing reached are too little",
     &FlowRules::evidenceTables,
     {0x39, 0x10, 0x07, 0x10, 0x09, 0x10, 0x0B, 0x12, 0x39, 0x1D, 0x39, 0x12, 0x39},
     {},
     "CDDDDDDDDDDDD",
     "CDDDDDDDDDDDD"},
    {"two words are no table",
     &FlowRules::evidenceTables,
     {0x39, 0x10, 0x05, 0x10, 0x07, 0x12, 0x39, 0x1D, 0x39},
     {},
     "CDDDDDDDD",
     "CDDDDDDDD"},
    {"a block of jumps",
     &FlowRules::jumpBlocks,
     {0x39, 0x7E, 0x10, 0x0A, 0x7E, 0x10, 0x0C, 0x16, 0x00, 0x02, 0x12, 0x39, 0x1D, 0x39, 0x12, 0x12, 0x39},
     {},
     "CCccCccCccCCCCDDD",
     "CDDDDDDDDDDDDDDDD"},
    {"keyword records: a name, its end, the address of its routine",
     &FlowRules::keywordRecords,
     {0x39, 'A',  'B',  0x04, 0x10, 0x0F, 'C',  0x04, 0x10, 0x11, 'D',
      'E',  0x04, 0x10, 0x13, 0x12, 0x39, 0x1D, 0x39, 0x12, 0x39},
     {},
     "CDDDWWDDWWDDDWWCCCCCC",
     "CDDDDDDDDDDDDDDDDDDDD"},
    // A path into zero fill: the fill stays data, the path is cut before it.
    {"zero fill reached by a path",
     &FlowRules::fillIsData,
     {0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x39},
     {0x1000},
     "CFFFFFFFFD",
     "CCcCcCcCcC"},
    // JSR 1008, RTS, then four bytes that decode (NOP, SEX, ABX, MUL) and run
    // into the routine the JSR calls (LDA #1, RTS): data in front of it.
    {"bytes that only fall into a routine",
     &FlowRules::dataBeforeRoutine,
     {0xBD, 0x10, 0x08, 0x39, 0x12, 0x1D, 0x3A, 0x3D, 0x86, 0x01, 0x39},
     {0x1000},
     "CccCDDDDCcC",
     "CccCCCCCCcC"},
};

INSTANTIATE_TEST_SUITE_P(Rules, EvidenceRules, ::testing::ValuesIn(kCases));

// At 16'4100: BSR to 16'4128, RTS, the text "A(A*A," (words 16'4128,
// 16'412A, 16'412C), a fill, and three NOP-RTS routines at those words.
// LDX #table, LDY #routine, RTS; a table of powers of ten (10000, 1000,
// 100, 10, 1: BEQ, COM, NEG, NEG, NEG as code); a long routine behind it that
// nothing calls. Tried first, the table's address decodes into the routine
// and passes; but its first instruction tests flags that nothing set.
TEST(GuessedCode, NoRoutineStartsWithAConditionalBranch) {
  std::vector<std::uint8_t> image{0x8E, 0x10, 0x08, 0x10, 0x8E, 0x10, 0x12, 0x39, 0x27,
                                  0x10, 0x03, 0xE8, 0x00, 0x64, 0x00, 0x0A, 0x00, 0x01};
  constexpr std::size_t kTable = 8, kTableBytes = 10;
  constexpr int kBlocks = 20;
  for (int k = 0; k < kBlocks; ++k) image.insert(image.end(), {0x86, 0x01, 0xC6, 0x02, 0x1D, 0x3A, 0x3D, 0x12});
  image.push_back(0x39);
  const std::string with = ClassText(Analyze(image, {0x1000}));
  const std::string without = ClassText(Analyze(image, {0x1000}, Without(&FlowRules::testsNeedFlags)));
  EXPECT_EQ(with.substr(0, kTable + kTableBytes + 2), "CccCcccCDDDDDDDDDDCc");
  EXPECT_EQ(without.substr(kTable, kTableBytes), "CcCcCcCcCc");
  EXPECT_EQ(with.substr(kTable + kTableBytes), without.substr(kTable + kTableBytes));
}

TEST(EvidenceTables, TextIsNoTable) {
  std::vector<std::uint8_t> image = {0x8D, 0x26, 0x39, 'A', '(', 'A', '*', 'A', ','};
  image.resize(0x28, 0x01);
  image.insert(image.end(), {0x12, 0x39, 0x12, 0x39, 0x12, 0x39});
  for (const bool rule : {true, false}) {
    FlowInput input;
    input.image = image;
    input.base = 0x4100;
    input.rules.textIsNoTable = rule;
    const std::string fill(31, 'F');
    EXPECT_EQ(ClassText(AnalyzeFlow(input)), rule ? "CcCSSSSSS" + fill + "CCDDDD" : "CcCWWWWWW" + fill + "CCCCCC");
  }
}

TEST(TrustedEntries, TheCutIsRecordedWithItsCause) {
  const FlowMap map = Analyze({0x12, 0xBD, 0x10, 0x07, 0x01, 0x02, 0x01, 0x39}, {0x1000});
  ASSERT_EQ(map.cuts.size(), 1U);
  const CutPath& cut = map.cuts[0];
  EXPECT_EQ(cut.entry, 0x1000);
  EXPECT_EQ(cut.place, 0x1004);
  EXPECT_EQ(cut.cause, CutCause::kUndefined);
  EXPECT_TRUE(cut.afterCall);
  EXPECT_EQ(cut.cutAfter, 0x1001);
  EXPECT_EQ(cut.callTarget, 0x1007);
  EXPECT_EQ(CutWarnings(map), std::vector<std::string>{"entry 16'1000: an undefined instruction at 16'1004, 3 bytes "
                                                       "after the call of 16'1007 at 16'1001; arguments behind that "
                                                       "call? (args 16'1007 N)"});
}

// 1000 NOP, RTS (a code hint over the NOP); 1002 a pointers hint, the word
// 1008; 1004 undefined bytes; 1008 NOP, then an undefined byte.
TEST(TrustedEntries, HintedEntriesKeepTheirSourceAndAreTrusted) {
  FlowInput input;
  const std::vector<std::uint8_t> image{0x12, 0x39, 0x10, 0x08, 0x01, 0x02, 0x05, 0x0B, 0x12, 0x01};
  input.image = image;
  input.base = 0x1000;
  input.hints.code.push_back({0x1000, 0x1000});
  input.hints.pointers.push_back({0x1002, 0x1003});
  const FlowMap map = AnalyzeFlow(input);
  EXPECT_EQ(ClassText(map), "CCWWDDDDCD");
  ASSERT_EQ(map.entries.size(), 2U);  // the code hint replaces the first byte as an entry
  EXPECT_EQ(map.entries[0].address, 0x1008);
  EXPECT_EQ(map.entries[0].source, EntrySource::kTableHint);
  EXPECT_EQ(map.entries[1].address, 0x1000);
  EXPECT_EQ(map.entries[1].source, EntrySource::kCodeHint);
  ASSERT_EQ(map.cuts.size(), 1U);
  EXPECT_EQ(map.cuts[0].entry, 0x1008);
  EXPECT_EQ(map.cuts[0].place, 0x1009);
  input.rules.trustedEntries = false;
  EXPECT_EQ(ClassText(AnalyzeFlow(input)), "CCWWDDDDDD");
}

TEST(TrustedEntries, AnEntryThatIsNoInstructionAsksWhetherItIsData) {
  const FlowMap map = Analyze({0x01, 0x39}, {0x1000});
  EXPECT_EQ(ClassText(map), "DD");
  EXPECT_EQ(CutWarnings(map), std::vector<std::string>{"entry 16'1000: an undefined instruction at 16'1000; not "
                                                       "code? (data 16'1000-16'1000)"});
}

TEST(TrustedEntries, AGuessedFirstByteIsUndoneWithoutAWord) {
  const FlowMap map = Analyze({0x12, 0x4F, 0x01, 0x39}, {});
  EXPECT_EQ(ClassText(map), "DDDD");
  EXPECT_TRUE(map.cuts.empty());
}

TEST(TrustedEntries, VornWarnsOfTheCutAndSummarisesWithVerbose) {
  MemoryFrontEnd platform;
  platform.AddFile("rom.bin", {0x3F, 0x01, 0x02, 0x39});  // SWI, then an undefined byte
  ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "-e", "0x1000", "rom.bin"}, platform), 0) << platform.Err();
  EXPECT_EQ(platform.Err(),
            "vorn: warning: entry 16'1000: an undefined instruction at 16'1001, 1 byte after the SWI at 16'1000; "
            "arguments behind it? (after SWI N)\n");
  MemoryFrontEnd verbose;
  verbose.AddFile("rom.bin", {0x3F, 0x01, 0x02, 0x39});
  ASSERT_EQ(RunVorn({"dis", "-v", "-a", "0x1000", "-e", "0x1000", "rom.bin"}, verbose), 0) << verbose.Err();
  const std::string record = verbose.Err();
  EXPECT_NE(record.find("Flow analysis: 1 code bytes, 3 data bytes"), std::string::npos) << record;
  EXPECT_NE(record.find("  16'1000 from given\nPaths cut: 1\n"), std::string::npos) << record;
}

}  // namespace
}  // namespace vorndis

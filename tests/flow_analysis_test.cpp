// The flow analysis on small hand-made images whose layout is known, one per
// rule. Classes are written one character per byte: C instruction start,
// c further instruction byte, D data, W words, S string, F fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/flow_map.h"
#include "flow_class_text.h"

namespace vorndis {
namespace {

using testing::ClassText;

FlowMap Analyze(const std::vector<std::uint8_t>& image, std::uint16_t base = 0x1000,
                std::vector<std::uint16_t> entries = {}, std::vector<bool> mayBeCode = {}) {
  FlowInput input;
  input.image = image;
  input.base = base;
  input.entries = std::move(entries);
  input.mayBeCode = std::move(mayBeCode);
  return AnalyzeFlow(input);
}

// `head` followed by a routine of usual instructions that no path reaches:
// LDA #, LDB #, LDX #, STA, STB, STD, RTS.
std::vector<std::uint8_t> WithRoutine(std::vector<std::uint8_t> head) {
  head.insert(head.end(),
              {0x86, 0x01, 0xC6, 0x02, 0x8E, 0x12, 0x34, 0xB7, 0x01, 0x02, 0xF7, 0x01, 0x03, 0xFD, 0x01, 0x04, 0x39});
  return head;
}
std::string WithRoutineClasses(const std::string& head) { return head + "CcCcCccCccCccCccC"; }

struct Case {
  const char* rule;
  std::vector<std::uint8_t> image;  // at 16'1000, entered at its first byte
  std::string classes;
};

class FlowRules : public ::testing::TestWithParam<Case> {};

TEST_P(FlowRules, ClassesEveryByte) {
  const Case& c = GetParam();
  EXPECT_EQ(ClassText(Analyze(c.image)), c.classes) << c.rule;
}

const Case kCases[] = {
    // Path endings: what follows them is not reached.
    {"RTS ends", {0x12, 0x39, 0x01, 0x01}, "CCDD"},
    {"RTI ends", {0x12, 0x3B, 0x01, 0x01}, "CCDD"},
    {"BRA ends", {0x12, 0x20, 0xFD, 0x01}, "CCcD"},
    {"LBRA ends", {0x12, 0x16, 0xFF, 0xFC, 0x01}, "CCccD"},
    {"JMP extended ends", {0x12, 0x7E, 0x10, 0x00, 0x01}, "CCccD"},
    {"PULS with PC ends", {0x12, 0x35, 0x90, 0x01}, "CCcD"},
    {"PULU with PC ends", {0x12, 0x37, 0x80, 0x01}, "CCcD"},
    {"PULS without PC goes on", {0x35, 0x10, 0x39, 0x01}, "CcCD"},
    {"JMP through a register ends, no target", {0x6E, 0x84, 0x12, 0x39}, "CcDD"},
    // Forks: conditional branches and calls go on and follow their target.
    {"BNE forks", {0x26, 0x02, 0x39, 0x01, 0x12, 0x39}, "CcCDCC"},
    {"BSR forks", {0x8D, 0x02, 0x39, 0x01, 0x39}, "CcCDC"},
    {"LBSR forks", {0x17, 0x00, 0x02, 0x39, 0x01, 0x39}, "CccCDC"},
    {"JSR extended forks", {0xBD, 0x10, 0x05, 0x39, 0x01, 0x39}, "CccCDC"},
    {"JSR through a register goes on", {0xAD, 0x84, 0x39, 0x01}, "CcCD"},
    {"long conditional branch forks", {0x10, 0x27, 0x00, 0x02, 0x39, 0x01, 0x39}, "CcccCDC"},
    // Operands of other instructions are not code.
    {"LDX immediate is not followed", {0x8E, 0x10, 0x05, 0x39, 0x01, 0x12, 0x39}, "CccCDDD"},
    {"LEAX n,PCR is not followed", {0x30, 0x8C, 0x01, 0x39, 0x12, 0x39}, "CccCDD"},
    // JMP [addr] and JSR [addr]: the pointer in the image is a word, its value the target.
    {"JMP [addr]", {0x6E, 0x9F, 0x10, 0x04, 0x10, 0x06, 0x39}, "CcccWWC"},
    {"JSR [addr]", {0xAD, 0x9F, 0x10, 0x05, 0x39, 0x10, 0x07, 0x39}, "CcccCWWC"},
    // Jump tables behind JSR [A,X]: the words are data, their values entries.
    {"JSR [A,X] table", {0x8E, 0x10, 0x06, 0xAD, 0x96, 0x39, 0x10, 0x0A, 0x10, 0x0B, 0x39, 0x39}, "CccCcCWWWWCC"},
    {"JMP [B,X] table ended by its bound",
     {0xC1, 0x01, 0x22, 0x06, 0x8E, 0x10, 0x0B, 0x6E, 0x95, 0x39, 0x01, 0x10, 0x11, 0x10, 0x12, 0x10, 0x11, 0x39, 0x39},
     "CcCcCccCcDDWWWWDDCC"},
    // A PC-relative offset table: LEAX T,PCR; LDD A,X; JMP D,X.
    {"offset table",
     {0x30, 0x8D, 0x00, 0x05, 0xEC, 0x86, 0x6E, 0x8B, 0x01, 0x00, 0x04, 0x00, 0x05, 0x39, 0x39},
     "CcccCcCcDWWWWCC"},
    // An undefined opcode undoes the stretch since the last branch target.
    {"undefined opcode undoes the target's stretch", {0x26, 0x03, 0x12, 0x12, 0x39, 0x12, 0x01}, "CcCCCDD"},
    {"what came before the target stays", {0x12, 0x27, 0x00, 0x12, 0x01}, "CCcDD"},
    {"undefined post-byte undoes", {0x26, 0x01, 0x39, 0xA6, 0x87, 0x39}, "CcCDDD"},
    {"undefined transfer register undoes", {0x26, 0x01, 0x39, 0x1F, 0x16, 0x39}, "CcCDDD"},
    {"running off the image undoes", {0x26, 0x01, 0x39, 0x12}, "CcCD"},
    // Overlaps: a branch into the middle of code found before leaves it alone;
    // a stretch that runs into code out of step is undone.
    {"branch into an instruction", {0x27, 0x02, 0x12, 0x86, 0x39, 0x39}, "CcCCcC"},
    {"stretch running into code out of step", {0x27, 0x04, 0x12, 0x12, 0x20, 0x01, 0x86, 0x39}, "CcCCCcDC"},
    // Inline arguments.
    {"string behind a call of a routine that returns past it",
     {0xBD, 0x10, 0x0A, 0x41, 0x42, 0x00, 0x39, 0x01, 0x01, 0x01, 0x35, 0x10, 0xA6, 0x80, 0x26, 0xFC, 0x6E, 0x84},
     "CccSSSCDDDCcCcCcCc"},
    // The scored hybrid, on a routine no path reaches (LDA, LDB, LDX, STA, STB, STD, RTS).
    {"code an immediate points at", WithRoutine({0x8E, 0x10, 0x08, 0xBF, 0x01, 0x00, 0x39, 0x01}),
     WithRoutineClasses("CccCccCD")},
    {"text an immediate points at stays data",
     {0x8E, 0x10, 0x08, 0xBF, 0x01, 0x00, 0x39, 0x01, 0x48, 0x45,
      0x4C, 0x4C, 0x4F, 0x20, 0x57, 0x4F, 0x52, 0x4C, 0x44, 0x00},
     "CccCccCDSSSSSSSSSSSS"},
    {"code a word behind a keyword points at", WithRoutine({0x39, 0x01, 0x4C, 0x49, 0x53, 0xD4, 0x10, 0x08}),
     WithRoutineClasses("CDDDDDWW")},
    {"code right behind code", WithRoutine({0x39}), WithRoutineClasses("C")},
    // A short routine is too little evidence, unless the program puts its address in a vector.
    {"a handler put in a RAM vector",
     {0x8E, 0x10, 0x07, 0xBF, 0x01, 0x00, 0x39, 0x4F, 0x5F, 0x12, 0x39},
     "CccCccCCCCC"},
    {"a short routine behind a keyword, in a table of records",
     {0x39, 0x01, 0x4C, 0x49, 0x53, 0xD4, 0x10, 0x0E, 0x52, 0x55, 0xCE, 0x10, 0x20, 0x01, 0x86, 0x01, 0xC6, 0x02,
      0x8E, 0x12, 0x34, 0xB7, 0x01, 0x02, 0xF7, 0x01, 0x03, 0xFD, 0x01, 0x04, 0x39, 0x01, 0x4F, 0x5F, 0x12, 0x39},
     "CDDDDDWWDDDWWD" + WithRoutineClasses("") + "DCCCC"},
    {"a short routine only loaded", {0x8E, 0x10, 0x07, 0x1F, 0x12, 0x12, 0x39, 0x4F, 0x5F, 0x12, 0x39}, "CccCcCCDDDD"},
    // What the program reads is data, however well it decodes: a table read
    // through X at once, a loop's bound, an extended operand.
    {"a table read through at once", WithRoutine({0x8E, 0x10, 0x09, 0xA6, 0x84, 0xB7, 0x01, 0x00, 0x39}),
     "CccCcCccC" + std::string(17, 'D')},
    {"a loop's bound", WithRoutine({0x8C, 0x10, 0x06, 0x26, 0xFB, 0x39}), "CccCcC" + std::string(17, 'D')},
    {"an extended operand", WithRoutine({0xB6, 0x10, 0x04, 0x39}), "CccC" + std::string(17, 'D')},
    {"a message an immediate points at",
     WithRoutine({0x8E, 0x10, 0x08, 0xBF, 0x01, 0x00, 0x39, 0x01, 'L', 'I', 'S', 'T'}),
     "CccCccCDSSSS" + std::string(17, 'D')},
    // What no path reaches: strings, fills, data.
    {"data kinds", {0x39, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "CSSSSSSFFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Rules, FlowRules, ::testing::ValuesIn(kCases));

TEST(FlowAnalysis, VectorsAreEntriesAndWords) {
  // At 16'FFE0: code, a fill, and the seven vectors all pointing at FFE0.
  std::vector<std::uint8_t> image = {0x12, 0x39};
  image.resize(0x12, 0xFF);
  for (int k = 0; k < 7; ++k) image.insert(image.end(), {0xFF, 0xE0});
  const FlowMap map = Analyze(image, 0xFFE0);
  EXPECT_EQ(ClassText(map), "CC" + std::string(16, 'F') + std::string(14, 'W'));
  ASSERT_EQ(map.tables.size(), 1U);
  EXPECT_EQ(map.tables[0].address, 0xFFF2);
  EXPECT_EQ(map.tables[0].count, 7);
  EXPECT_TRUE(map.tables[0].codePointers);
  EXPECT_EQ(map.entryPoints, std::vector<std::uint16_t>{0xFFE0});
}

TEST(FlowAnalysis, FunctionCodeBehindSwiWhenTheHandlerReadsIt) {
  // RESET at FFE0: SWI, function code, RTS. The SWI handler at FFE3 reads the
  // byte behind the SWI through the stacked program counter.
  std::vector<std::uint8_t> image = {0x3F, 0x05, 0x39, 0xAE, 0x6A, 0xE6, 0x80, 0xAF, 0x6A, 0x3B};
  image.resize(0x12, 0xFF);
  const std::uint16_t vectors[7] = {0xFFE0, 0xFFE0, 0xFFE0, 0xFFE0, 0xFFE3, 0xFFE0, 0xFFE0};
  for (std::uint16_t vector : vectors)
    image.insert(image.end(), {static_cast<std::uint8_t>(vector >> 8), static_cast<std::uint8_t>(vector)});
  EXPECT_EQ(ClassText(Analyze(image, 0xFFE0)).substr(0, 10), "CDCCcCcCcC");
}

TEST(FlowAnalysis, EntriesReplaceTheFirstByte) {
  const std::vector<std::uint8_t> image = {0x01, 0x01, 0x12, 0x39};
  EXPECT_EQ(ClassText(Analyze(image, 0x1000, {0x1002})), "DDCC");
  EXPECT_EQ(ClassText(Analyze(image)), "DDDD");  // the first byte is undefined
  // An entry outside the image is none: the first byte is the entry.
  EXPECT_EQ(ClassText(Analyze({0x12, 0x39, 0x12, 0x39}, 0x1000, {0x2000})), "CCDD");
}

TEST(FlowAnalysis, BytesThatMayNotBeCode) {
  const std::vector<std::uint8_t> image = {0x12, 0x12, 0x39};
  EXPECT_EQ(ClassText(Analyze(image, 0x1000, {}, {true, false, true})), "DDD");
}

TEST(FlowAnalysis, HintsTakePrecedence) {
  // 1000: SWI2 with one function code, RTS; 1004: a pointer to 1008; 1006: data; 1008: RTS.
  const std::vector<std::uint8_t> image = {0x10, 0x3F, 0x07, 0x39, 0x10, 0x08, 0x12, 0x39, 0x39};
  FlowInput input;
  input.image = image;
  input.base = 0x1000;
  input.hints.afterOpcode.push_back({0x10, 0x3F, 1});
  input.hints.pointers.push_back({0x1004, 0x1005});
  input.hints.data.push_back({0x1006, 0x1007});
  input.hints.code.push_back({0x1000, 0x1003});
  const FlowMap map = AnalyzeFlow(input);
  EXPECT_EQ(ClassText(map), "CcDCWWDDC");
  EXPECT_EQ(map.entryPoints, (std::vector<std::uint16_t>{0x1000, 0x1008}));
}

TEST(FlowAnalysis, HintedOffsetTableAndArgumentsAfterAnAddress) {
  // 1000: JSR 1008 with two argument bytes behind it at this call only, RTS;
  // 1006: one offset from its own word to 1008, which holds an RTS.
  const std::vector<std::uint8_t> image = {0xBD, 0x10, 0x08, 0x01, 0x02, 0x39, 0x00, 0x02, 0x39};
  FlowInput input;
  input.image = image;
  input.base = 0x1000;
  input.hints.afterAddress.push_back({0x1000, 2});
  input.hints.offsets.push_back({{0x1006, 0x1007}, true, 0});
  EXPECT_EQ(ClassText(AnalyzeFlow(input)), "CccDDCWWC");
}

TEST(FlowAnalysis, EmptyImage) { EXPECT_TRUE(Analyze({}).classes.empty()); }

}  // namespace
}  // namespace vorndis

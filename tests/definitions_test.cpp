// Labels in pass 2 and the definitions section of "Disassemble all".
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "passes/output_writer.h"
#include "run_support.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

// The definitions section: from its two empty lines (code and label lines are
// never empty) up to ".END".
std::vector<std::string> DefinitionLines(const std::string& output) {
  const std::vector<std::string> body = BodyLines(output);
  std::size_t start = 0;
  while (start + 1 < body.size() && !(body[start].empty() && body[start + 1].empty())) ++start;
  std::vector<std::string> lines;
  for (std::size_t i = start; i < body.size() && body[i].find(".END") == std::string::npos; ++i)
    lines.push_back(body[i]);
  return lines;
}

TEST(Definitions, SectionForTheUsedReferences) {
  const std::vector<std::uint8_t> image = {
      0xA6, 0x10,        // MOVE {IX}-A5^O_10,A
      0x86, 0x7F,        // MOVE #I_7F,A
      0x8E, 0x10, 0x00,  // MOVE #I16^I_1000,IX
      0xFC, 0xC1, 0x00,  // word read of C100
      0xB6, 0xC1, 0x02,  // byte read of C102
      0xB6, 0xD0, 0x00,  // byte read of D000
      0xBD, 0xF8, 0x00,  // two calls to F800, outside the image
      0xBD, 0xF8, 0x00,
  };
  const auto result = RunInMemory({"TEST/C:16'1000,N,N"}, image);
  const std::vector<std::string> expected = {
      "",
      "",
      "O_10\t=\t16'10",
      "",
      "I_7F\t=\t16'7F",
      "I_1000\t=\t16'1000",
      "",
      "",
      "",
      "\t.LOC\t16'C100",
      "V_C100:\t.BLK.16\t1",
      "V_C102:\t.BLK.8\t1",
      "\t.LOC\t16'D000",
      "V_D000:\t.BLK.8\t1",
      "",
      "\t.LOC\t16'F800",
      "A_F800:",
  };
  EXPECT_EQ(DefinitionLines(result.output), expected);
  const std::vector<std::string> body = BodyLines(result.output);
  EXPECT_EQ(body[0], "\tMOVE\t{IX}-A5^O_10,A");
  EXPECT_EQ(body[7], "\tCALL\t16^A_F800");
  EXPECT_EQ(body.back(), "Lines/Symbols: 8/9");
}

TEST(Definitions, DataLocationsShareALocationLineOnlyWhenAdjacent) {
  // Byte reads of C100 and C102, then a byte and a word read of one address.
  // clang-format off
  const auto result = RunInMemory({"TEST/L/C:0,N,N"}, {0xB6, 0xC1, 0x00, 0xB6, 0xC1, 0x02, 0xB6, 0xFF, 0xFF,
                                                       0xFC, 0xFF, 0xFF});
  // clang-format on
  const std::vector<std::string> lines = DefinitionLines(result.output);
  // clang-format off
  const std::vector<std::string> expected = {
      "", "", "", "", "", "",
      "\t\t\t\t.LOC\t16'C100", "\t\t\tV_C100:\t.BLK.8\t1",
      "\t\t\t\t.LOC\t16'C102", "\t\t\tV_C102:\t.BLK.8\t1",
      "\t\t\t\t.LOC\t16'FFFF", "\t\t\tV_FFFF:\t.BLK.16\t1",
      "\t\t\t\t.LOC\t16'FFFF", "\t\t\tV_FFFF:\t.BLK.8\t1",
      "",
  };
  // clang-format on
  EXPECT_EQ(lines, expected);
}

TEST(Labels, OneLinePerTargetAddressAndOnlyForJumpTargets) {
  // clang-format off
  const auto result = RunInMemory({"TEST/C:16'2000,N,N"}, {
      0x27, 0x02,        // 2000: JUMP,EQ to 2004
      0x26, 0x00,        // 2002: JUMP,NE to 2004
      0xB6, 0x20, 0x04,  // 2004: reads 2004: a data entry at the same address
      0x20, 0xFE,        // 2007: JUMP to itself, then a flow break at 2009
      0x12,              // 2009
  });
  // clang-format on
  const std::vector<std::string> body = BodyLines(result.output);
  const std::vector<std::string> code(body.begin(), body.begin() + 8);
  // clang-format off
  const std::vector<std::string> expected = {
      "\tJUMP,EQ\tR8^A_2004", "\tJUMP,NE\tR8^A_2004", "A_2004:", "\tMOVE\t16^V_2004,A",
      "A_2007:",              "\tJUMP\tR8^A_2007",    "\tNOP",    "",
  };
  // clang-format on
  EXPECT_EQ(code, expected);
}

TEST(Labels, ListingLabelsCarryTheIndent) {
  const auto result = RunInMemory({"TEST/L/C:16'C012,N,N"}, {0x20, 0xFE});
  EXPECT_EQ(BodyLines(result.output)[0], "\t\t\tA_C012:");
}

TEST(Labels, TargetsWithoutALabelLineAreDefinedAtTheEnd) {
  // A call into the middle of an instruction, and a target at the image's end.
  // clang-format off
  const auto result = RunInMemory({"TEST/C:16'3000,N,N"}, {
      0xBD, 0x30, 0x04,  // 3000: CALL 3004, inside the next instruction
      0x8E, 0x12, 0x34,  // 3003
      0x20, 0x00,        // 3006: JUMP to 3008, the address just past the image
  });
  // clang-format on
  const std::vector<std::string> lines = DefinitionLines(result.output);
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"\t.LOC\t16'3004", "A_3004:", "\t.LOC\t16'3008", "A_3008:"}));
}

TEST(Labels, ImageEndingAtFFFFWritesNoTargetTwice) {
  // clang-format off
  const auto result = RunInMemory({"TEST/C:16'FFF8,N,N"}, {
      0x12, 0x12,        // FFF8
      0x20, 0xFC,        // FFFA: JUMP FFF8
      0x7E, 0x00, 0x10,  // FFFC: JUMP 0010, outside
      0x12,              // FFFF
  });
  // clang-format on
  const std::vector<std::string> body = BodyLines(result.output);
  EXPECT_EQ(body[0], "A_FFF8:");
  const std::vector<std::string> lines = DefinitionLines(result.output);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "\t.LOC\t16'10", "A_10:"}));
}

TEST(Labels, TargetBehindTheCursorIsDefinedAtTheEnd) {
  MemoryConsole console;
  MemoryFileSystem files;
  files.AddImage("TEST.BIN", {});
  RunState state(console, files);
  state.outputFile = files.CreateOutput("TEST.ASM");
  InitSymbolTable(state);
  state.secondPass = true;
  state.symbols.labelCursor = &ListHead(state, SymbolKind::addressKind);
  state.instructionAddress = 0x0100;
  RecordSymbol(state, 0x0200, 16, jumpTarget, SymbolKind::addressKind);
  state.currentAddress = 0x0200;
  WriteLabelAt(state);
  // Created in pass 2 behind the cursor: no label line can follow.
  RecordSymbol(state, 0x0150, 16, jumpTarget, SymbolKind::addressKind);
  state.currentAddress = 0x0300;
  WriteLabelAt(state);
  WriteSymbolDefinitions(state);
  FlushOutput(state);
  const std::vector<std::string> lines = testing::SplitLines(files.Output("TEST.ASM"));
  EXPECT_EQ(lines[0], "A_200:");
  const std::vector<std::string> tail(lines.end() - 2, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"\t.LOC\t16'150", "A_150:"}));
}

// Every name that an operand uses is defined: by a label line, an equate or a
// data definition.
void ExpectEveryUsedNameDefined(const std::string& output, const std::string& context) {
  static const std::regex name("[AVOI]_[0-9A-F]+");
  std::set<std::string> used;
  std::set<std::string> defined;
  for (const std::string& line : BodyLines(output)) {
    if (line.empty()) continue;
    if (line[0] == '\t') {
      for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) used.insert(it->str());
    } else {
      const std::size_t stop = line.find_first_of(":\t");
      defined.insert(line.substr(0, stop));
    }
  }
  for (const std::string& n : used) EXPECT_TRUE(defined.count(n)) << n << " undefined in " << context;
}

TEST(Definitions, EveryUsedNameIsDefinedOnRandomImages) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(random() % 600);
    for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
    const std::uint16_t start = seed % 5 == 0 ? static_cast<std::uint16_t>(0x10000 - image.size()) : 0x1000;
    const auto result = RunInMemory({"TEST/C:" + std::to_string(start) + ",N,N"}, image);
    ASSERT_EQ(result.status, 0);
    ExpectEveryUsedNameDefined(result.output, "seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace vorndis

// Every switch of FlowRules controls its case: on a small image the classes
// with the rule and with it switched off differ as the table says, so that a
// switch that no longer controls anything is caught. The images are those of
// flow_analysis_test.cpp; the switches not in this table have their on-and-off
// cases beside their rules: flow_evidence_test.cpp (trustedEntries, skipBytes,
// argumentVotes, evidenceTables, routinePlaces, tableBoundaries, jumpBlocks,
// keywordRecords, fillIsData, textIsNoTable) and flow_stretches_test.cpp
// (scoredStretches). Classes one character per byte as there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/flow_map.h"
#include "flow_class_text.h"

namespace vorndis {
namespace {

using testing::ClassText;

std::string Classes(const std::vector<std::uint8_t>& image, std::uint16_t base, const FlowRules& rules) {
  FlowInput input;
  input.image = image;
  input.base = base;
  input.rules = rules;
  return ClassText(AnalyzeFlow(input));
}

// `head` followed by a routine of usual instructions that no path reaches:
// LDA #, LDB #, LDX #, STA, STB, STD, RTS.
std::vector<std::uint8_t> WithRoutine(std::vector<std::uint8_t> head) {
  head.insert(head.end(),
              {0x86, 0x01, 0xC6, 0x02, 0x8E, 0x12, 0x34, 0xB7, 0x01, 0x02, 0xF7, 0x01, 0x03, 0xFD, 0x01, 0x04, 0x39});
  return head;
}

// At 16'FFE0, entered by RESET: SWI, function code, RTS; the SWI handler at
// FFE3 reads the byte behind the SWI through the stacked program counter.
std::vector<std::uint8_t> TrapWithFunctionCode() {
  std::vector<std::uint8_t> image = {0x3F, 0x05, 0x39, 0xAE, 0x6A, 0xE6, 0x80, 0xAF, 0x6A, 0x3B};
  image.resize(0x12, 0xFF);
  const std::uint16_t vectors[7] = {0xFFE0, 0xFFE0, 0xFFE0, 0xFFE0, 0xFFE3, 0xFFE0, 0xFFE0};
  for (std::uint16_t vector : vectors)
    image.insert(image.end(), {static_cast<std::uint8_t>(vector >> 8), static_cast<std::uint8_t>(vector)});
  return image;
}

struct Case {
  const char* rule;
  bool FlowRules::*flowRule;
  std::vector<std::uint8_t> image;
  std::uint16_t base;
  std::string classes;     // with the rule
  std::string classesOff;  // with the rule switched off
};

class RuleSwitches : public ::testing::TestWithParam<Case> {};

TEST_P(RuleSwitches, TurningTheRuleOffChangesItsCase) {
  const Case& c = GetParam();
  FlowRules off;
  off.*c.flowRule = false;
  const std::string on = Classes(c.image, c.base, FlowRules{});
  const std::string without = Classes(c.image, c.base, off);
  EXPECT_EQ(on, c.classes) << c.rule;
  EXPECT_EQ(without, c.classesOff) << c.rule << " switched off";
  EXPECT_NE(on, without) << c.rule << " controls nothing";
}

const Case kCases[] = {
    {"inlineStrings",
     &FlowRules::inlineStrings,
     {0xBD, 0x10, 0x0A, 0x41, 0x42, 0x00, 0x39, 0x01, 0x01, 0x01, 0x35, 0x10, 0xA6, 0x80, 0x26, 0xFC, 0x6E, 0x84},
     0x1000,
     "CccSSSCDDDCcCcCcCc",
     "DDDDDDDDDDDDDDDDDD"},
    {"trapArguments", &FlowRules::trapArguments, TrapWithFunctionCode(), 0xFFE0, "CDCCcCcCcCFFFFFFFFWWWWWWWWWWWWWW",
     "CDDCcCcCcCFFFFFFFFWWWWWWWWWWWWWW"},
    {"dispatchTables",
     &FlowRules::dispatchTables,
     {0x8E, 0x10, 0x06, 0xAD, 0x96, 0x39, 0x10, 0x0A, 0x10, 0x0B, 0x39, 0x39},
     0x1000,
     "CccCcCWWWWCC",
     "CccCcCDDDDDD"},
    {"codeAddresses", &FlowRules::codeAddresses, WithRoutine({0x8E, 0x10, 0x08, 0xBF, 0x01, 0x00, 0x39, 0x01}), 0x1000,
     "CccCccCDCcCcCccCccCccCccC", "CccCccCDDDDDDDDDDDDDDDDDD"},
    {"dataPointers", &FlowRules::dataPointers, WithRoutine({0x39, 0x01, 0x4C, 0x49, 0x53, 0xD4, 0x10, 0x08}), 0x1000,
     "CDDDDDWWCcCcCccCccCccCccC", "CDDDDDDDDDDDDDDDDDDDDDDDD"},
    {"codeBehindCode", &FlowRules::codeBehindCode, WithRoutine({0x39}), 0x1000, "CCcCcCccCccCccCccC",
     "CDDDDDDDDDDDDDDDDD"},
    {"dataReads", &FlowRules::dataReads, WithRoutine({0x8E, 0x10, 0x09, 0xA6, 0x84, 0xB7, 0x01, 0x00, 0x39}), 0x1000,
     "CccCcCccCDDDDDDDDDDDDDDDDD", "CccCcCccCCcCcCccCccCccCccC"},
    {"installedHandlers",
     &FlowRules::installedHandlers,
     {0x8E, 0x10, 0x07, 0xBF, 0x01, 0x00, 0x39, 0x4F, 0x5F, 0x12, 0x39},
     0x1000,
     "CccCccCCCCC",
     "CccCccCDDDD"},
    {"recordTables",
     &FlowRules::recordTables,
     {0x39, 0x01, 0x4C, 0x49, 0x53, 0xD4, 0x10, 0x0E, 0x52, 0x55, 0xCE, 0x10, 0x20, 0x01, 0x86, 0x01, 0xC6, 0x02,
      0x8E, 0x12, 0x34, 0xB7, 0x01, 0x02, 0xF7, 0x01, 0x03, 0xFD, 0x01, 0x04, 0x39, 0x01, 0x4F, 0x5F, 0x12, 0x39},
     0x1000,
     "CDDDDDWWDDDWWDCcCcCccCccCccCccCDCCCC",
     "CDDDDDWWDDDDDDCcCcCccCccCccCccCDDDDD"},
};

INSTANTIATE_TEST_SUITE_P(Rules, RuleSwitches, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vorndis

// The opcode class tables: which opcodes of each page the decoder knows, and
// the entries whose order decides the class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "decoder/opcode_tables.h"
#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

constexpr std::uint16_t kStart = 0x1000;
constexpr int kSlot = 8;
// SWI: one byte on its own, a 5-bit offset as a post-byte, SWI2 and SWI3
// after a prefix. Whatever an instruction leaves of its slot decodes as single
// bytes, so the next slot starts a line.
constexpr std::uint8_t kFiller = 0x3F;

// The set of opcodes that decode as ".8" when each of the 256 values opens
// an eight-byte slot after `prefix` (empty for page 0).
std::set<int> UndefinedOpcodes(const std::vector<std::uint8_t>& prefix) {
  std::vector<std::uint8_t> image;
  for (int op = 0; op < 256; ++op) {
    std::vector<std::uint8_t> slot(kSlot, kFiller);
    std::copy(prefix.begin(), prefix.end(), slot.begin());
    slot[prefix.size()] = static_cast<std::uint8_t>(op);
    image.insert(image.end(), slot.begin(), slot.end());
  }
  std::map<std::string, std::string> lineAt;  // by the address column
  for (const std::string& line : BodyLines(RunInMemory({"TEST/L/C:16'1000,Y"}, image).output)) {
    lineAt[line.substr(0, 4)] = line;
  }
  std::set<int> undefined;
  for (int op = 0; op < 256; ++op) {
    char address[8];
    std::snprintf(address, sizeof address, "%04X", kStart + op * kSlot);
    const auto line = lineAt.find(address);
    if (line == lineAt.end()) {
      ADD_FAILURE() << "no line starts the slot of opcode " << op;
      continue;
    }
    if (line->second.find("\t.8\t") != std::string::npos) undefined.insert(op);
  }
  return undefined;
}

TEST(OpcodeClasses, PageZeroKnows223Opcodes) {
  const std::set<int> expected = {
      0x14, 0x15, 0x18, 0x1B, 0x38, 0x3E,                          // class 37
      0x87, 0x8F, 0xC7, 0xCF,                                      // class 25
      0xCD,                                                        // class 33
      0x01, 0x02, 0x05, 0x0B,                                      // class 1, low nibbles 1 2 5 11
      0x61, 0x62, 0x65, 0x6B, 0x71, 0x72, 0x75, 0x7B,              // class 22
      0x41, 0x42, 0x45, 0x4B, 0x4E, 0x51, 0x52, 0x55, 0x5B, 0x5E,  // class 21, also 14
  };
  const std::set<int> undefined = UndefinedOpcodes({});
  EXPECT_EQ(undefined, expected);
  EXPECT_EQ(256 - undefined.size(), 223U);
}

TEST(OpcodeClasses, PageTenKnows38Opcodes) {
  std::set<int> defined;
  for (int op = 0x21; op <= 0x2F; ++op) defined.insert(op);
  defined.insert({0x3F, 0x83, 0x93, 0xA3, 0xB3, 0x8C, 0x9C, 0xAC, 0xBC, 0x8E, 0x9E, 0xAE,
                  0xBE, 0x9F, 0xAF, 0xBF, 0xCE, 0xDE, 0xEE, 0xFE, 0xDF, 0xEF, 0xFF});
  const std::set<int> undefined = UndefinedOpcodes({0x10});
  for (int op = 0; op < 256; ++op) EXPECT_NE(defined.count(op), undefined.count(op)) << "10 " << op;
  EXPECT_EQ(256 - undefined.size(), 38U);
}

TEST(OpcodeClasses, PageElevenKnows9Opcodes) {
  const std::set<int> defined = {0x3F, 0x83, 0x93, 0xA3, 0xB3, 0x8C, 0x9C, 0xAC, 0xBC};
  const std::set<int> undefined = UndefinedOpcodes({0x11});
  for (int op = 0; op < 256; ++op) EXPECT_NE(defined.count(op), undefined.count(op)) << "11 " << op;
  EXPECT_EQ(256 - undefined.size(), 9U);
}

struct ClassCase {
  int page;  // 0, 0x10 or 0x11
  std::uint8_t opcode;
  int expectedClass;
};

int Classify(int page, std::uint8_t opcode) {
  if (page == 0x10) return ClassifyOpcode(page10Classes, opcode);
  if (page == 0x11) return ClassifyOpcode(page11Classes, opcode);
  return ClassifyOpcode(page0Classes, opcode);
}

TEST(OpcodeClasses, FirstMatchingEntryDecides) {
  // clang-format off
  const std::vector<ClassCase> cases = {
      {0, 0x8F, 25}, {0, 0x87, 25}, {0, 0xC7, 25}, {0, 0xCF, 25},  // stores with an immediate operand
      {0, 0x97, 29}, {0, 0xA7, 29}, {0, 0xB7, 29},
      {0, 0xD7, 35}, {0, 0xE7, 35}, {0, 0xF7, 35},
      {0, 0x9F, 27}, {0, 0xAF, 27}, {0, 0xBF, 27},
      {0, 0xCD, 33}, {0, 0xCC, 32}, {0, 0xCE, 32}, {0, 0xDD, 34}, {0, 0xDF, 34}, {0, 0xFF, 34},
      {0, 0x8D, 28}, {0, 0x9D, 30}, {0, 0xAD, 30}, {0, 0xBD, 30},
      {0, 0x38, 37}, {0, 0x3E, 37}, {0, 0x39, 16}, {0, 0x3B, 16},
      {0x10, 0x20, 1}, {0x10, 0x21, 1}, {0x10, 0x8F, 6}, {0x10, 0xCF, 8}, {0x10, 0x9F, 7}, {0x10, 0xDF, 10},
      {0x10, 0x00, 11}, {0x11, 0x3F, 1}, {0x11, 0xBC, 3}, {0x11, 0x8F, 4},
  };
  // clang-format on
  for (const ClassCase& c : cases) {
    EXPECT_EQ(Classify(c.page, c.opcode), c.expectedClass) << "page " << c.page << " opcode " << int{c.opcode};
  }
}

TEST(OpcodeClasses, EveryByteHasAClassOnEveryPage) {
  for (int op = 0; op < 256; ++op) {
    const auto b = static_cast<std::uint8_t>(op);
    EXPECT_GE(Classify(0, b), 1);
    EXPECT_LE(Classify(0, b), 37);
    EXPECT_LE(Classify(0x10, b), 11);
    EXPECT_LE(Classify(0x11, b), 4);
  }
}

}  // namespace
}  // namespace vorndis

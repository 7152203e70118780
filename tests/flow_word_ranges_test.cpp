// The user's word ranges in the map of a finished analysis.
#include <gtest/gtest.h>

#include <vector>

#include "flow/word_ranges.h"

namespace vorndis {
namespace {

// Passes ApplyWordRanges two ranges, out of address order, over a map of instruction bytes at
// 0x1000 that already holds a table at 0x1006. Both ends of a range belong to it, so 0x1002 to
// 0x1005 is two words. The ranges touch but stay separate tables, and the old table comes last by
// address, with its bytes' classes unchanged.
TEST(WordRanges, BecomeTablesOfWordsInAddressOrder) {
  FlowMap map;
  map.classes.assign(8, ByteClass::kInstructionStart);
  map.tables.push_back(WordTable{.address = 0x1006, .count = 1});
  ApplyWordRanges(map, 0x1000, {{0x1002, 0x1005}, {0x1000, 0x1001}});
  const std::vector<ByteClass> expected{ByteClass::kWords,
                                        ByteClass::kWords,
                                        ByteClass::kWords,
                                        ByteClass::kWords,
                                        ByteClass::kWords,
                                        ByteClass::kWords,
                                        ByteClass::kInstructionStart,
                                        ByteClass::kInstructionStart};
  EXPECT_EQ(map.classes, expected);
  ASSERT_EQ(map.tables.size(), 3U);
  EXPECT_EQ(map.tables[0].address, 0x1000);
  EXPECT_EQ(map.tables[0].count, 1);
  EXPECT_EQ(map.tables[1].address, 0x1002);
  EXPECT_EQ(map.tables[1].count, 2);
  EXPECT_EQ(map.tables[2].address, 0x1006);
}

}  // namespace
}  // namespace vorndis

// A prefix byte at the image's end, and the indexed post-bytes 0xBF, 0xDF and
// 0xFF that no addressing form covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

struct Case {
  std::vector<std::uint8_t> image;
  std::vector<std::string> plain;    // one-pass lines without listing
  std::vector<std::string> listing;  // the same with listing columns
};

void ExpectOnePass(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain.front());
    EXPECT_EQ(BodyLines(RunInMemory({"TEST/C:16'1000,Y"}, c.image).output), c.plain);
    EXPECT_EQ(BodyLines(RunInMemory({"TEST/L/C:16'1000,Y"}, c.image).output), c.listing);
  }
}

TEST(DecoderEdgeCases, PrefixAsLastByteShowsOnlyItself) {
  // The word operand before the prefix leaves bytes behind that a stale
  // capture would show as the prefix's second item.
  ExpectOnePass({
      {{0xB6, 0x41, 0x42, 0x10},
       {"\tMOVE\t16^16'4142,A", "\t.8\t16'10"},
       {"1000\tB64142\t\t\tMOVE\t16^16'4142,A", "1003\t10\t\t\t.8\t16'10"}},
      {{0xB6, 0x41, 0x42, 0x11},
       {"\tMOVE\t16^16'4142,A", "\t.8\t16'11"},
       {"1000\tB64142\t\t\tMOVE\t16^16'4142,A", "1003\t11\t\t\t.8\t16'11"}},
  });
}

TEST(DecoderEdgeCases, PrefixAsLastByteInDisassembleAllMode) {
  const auto result = RunInMemory({"TEST/C:16'1000,N,N"}, {0xB6, 0x41, 0x42, 0x10});
  const std::vector<std::string> body = BodyLines(result.output);
  ASSERT_GE(body.size(), 2U);
  EXPECT_EQ(body[0], "\tMOVE\t16^V_4142,A");
  EXPECT_EQ(body[1], "\t.8\t16'10");
}

TEST(DecoderEdgeCases, UncoveredPostBytesAreUndefinedIndirectForms) {
  // The NOP after each post-byte shows that no further byte was read.
  ExpectOnePass({
      {{0xA6, 0xBF, 0x12}, {"\tMOVE\t{{IY}+?},A", "\tNOP"}, {"1000\tA6BF\t\t\tMOVE\t{{IY}+?},A", "1002\t12\t\t\tNOP"}},
      {{0xA6, 0xDF, 0x12}, {"\tMOVE\t{{US}+?},A", "\tNOP"}, {"1000\tA6DF\t\t\tMOVE\t{{US}+?},A", "1002\t12\t\t\tNOP"}},
      {{0xA6, 0xFF, 0x12}, {"\tMOVE\t{{SS}+?},A", "\tNOP"}, {"1000\tA6FF\t\t\tMOVE\t{{SS}+?},A", "1002\t12\t\t\tNOP"}},
      {{0x10, 0xAE, 0xFF, 0x12},
       {"\tMOVE\t{{SS}+?},IY", "\tNOP"},
       {"1000\t10AEFF\t\t\tMOVE\t{{SS}+?},IY", "1003\t12\t\t\tNOP"}},
      {{0x6E, 0xDF, 0x12}, {"\tJUMP\t{{US}+?}", "\tNOP"}, {"1000\t6EDF\t\t\tJUMP\t{{US}+?}", "1002\t12\t\t\tNOP"}},
  });
}

TEST(DecoderEdgeCases, UncoveredPostBytesRecordNothing) {
  // Only the flow break after the JMP is recorded; it is defined nowhere.
  const auto result = RunInMemory({"TEST/C:16'1000,N,N"}, {0xA6, 0xBF, 0xAD, 0xDF, 0x6E, 0xFF});
  const std::vector<std::string> expected = {
      "\tMOVE\t{{IY}+?},A", "\tCALL\t{{US}+?}", "\tJUMP\t{{SS}+?}", "", "", "", "", "", "", "", "\t.END",
  };
  std::vector<std::string> body = BodyLines(result.output);
  ASSERT_FALSE(body.empty());
  body.pop_back();  // the counts
  EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace vorndis

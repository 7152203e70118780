// Addresses and ranges as typed on a command line.
#include "formats/address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorndis {
namespace {

// Pins down how typed addresses and ranges are read: two parameterised suites feed ParseAddress
// accepted and refused spellings, and single tests cover its upper limit and ParseAddressRange.
// Problems are compared word for word, so rewording a message in the parser means changing it here
// too.
struct Typed {
  std::string text;
  std::uint32_t value;
};

class AddressForms : public ::testing::TestWithParam<Typed> {};

// The ASSERT ends the test before an empty value would be dereferenced, and prints the problem
// instead.
TEST_P(AddressForms, GiveTheirValue) {
  const TextReading<std::uint32_t> reading = ParseAddress(GetParam().text);
  ASSERT_TRUE(reading) << reading.problem;
  EXPECT_EQ(*reading.value, GetParam().value);
  EXPECT_EQ(reading.problem, "");
}

// Without a base mark the digits are decimal: "16" is sixteen, though 16' is itself a mark. The
// limit applies to the value, not the length, so ten leading zeros before FFFF do no harm.
INSTANTIATE_TEST_SUITE_P(Texts, AddressForms,
                         ::testing::Values(Typed{"0xE000", 0xE000}, Typed{"0Xe000", 0xE000}, Typed{"$E000", 0xE000},
                                           Typed{"E000h", 0xE000}, Typed{"e000h", 0xE000}, Typed{"0E000H", 0xE000},
                                           Typed{"16'E000", 0xE000}, Typed{"16'ffff", 0xFFFF}, Typed{"57344", 57344},
                                           Typed{"0", 0}, Typed{"16", 16}, Typed{"0x0000000000FFFF", 0xFFFF},
                                           Typed{"65535", 0xFFFF}, Typed{"1h", 1}));

struct Refused {
  std::string text;
  std::string problem;
};

class AddressFaults : public ::testing::TestWithParam<Refused> {};

TEST_P(AddressFaults, AreRefusedWithTheirProblem) {
  const TextReading<std::uint32_t> reading = ParseAddress(GetParam().text);
  EXPECT_FALSE(reading);
  EXPECT_EQ(reading.problem, GetParam().problem);
}

// "E000" is refused rather than taken as hexadecimal. In "0xE000h" the 0x already sets the base,
// so the h counts as a bad digit; in "8'17" the quote is one, as 8' is no mark. The 23 nines
// exceed 64 bits and must still be reported as too high, not wrap round to a small value.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressFaults,
    ::testing::Values(Refused{"", "an empty address"}, Refused{"0x", "no digits after the base mark"},
                      Refused{"$", "no digits after the base mark"}, Refused{"h", "no digits after the base mark"},
                      Refused{"E000", "hexadecimal digits need a base mark: 0xE000, $E000, E000h or 16'E000"},
                      Refused{"0x10000", "above the highest address 16'FFFF"},
                      Refused{"65536", "above the highest address 16'FFFF"},
                      Refused{"99999999999999999999999", "above the highest address 16'FFFF"},
                      Refused{"0xE000 ", "' ' is not a hexadecimal digit"},
                      Refused{" 57344", "' ' is not a decimal digit"}, Refused{"57344x", "'x' is not a decimal digit"},
                      Refused{"-1", "'-' is not a decimal digit"}, Refused{"0xE000h", "'h' is not a hexadecimal digit"},
                      Refused{"$E0G0", "'G' is not a hexadecimal digit"}, Refused{"8'17", "''' is not a decimal digit"},
                      Refused{"1.5", "'.' is not a decimal digit"}));

// The limit itself is allowed, up to the largest 32-bit value, and the message shows the caller's
// limit: 255 gives 16'FF.
TEST(Address, TheCallerChoosesTheHighest) {
  EXPECT_EQ(ParseAddress("0x10000", 0xFFFFFF).value, 0x10000U);
  EXPECT_EQ(ParseAddress("256", 255).problem, "above the highest address 16'FF");
  EXPECT_EQ(ParseAddress("0xFFFFFFFF", 0xFFFFFFFF).value, 0xFFFFFFFFU);
}

// Each end may use its own base mark, and equal ends make a range of one address.
TEST(AddressRange, BeginAndEndIncluded) {
  const TextReading<AddressRange> range = ParseAddressRange("$E000-0xE0FF");
  ASSERT_TRUE(range) << range.problem;
  EXPECT_EQ(range.value->first, 0xE000U);
  EXPECT_EQ(range.value->last, 0xE0FFU);
  EXPECT_EQ(ParseAddressRange("16'F000-16'F000").value->last, 0xF000U);
}

// A mark on the end does not carry over to the beginning, so "E000-F000h" fails in its first half.
TEST(AddressRange, FaultsNameThePartConcerned) {
  EXPECT_EQ(ParseAddressRange("E000h").problem, "a range is BEGIN-END");
  EXPECT_EQ(ParseAddressRange("E000-F000h").problem,
            "its beginning: hexadecimal digits need a base mark: 0xE000, $E000, E000h or 16'E000");
  EXPECT_EQ(ParseAddressRange("0xE000-").problem, "its end: an empty address");
  // The split is at the first '-', which leaves "2-3" as the end.
  EXPECT_EQ(ParseAddressRange("1-2-3").problem, "its end: '-' is not a decimal digit");
  EXPECT_EQ(ParseAddressRange("0-0x10000").problem, "its end: above the highest address 16'FFFF");
  EXPECT_EQ(ParseAddressRange("0xF000-0xE000").problem, "the range begins at 16'F000, after its end 16'E000");
}

}  // namespace
}  // namespace vorndis

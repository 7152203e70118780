// Hexadecimal text of bytes and words (control/hex_text.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "control/hex_text.h"

namespace vorndis {
namespace {

// Checks the hexadecimal writer first against a hand-written table and then against the C library
// over the full 16-bit range. The size of the form picks the word or its low byte, and a negative
// form drops leading zeros, so 16'1234 in form -1 gives 34 and zero in form -2 still gives one 0.
TEST(HexText, Forms) {
  struct Case {
    std::uint16_t value;
    int form;
    const char* digits;
  };
  const Case cases[] = {
      {0x00A5, 2, "00A5"},  {0x0000, 2, "0000"}, {0x1234, 2, "1234"}, {0x00A5, 1, "A5"},    {0x0000, 1, "00"},
      {0x1234, 1, "34"},    {0x00A5, -2, "A5"},  {0x0000, -2, "0"},   {0x1234, -2, "1234"}, {0x00A5, -1, "A5"},
      {0x0000, -1, "0"},    {0x1234, -1, "34"},  {0xFFFF, 2, "FFFF"}, {0x0100, -2, "100"},  {0x0A05, -2, "A05"},
      {0x1000, -2, "1000"}, {0x0005, -1, "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHex(c.value, c.form), c.digits) << c.value << " " << c.form;
  std::string text;
  AppendHexByte(text, 0x0A);
  EXPECT_EQ(text, "0A");
}

// Every value in every form against digits printed by the C library.
TEST(HexText, DigitsOfEveryValue) {
  // The counter is wider than the value, since a 16-bit one would wrap from 0xFFFF to 0 and the
  // loop would not end.
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    for (const int form : {2, 1, -2, -1}) {
      char expected[8];
      const unsigned shown = (form == 1 || form == -1) ? value & 0xFF : value;
      std::snprintf(expected, sizeof expected, form > 0 ? (form == 2 ? "%04X" : "%02X") : "%X", shown);
      char buffer[4];
      ASSERT_EQ(HexDigits(buffer, static_cast<std::uint16_t>(value), form), expected) << value << " " << form;
    }
  }
}

}  // namespace
}  // namespace vorndis

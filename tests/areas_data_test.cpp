// Data lines of area-detection mode: strings, byte lists and fill runs, each
// bounded by eight bytes and by the end of its data area.
#include <gtest/gtest.h>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

constexpr std::uint8_t kBranchToSelf[] = {0x20, 0xFE};

// The lines that follow a branch to itself at 16'1000: everything behind the
// branch is one data area up to the end of the image.
std::vector<std::string> DataLines(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> image(std::begin(kBranchToSelf), std::end(kBranchToSelf));
  image.insert(image.end(), data.begin(), data.end());
  const auto result = RunInMemory({"TEST/C:16'1000,N,Y"}, image);
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> body = BodyLines(result.output);
  std::vector<std::string> lines;
  // Label, branch, then the data lines up to the empty lines of the definitions.
  for (std::size_t i = 2; i < body.size() && !body[i].empty(); ++i) lines.push_back(body[i]);
  return lines;
}

struct DataCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> lines;  // mnemonic TAB operand, without the leading TAB
};

TEST(AreasData, LinesOfOneDataArea) {
  const DataCase cases[] = {
      {"string ended by an escaped byte", {0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x0D}, {".ASCII\t\"Hello<16'D>\""}},
      {"eight characters, the ninth starts the next line",
       {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49},
       {".ASCII\t\"ABCDEFGH\"", ".ASCII\t\"I\""}},
      {"double quote ends a string", {0x41, 0x22}, {".ASCII\t\"A<16'22>\""}},
      {"less-than ends a string", {0x41, 0x3C, 0x42}, {".ASCII\t\"A<16'3C>\"", ".ASCII\t\"B\""}},
      {"two blanks", {0x20, 0x20}, {".ASCII\t\"  \""}},
      {"byte list with quoted characters", {0x0D, 0x0A, 0x41, 0x3C}, {".8\t16'D,16'A,\"A\",\"<\""}},
      {"double quote starts a byte list", {0x22, 0x41}, {".8\t16'22,\"A\""}},
      {"double quote inside a byte list", {0x0D, 0x3C, 0x22}, {".8\t16'D,\"<\",16'22"}},
      {"zeros up to the area's end", {0x00, 0x00, 0x00, 0x00}, {".FILL.8\t16'4,16'0"}},
      {"last byte of the area", {0xFF}, {".FILL.8\t16'1,16'FF"}},
      {"one string character", {0x41}, {".ASCII\t\"A\""}},
      {"equal bytes written quoted on the way", {0x3C, 0x3C, 0x3C}, {".FILL.8\t16'3,16'3C"}},
      {"more than eight equal bytes",
       std::vector<std::uint8_t>(10, 0x00),
       {".FILL.8\t16'8,16'0", ".FILL.8\t16'2,16'0"}},
      {"a byte list never turns into a string",
       {0x0D, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48},
       {".8\t16'D,\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\"", ".ASCII\t\"H\""}},
      {"longest line",
       std::vector<std::uint8_t>{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87},
       {".8\t16'80,16'81,16'82,16'83,16'84,16'85,16'86,16'87"}},
  };
  for (const DataCase& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back("\t" + line);
    EXPECT_EQ(DataLines(c.bytes), expected) << c.name;
  }
}

TEST(AreasData, LinesStopAtTheEndOfTheDataAreaAndShowTheirBytes) {
  // A call to the code behind the data makes a program area there: the data
  // area ends in front of it although the code's first byte, 16'20, would
  // still fit into the line.
  struct StopCase {
    std::vector<std::uint8_t> image;
    std::string dataLine;
  };
  const StopCase cases[] = {
      {{0xBD, 0x10, 0x09, 0x20, 0xFE, 0x41, 0x42, 0x43, 0x44, 0x20, 0xFE}, "1005\t41424344\t\t.ASCII\t\"ABCD\""},
      {{0xBD, 0x10, 0x09, 0x20, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x20, 0xFE}, "1005\t00000000\t\t.FILL.8\t16'4,16'0"},
      {{0xBD, 0x10, 0x09, 0x20, 0xFE, 0x0D, 0x0A, 0x0D, 0x0A, 0x20, 0xFE}, "1005\t0D0A0D0A\t\t.8\t16'D,16'A,16'D,16'A"},
  };
  for (const StopCase& c : cases) {
    const auto result = RunInMemory({"TEST/L/C:16'1000,N,Y"}, c.image);
    const std::vector<std::string> expected = {
        "1000\tBD1009\t\t\tCALL\t16^A_1009",
        "\t\t\tA_1003:",
        "1003\t20FE\t\t\tJUMP\tR8^A_1003",
        c.dataLine,
        "\t\t\tA_1009:",
        "1009\t20FE\t\t\tJUMP\tR8^A_1009",
        "",
    };
    const std::vector<std::string> body = BodyLines(result.output);
    ASSERT_GE(body.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + 7), expected) << c.dataLine;
  }
}

}  // namespace
}  // namespace vorndis

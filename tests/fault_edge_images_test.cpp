// Images at the edges of size and address range, in every mode: each run
// finishes normally, and the byte columns of the listing, read in order, give
// back the image, every line at the address that follows the one before.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "run_support.h"

namespace vorndis {
namespace {

// A cycle of a load, a store, a call back to the cycle's start, a return,
// text, a long load, an undefined byte and a prefix that pairs with the next
// cycle's first byte: lines of every length, images that end inside an
// instruction, and in area detection one program area followed by data.
std::vector<std::uint8_t> PatternImage(std::size_t size) {
  constexpr std::array<std::uint8_t, 16> kCycle{0x86, 0x41, 0xB7, 0x12, 0x34, 0x8D, 0xF9, 0x39,
                                                0x41, 0x42, 0x10, 0x8E, 0x12, 0x34, 0x3E, 0x10};
  std::vector<std::uint8_t> image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = kCycle[i % kCycle.size()];
  return image;
}

int HexValue(const std::string& text) {
  int value = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return text.empty() ? -1 : value;
}

// The bytes of the listing's byte columns; fails the test at the first line
// whose address does not follow the bytes before it.
std::vector<std::uint8_t> ListedBytes(const std::string& listing, std::uint16_t start) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : testing::SplitLines(listing)) {
    if (line.size() < 5 || line[4] != '\t') continue;  // header, label and definition lines are indented
    const int address = HexValue(line.substr(0, 4));
    if (address < 0) continue;
    const auto expected = static_cast<std::uint16_t>(start + bytes.size());
    if (address != expected) {
      ADD_FAILURE() << "line at " << line.substr(0, 4) << " where " << expected << " was due: " << line;
      return bytes;
    }
    const std::string column = line.substr(5, line.find('\t', 5) - 5);
    for (std::size_t i = 0; i + 1 < column.size(); i += 2) {
      bytes.push_back(static_cast<std::uint8_t>(HexValue(column.substr(i, 2))));
    }
  }
  return bytes;
}

struct EdgeImage {
  const char* name;
  std::uint16_t start;
  std::size_t size;
};

constexpr EdgeImage kEdgeImages[] = {
    {"empty", 0x1000, 0},
    {"one byte", 0x1000, 1},
    {"exactly 65536 bytes", 0x0000, 65536},
    {"1 MB", 0x0000, 1 << 20},
    {"8 KB ending at FFFF", 0xE000, 8192},
    {"one byte at FFFF", 0xFFFF, 1},
    {"three bytes wrapping past FFFF", 0xFFFF, 3},
    {"8 KB wrapping past FFFF", 0xF000, 8192},
};

struct Mode {
  const char* name;
  const char* answers;  // after the start address
};

constexpr Mode kModes[] = {
    {"one pass", "Y"},
    {"disassemble all", "N,N"},
    {"area detection", "N,Y"},
};

// One test per image and mode, so that the large ones run side by side.
class EdgeImages : public ::testing::TestWithParam<std::tuple<EdgeImage, Mode>> {};

TEST_P(EdgeImages, FinishAndTheListingGivesBackTheImage) {
  const auto& [edge, mode] = GetParam();
  const std::vector<std::uint8_t> image = PatternImage(edge.size);
  const std::string argument = "TEST/L/C:" + std::to_string(edge.start) + "," + mode.answers;
  const testing::RunResult result = testing::RunInMemory({argument}, image, "TEST.BIN", "TEST.LST");
  EXPECT_EQ(result.status, 0) << result.console.substr(result.console.size() > 300 ? result.console.size() - 300 : 0);
  EXPECT_TRUE(ListedBytes(result.output, edge.start) == image) << "the byte columns differ from the image";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<EdgeImage, Mode>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + " " + std::get<1>(info.param).name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, EdgeImages,
                         ::testing::Combine(::testing::ValuesIn(kEdgeImages), ::testing::ValuesIn(kModes)), CaseName);

}  // namespace
}  // namespace vorndis

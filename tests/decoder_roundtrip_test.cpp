// Seeded random images: in a listing, the byte columns of the instruction
// lines give back the image, and each line stands at the address its bytes
// were read from.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::RunInMemory;
using testing::SplitLines;

// An instruction line starts with four hexadecimal digits and a TAB; no
// header, label or definition line does.
bool IsInstructionLine(const std::string& line) {
  if (line.size() < 5 || line[4] != '\t') return false;
  for (int i = 0; i < 4; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(line[static_cast<std::size_t>(i)])) == 0) return false;
  }
  return true;
}

struct Listing {
  std::vector<std::uint8_t> bytes;  // the byte columns, concatenated
  bool addressesFollowTheBytes = true;
};

Listing ReadListing(const std::string& output, std::uint16_t start) {
  Listing listing;
  for (const std::string& line : SplitLines(output)) {
    if (!IsInstructionLine(line)) continue;
    const auto expectedAddress = static_cast<std::uint16_t>(start + listing.bytes.size());
    if (std::stoul(line.substr(0, 4), nullptr, 16) != expectedAddress) listing.addressesFollowTheBytes = false;
    const std::size_t end = line.find('\t', 5);
    const std::string column = line.substr(5, end - 5);
    for (std::size_t i = 0; i + 1 < column.size(); i += 2) {
      listing.bytes.push_back(static_cast<std::uint8_t>(std::stoul(column.substr(i, 2), nullptr, 16)));
    }
    if (column.size() % 2 != 0) listing.addressesFollowTheBytes = false;
  }
  return listing;
}

TEST(DecoderRoundTrip, ByteColumnsGiveBackTheImage) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(random() % 301);
    for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
    const auto start = static_cast<std::uint16_t>(random());
    char address[8];
    std::snprintf(address, sizeof address, "%X", unsigned{start});
    for (const char* mode : {",Y", ",N,N"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " start " + address + mode);
      const auto result = RunInMemory({std::string("TEST/L/C:16'") + address + mode}, image);
      ASSERT_EQ(result.status, 0);
      const Listing listing = ReadListing(result.output, start);
      EXPECT_EQ(listing.bytes, image);
      EXPECT_TRUE(listing.addressesFollowTheBytes);
    }
  }
}

}  // namespace
}  // namespace vorndis

// The flow analysis's instruction decoder against the full decoder: on
// random byte strings and on every indexed post-byte, the lengths and the
// undefined instructions (".8" lines, "+?" and "R_?" operands) must be those
// that one-pass mode writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flow/instruction_info.h"
#include "run_support.h"

namespace vorndis {
namespace {

struct ListedInstruction {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool defined = false;
  std::string text;
};

// The instruction lines of a one-pass listing of `image` loaded at 0.
std::vector<ListedInstruction> OnePassListing(const std::vector<std::uint8_t>& image) {
  const testing::RunResult result = testing::RunInMemory({"TEST/L", "/C:16'0,Y"}, image, "TEST.BIN", "TEST.LST");
  std::vector<ListedInstruction> lines;
  for (const std::string& line : testing::SplitLines(result.output)) {
    if (line.size() < 6 || line[4] != '\t' || line[0] == '\t') continue;
    const std::size_t bytesEnd = line.find('\t', 5);
    ListedInstruction listed;
    listed.offset = std::stoul(line.substr(0, 4), nullptr, 16);
    listed.length = (bytesEnd - 5) / 2;
    const std::string source = line.substr(line.find_first_not_of('\t', bytesEnd));
    listed.defined =
        source[0] != '.' && source.find("+?") == std::string::npos && source.find("R_?") == std::string::npos;
    listed.text = line;
    lines.push_back(listed);
  }
  return lines;
}

void ExpectSameDecoding(const std::vector<std::uint8_t>& image) {
  const std::vector<ListedInstruction> listing = OnePassListing(image);
  ASSERT_FALSE(listing.empty());
  std::size_t offset = 0;
  for (const ListedInstruction& listed : listing) {
    if (listed.offset + 5 >= image.size()) break;  // near the end the image's last bytes decide
    ASSERT_EQ(listed.offset, offset) << listed.text;
    const InstructionInfo info = DecodeInstructionInfo(image, 0, offset);
    ASSERT_EQ(info.length, listed.length) << listed.text;
    ASSERT_EQ(info.defined, listed.defined) << listed.text;
    offset += info.length;
  }
}

TEST(FlowInstructionInfo, AgreesWithTheDecoderOnRandomBytes) {
  for (unsigned seed : {1U, 2U, 3U}) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(16384);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    ExpectSameDecoding(image);
  }
}

TEST(FlowInstructionInfo, AgreesWithTheDecoderOnEveryPostByte) {
  std::vector<std::uint8_t> image;
  for (int postByte = 0; postByte < 256; ++postByte) {
    // LDA indexed, LEAX indexed, TFR and EXG, each followed by NOPs that
    // take up whatever the post-byte does not read.
    for (std::uint8_t opcode : {0xA6, 0x30, 0x1F, 0x1E, 0x35}) {
      image.insert(image.end(), {opcode, static_cast<std::uint8_t>(postByte), 0x12, 0x12, 0x12});
    }
  }
  image.insert(image.end(), 8, 0x12);
  ExpectSameDecoding(image);
}

TEST(FlowInstructionInfo, FlowKindsAndTargets) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    FlowKind flow;
    bool hasTarget;
    std::uint16_t value;
  };
  const std::vector<Case> cases = {
      {{0x20, 0xFE}, FlowKind::kJump, true, 0x1000},                // BRA *
      {{0x26, 0x10}, FlowKind::kBranch, true, 0x1012},              // BNE
      {{0x8D, 0x00}, FlowKind::kCall, true, 0x1002},                // BSR
      {{0x17, 0x00, 0x10}, FlowKind::kCall, true, 0x1013},          // LBSR
      {{0x10, 0x27, 0xFF, 0xFC}, FlowKind::kBranch, true, 0x1000},  // LBEQ
      {{0x7E, 0x12, 0x34}, FlowKind::kJump, true, 0x1234},          // JMP ext
      {{0x0E, 0x40}, FlowKind::kJump, true, 0x0040},                // JMP dir
      {{0xBD, 0xE0, 0x00}, FlowKind::kCall, true, 0xE000},          // JSR ext
      {{0xAD, 0x8C, 0x10}, FlowKind::kCall, true, 0x1013},          // JSR n,PCR
      {{0x6E, 0x84}, FlowKind::kJump, false, 0},                    // JMP ,X
      {{0xAD, 0x9F, 0x20, 0x00}, FlowKind::kCall, false, 0x2000},   // JSR [addr]: the pointer's address
      {{0x39}, FlowKind::kReturn, false, 0},                        // RTS
      {{0x3B}, FlowKind::kReturn, false, 0},                        // RTI
      {{0x35, 0x90}, FlowKind::kReturn, false, 0},                  // PULS X,PC
      {{0x37, 0x80}, FlowKind::kReturn, false, 0},                  // PULU PC
      {{0x35, 0x10}, FlowKind::kNext, false, 0},                    // PULS X
      {{0x3F}, FlowKind::kSoftwareTrap, false, 0},                  // SWI
      {{0x10, 0x3F}, FlowKind::kSoftwareTrap, false, 0},            // SWI2
      {{0x21, 0x10}, FlowKind::kNext, true, 0x1012},                // BRN never branches
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = c.bytes;
    image.resize(8, 0x12);
    const InstructionInfo info = DecodeInstructionInfo(image, 0x1000, 0);
    EXPECT_TRUE(info.defined);
    EXPECT_EQ(info.flow, c.flow) << std::hex << int(c.bytes[0]);
    EXPECT_EQ(info.hasTarget, c.hasTarget) << std::hex << int(c.bytes[0]);
    if (c.hasTarget || c.value != 0) {
      EXPECT_EQ(info.value, c.value) << std::hex << int(c.bytes[0]);
    }
  }
}

// The facts of an instruction that depend on its post-byte or its operand
// form: the table of opcodes alone cannot give them.
TEST(FlowInstructionInfo, FactsOfThePostByte) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
    CpuRegister indexRegister;
    CpuRegister through;
    bool pushesPc;
  };
  const Case cases[] = {
      {{0xA6, 0x84}, "LDA ,X", CpuRegister::kX, CpuRegister::kX, false},
      {{0xAE, 0xE1}, "LDX ,S++", CpuRegister::kS, CpuRegister::kS, false},
      {{0xA7, 0xA4}, "STA ,Y", CpuRegister::kY, CpuRegister::kY, false},
      {{0x30, 0xC4}, "LEAX ,U: an address, no access", CpuRegister::kU, CpuRegister::kNone, false},
      {{0x6E, 0x84}, "JMP ,X: code, no data access", CpuRegister::kX, CpuRegister::kNone, false},
      {{0xAD, 0x84}, "JSR ,X", CpuRegister::kX, CpuRegister::kNone, false},
      {{0xA6, 0x8C, 0x00}, "LDA n,PCR: no register read through", CpuRegister::kX, CpuRegister::kNone, false},
      {{0x34, 0x80}, "PSHS PC", CpuRegister::kNone, CpuRegister::kNone, true},
      {{0x36, 0x90}, "PSHU X,PC", CpuRegister::kNone, CpuRegister::kNone, true},
      {{0x34, 0x10}, "PSHS X", CpuRegister::kNone, CpuRegister::kNone, false},
      {{0x35, 0x80}, "PULS PC pulls, never pushes", CpuRegister::kNone, CpuRegister::kNone, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = c.bytes;
    image.resize(8, 0x12);
    const InstructionInfo info = DecodeInstructionInfo(image, 0x1000, 0);
    EXPECT_TRUE(info.defined) << c.text;
    EXPECT_EQ(info.indexRegister, c.indexRegister) << c.text;
    EXPECT_EQ(info.through, c.through) << c.text;
    EXPECT_EQ(info.pushesPc, c.pushesPc) << c.text;
  }
}

TEST(FlowInstructionInfo, BytesPastTheImageAreUndefined) {
  const std::vector<std::uint8_t> image = {0x12, 0xBD, 0x12};
  EXPECT_TRUE(DecodeInstructionInfo(image, 0, 0).defined);
  EXPECT_FALSE(DecodeInstructionInfo(image, 0, 1).defined);
}

// The cache answers each position as the decoder does, also when asked again
// and out of order, and its answers stay where they are.
TEST(FlowInstructionInfo, TheCacheDecodesAsTheDecoder) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> image(4096);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  InstructionCache cache(image, 0xC000);
  const InstructionInfo& first = cache.At(100);
  for (std::size_t offset : {image.size() - 1, std::size_t{0}, std::size_t{100}}) (void)cache.At(offset);
  for (std::size_t offset = image.size(); offset-- > 0;) {
    const InstructionInfo expected = DecodeInstructionInfo(image, 0xC000, offset);
    const InstructionInfo& cached = cache.At(offset);
    ASSERT_EQ(cached.length, expected.length) << offset;
    ASSERT_EQ(cached.defined, expected.defined) << offset;
    ASSERT_EQ(cached.flow, expected.flow) << offset;
    ASSERT_EQ(cached.operand, expected.operand) << offset;
    ASSERT_EQ(cached.value, expected.value) << offset;
    ASSERT_EQ(cached.postByte, expected.postByte) << offset;
  }
  EXPECT_EQ(&cache.At(100), &first);
}

}  // namespace
}  // namespace vorndis

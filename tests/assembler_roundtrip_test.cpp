// The round trip on whole outputs of vorndis, in every mode, plain and
// listing: assembling an output and disassembling the bytes gives the same
// text, and the bytes are the image's except those of the lines whose
// bytes the text does not keep.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "assembler_support.h"

namespace vorndis {
namespace {

using testing::ExpectRoundTripInEveryMode;

std::vector<std::uint8_t> RandomImage(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> image(size);
  for (std::uint8_t& b : image) b = static_cast<std::uint8_t>(random());
  return image;
}

void AppendWord(std::vector<std::uint8_t>& code, unsigned word) {
  code.push_back(static_cast<std::uint8_t>(word >> 8));
  code.push_back(static_cast<std::uint8_t>(word));
}

// Routines of valid instructions with branches back, calls, tail jumps,
// indexed and relative operands, each now and then followed by a string or
// a table, the way a ROM is laid out.
std::vector<std::uint8_t> PlausibleImage(std::mt19937& random, std::size_t size, std::uint16_t start) {
  std::vector<std::uint8_t> image{0x7E};
  AppendWord(image, start + 3U);
  std::vector<unsigned> routines;
  const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  while (image.size() < size) {
    const std::size_t routine = image.size();
    routines.push_back((start + routine) & 0xFFFF);
    for (unsigned count = 4 + pick(30); count > 0; --count) {
      switch (pick(10)) {
        case 0: image.insert(image.end(), {0x86, static_cast<std::uint8_t>(pick(256))}); break;
        case 1:
          image.push_back(0xB7);
          AppendWord(image, 0x8000 + pick(0x1000));
          break;
        case 2: image.insert(image.end(), {0xA6, static_cast<std::uint8_t>(pick(256))}); break;
        case 3: image.insert(image.end(), {0x30, 0x8C, static_cast<std::uint8_t>(pick(256))}); break;
        case 4:
          image.push_back(0xBD);
          AppendWord(image, routines[pick(static_cast<unsigned>(routines.size()))]);
          break;
        case 5:
          image.insert(image.end(), {0x26, static_cast<std::uint8_t>(-(static_cast<int>(image.size() - routine) + 2))});
          break;
        case 6: image.insert(image.end(), {0x34, 0x16, 0x35, 0x16}); break;
        case 7:
          image.insert(image.end(), {0x10, 0x8E});
          AppendWord(image, pick(0x10000));
          break;
        case 8:
          image.insert(image.end(), {0xAD, 0x9F});
          AppendWord(image, 0xFFF0 + pick(16));
          break;
        default: image.push_back(0x4F); break;
      }
    }
    image.push_back(pick(2) == 0 ? 0x39 : 0x7E);
    if (image.back() == 0x7E) AppendWord(image, routines[pick(static_cast<unsigned>(routines.size()))]);
    if (pick(3) == 0) {
      for (const char c : std::string_view("READY <OK>\"")) image.push_back(static_cast<std::uint8_t>(c));
      image.insert(image.end(), {0x0D, 0x00});
    } else if (pick(2) == 0) {
      for (unsigned n = 2 + pick(6); n > 0; --n)
        AppendWord(image, routines[pick(static_cast<unsigned>(routines.size()))]);
    }
  }
  image.resize(size);
  return image;
}

TEST(AssemblerRoundTrip, RandomImages) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    const std::vector<std::uint8_t> image = RandomImage(random, 64 + random() % 192);
    const auto start = static_cast<std::uint16_t>(random());
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectRoundTripInEveryMode(image, start);
  }
}

TEST(AssemblerRoundTrip, PlausibleCode) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    const auto start = static_cast<std::uint16_t>(random() & 0xFF00);
    const std::vector<std::uint8_t> image = PlausibleImage(random, 200 + random() % 400, start);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectRoundTripInEveryMode(image, start);
  }
}

TEST(AssemblerRoundTrip, TheExample) {
  std::ifstream file(VORNDIS_EXAMPLES_DIR "/DEMO.BIN", std::ios::binary);
  const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(image.empty());
  ExpectRoundTripInEveryMode(image, 0x1000);
}

TEST(AssemblerRoundTrip, ImagesEndingAtFFFF) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    const std::vector<std::uint8_t> image = RandomImage(random, 100 + random() % 100);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectRoundTripInEveryMode(image, static_cast<std::uint16_t>(0x10000 - image.size()));
  }
}

TEST(AssemblerRoundTrip, ImageWrappingPastFFFF) {
  std::mt19937 random(16);
  const std::vector<std::uint8_t> image = RandomImage(random, std::size_t{8} * 1024);
  ExpectRoundTripInEveryMode(image, 0xF000);
}

// Several jumps and calls of unsure length before one label: the label
// says how many take the longer form; a line that would stand on another
// label's address (a branch target inside an instruction, defined at the
// end) or leave a target out of reach says which.
TEST(AssemblerRoundTrip, UnsureLengthsBeforeALabel) {
  const std::vector<std::vector<std::uint8_t>> images{
      // JSR 6,PCR (16-bit offset); NOP; BRA; NOP NOP NOP; RTS; BNE into the JSR
      {0xAD, 0x8D, 0x00, 0x06, 0x12, 0x20, 0x03, 0x12, 0x12, 0x12, 0x39, 0x26, 0xF6},
      // BRA; NOP; JMP 1,PCR; NOP; BNE into the JMP; RTS
      {0x20, 0x05, 0x12, 0x6E, 0x8C, 0x01, 0x12, 0x26, 0xFB, 0x39},
      // JSR 4,PCR; BEQ 127 bytes on; BRA; RTS: with the BRA long instead,
      // the BEQ would stand a byte earlier and not reach
      {0xAD, 0x8C, 0x04, 0x27, 0x7F, 0x20, 0x00, 0x39},
  };
  for (const std::vector<std::uint8_t>& image : images) {
    for (const testing::Mode mode : {testing::Mode::all, testing::Mode::areas}) {
      SCOPED_TRACE(testing::ModeName(mode, false) + " image of " + std::to_string(image.size()) + " bytes");
      const AssembledImage assembled = testing::AssembleOrFail(testing::Disassemble(image, 0x1000, mode, false));
      EXPECT_EQ(assembled.bytes, image);
    }
  }
}

// Where nothing tells, two images give the same text: JSR 6,PCR with a
// 16-bit offset and a BRA, or an LBSR and a JMP through the program
// counter. The assembler makes the second (the longer forms last).
TEST(AssemblerRoundTrip, UnsureLengthsThatNothingTells) {
  const std::vector<std::uint8_t> first{0xAD, 0x8D, 0x00, 0x06, 0x12, 0x20, 0x03, 0x12, 0x12, 0x12, 0x39};
  const std::vector<std::uint8_t> second{0x17, 0x00, 0x07, 0x12, 0x6E, 0x8C, 0x03, 0x12, 0x12, 0x12, 0x39};
  const std::string text = testing::Disassemble(first, 0x1000, testing::Mode::all, false);
  EXPECT_EQ(testing::Disassemble(second, 0x1000, testing::Mode::all, false), text);
  EXPECT_EQ(testing::AssembleOrFail(text).bytes, second);
}

// A listing's byte column says which encoding a line stands for, before
// anything is checked of the canonical one.
TEST(AssemblerRoundTrip, ListingsGiveBackEveryByte) {
  const std::vector<std::vector<std::uint8_t>> images{
      // JSR 127,PCR: as a branch its target would be 128 bytes away
      {0xAD, 0x8C, 0x7F, 0x39},
      // LDA [-1,X] names the offset O_FF; LDA -1,X with 16 bits shares it
      {0xA6, 0x98, 0xFF, 0xA6, 0x89, 0xFF, 0xFF, 0x39},
  };
  for (const std::vector<std::uint8_t>& image : images) {
    for (const testing::Mode mode : {testing::Mode::all, testing::Mode::areas}) {
      testing::ExpectRoundTrip(image, 0x1000, mode, true);
    }
  }
}

TEST(AssemblerRoundTrip, OneByteImages) {
  for (const std::uint8_t b : {0x12, 0x20, 0x10, 0x86, 0x41, 0xFF}) {
    SCOPED_TRACE("byte " + std::to_string(b));
    ExpectRoundTripInEveryMode({b}, 0x2000);
  }
}

}  // namespace
}  // namespace vorndis

// vorn dis --check over generated images in the two-pass modes: the text
// of every image assembles back to its bytes, but for the lines whose text
// does not keep them, and every line keeps its address.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assembler_support.h"
#include "image_generators.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

struct GeneratedImage {
  std::string kind;
  std::uint32_t seed;
  std::vector<std::uint8_t> bytes;
  std::uint16_t start;
};

std::vector<GeneratedImage> GeneratedImages() {
  std::vector<GeneratedImage> images;
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    const auto start = static_cast<std::uint16_t>((seed * 0x1234U) & 0xFF00U);
    const std::size_t size = 64 + (seed * 37U) % 1500;
    images.push_back({"plausible", seed, testing::PlausibleImage(seed, size, start), start});
    images.push_back({"random", seed, testing::RandomImage(seed, size), start});
  }
  return images;
}

std::string HexText(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Where several jumps or calls of unsure length stand before a label, the
// label says how many of them are the longer form, and the lines between
// say which only when a choice would put one of them on another label's
// address or a relative target out of reach. Two images can therefore
// give the same text; the assembler makes one of them, and --check then
// rightly says that the text does not give back the other. Such an image
// is told by its assembled bytes disassembling to the same text.
bool TextStandsForOtherBytes(const GeneratedImage& image, testing::Mode mode) {
  const std::string text = testing::Disassemble(image.bytes, image.start, mode, false);
  const AssembledImage assembled = Assemble(text, "TEST.ASM");
  return assembled.bytes != image.bytes && testing::Disassemble(assembled.bytes, image.start, mode, false) == text;
}

TEST(RoundTripCheck, PassesOnGeneratedImagesInTheTwoPassModes) {
  int undecided = 0;
  for (const GeneratedImage& image : GeneratedImages()) {
    for (const testing::Mode mode : {testing::Mode::all, testing::Mode::areas}) {
      MemoryFrontEnd platform;
      platform.AddFile("image.bin", image.bytes);
      const char* modeName = mode == testing::Mode::all ? "all" : "areas";
      const int status = RunVorn(
          {"dis", "--check", "-m", modeName, "-a", HexText(image.start), "-o", "out.asm", "image.bin"}, platform);
      if (status == 0) continue;
      const bool undecidable = image.kind == "random" && TextStandsForOtherBytes(image, mode);
      if (undecidable) ++undecided;
      EXPECT_TRUE(undecidable) << image.kind << " seed " << image.seed << " " << modeName << ": " << platform.Err();
    }
  }
  // Random bytes only, and seldom: 2 of these 600 runs.
  EXPECT_LE(undecided, 4);
}

}  // namespace
}  // namespace vorndis

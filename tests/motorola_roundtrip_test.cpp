// vorn dis --syntax motorola, then the Motorola reader: every byte comes
// back, in every mode, plain and listing, on random and plausible images,
// the example and the real programs when they are there; and the VORN and
// the Motorola text of the same run assemble to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/motorola_output.h"
#include "image_generators.h"
#include "motorola/motorola_assembler.h"
#include "vorndis/assembler.h"
#include "vorndis/memory_front_end.h"
#include "vorndis/memory_platform.h"

namespace vorndis {
namespace {

struct ImageCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::uint16_t base;
};

std::string Dis(const ImageCase& image, const std::string& mode, const std::vector<std::string>& extra) {
  MemoryFrontEnd platform;
  platform.AddFile("img.rom", image.bytes);
  std::vector<std::string> arguments{"dis", "-m", mode, "-a", std::to_string(image.base), "img.rom"};
  arguments.insert(arguments.begin() + 1, extra.begin(), extra.end());
  EXPECT_EQ(RunVorn(arguments, platform), 0) << image.name << " " << mode << ": " << platform.Err();
  return platform.Out();
}

// The assembled bytes at the image's place, or a message.
std::string Differs(const AssembledImage& assembled, const ImageCase& image) {
  for (std::size_t p = 0; p < image.bytes.size(); ++p) {
    const std::uint32_t counter = image.base + static_cast<std::uint32_t>(p);
    const std::size_t at = counter - assembled.origin;
    if (counter < assembled.origin || at >= assembled.bytes.size() || !assembled.placed[at]) {
      return "no byte at " + std::to_string(counter);
    }
    if (assembled.bytes[at] != image.bytes[p]) return "another byte at " + std::to_string(counter);
  }
  return {};
}

ImageCase TextsAndFill();

std::vector<ImageCase> Images() {
  std::vector<ImageCase> images;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    images.push_back({"random " + std::to_string(seed), testing::RandomImage(seed, 1500), 0x1000});
    images.push_back({"plausible " + std::to_string(seed), testing::PlausibleImage(seed, 3000, 0x2000), 0x2000});
  }
  images.push_back({"ends at FFFF", testing::RandomImage(40, 700), static_cast<std::uint16_t>(0x10000 - 700)});
  images.push_back({"one byte", {0x10}, 0x0000});
  images.push_back({"direct-page data", testing::PlausibleImage(9, 600, 0x0000), 0x0000});
  std::ifstream demo(std::string(VORNDIS_SOURCE_DIR) + "/examples/DEMO.BIN", std::ios::binary);
  images.push_back({"example", {std::istreambuf_iterator<char>(demo), {}}, 0x1000});
  images.push_back(TextsAndFill());
  return images;
}

// Code that points at a text longer than a line, a fill and a text of
// quotes and a "<" closed by EOT: lines that place more bytes than their
// byte column shows.
ImageCase TextsAndFill() {
  std::vector<std::uint8_t> bytes{0x8E, 0x10, 0x08, 0x10, 0x8E, 0x10, 0x40, 0x39};
  for (const char c : std::string_view("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG")) bytes.push_back(c);
  bytes.push_back(0x00);
  bytes.insert(bytes.end(), 12, 0xFF);
  for (const char c : std::string_view("/\"<SLASH")) bytes.push_back(c);
  bytes.push_back(0x04);
  return {"texts and a fill", bytes, 0x1000};
}

// The flow mode's texts, fills and character column, as the VORN text of
// the same run has them.
TEST(MotorolaRoundTrip, TextsFillsAndCharacterColumn) {
  const ImageCase image = TextsAndFill();
  const std::string plain = Dis(image, "flow", {"--syntax", "motorola"});
  const std::string listing = Dis(image, "flow", {"--syntax", "motorola", "-l"});
  const std::pair<const std::string*, std::string_view> expected[] = {
      {&plain, "\tFCC\t/THE QUICK BROWN FOX JUMPS OVER T/\n\tFCC\t/HE LAZY DOG/\n\tFCB\t$00\n"},
      {&plain, "\tFILL\t$FF,12\nA_1040\n\tFCC\t'/\"<SLASH'\n\tFCB\t$04\n"},
      {&listing, "1008\t5448452051554943\tFCC\t/THE QUICK BROWN FOX JUMPS OVER T/\n"},
      {&listing, "1033\t00\t\t\tFCB\t$00\n"},
      {&listing, "1034\tFFFFFFFFFFFFFFFF\tFILL\t$FF,12 ; ........\n"},
  };
  for (const auto& [text, line] : expected) EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
}

const std::vector<std::string> kModes{"flow", "all", "areas", "one-pass"};

TEST(MotorolaRoundTrip, EveryByteComesBackInEveryMode) {
  for (const ImageCase& image : Images()) {
    for (const std::string& mode : kModes) {
      for (const bool listing : {false, true}) {
        std::vector<std::string> extra{"--syntax", "motorola"};
        if (listing) extra.emplace_back("-l");
        const std::string text = Dis(image, mode, extra);
        try {
          EXPECT_EQ(Differs(motorola::AssembleMotorola(text, "t"), image), "")
              << image.name << ", " << mode << (listing ? " listing" : "");
        } catch (const AssemblyError& error) {
          ADD_FAILURE() << image.name << ", " << mode << (listing ? " listing: " : ": ") << error.what();
        }
      }
    }
  }
}

// --check in both notations: the Motorola text gives back every byte, the
// VORN text every byte outside the lines it does not keep; so the two agree
// there.
// The text written line by line during the run is the text written from
// the run's VORN listing, in every mode, plain and listing, with hints.
TEST(MotorolaRoundTrip, DuringTheRunAsFromTheListing) {
  for (const ImageCase& image : Images()) {
    for (const DisMode mode : {DisMode::flow, DisMode::all, DisMode::areas, DisMode::onePass}) {
      for (const bool listing : {false, true}) {
        EngineSettings settings;
        settings.startAddress = image.base;
        settings.mode = mode;
        settings.listing = listing;
        settings.title = "T.ASM";
        settings.comments = {{static_cast<std::uint16_t>(image.base + 2), "a comment"}};
        if (mode != DisMode::onePass) settings.userNames = {{image.base, NameText("START")}};
        MemoryConsole console;
        EngineResult result;
        EXPECT_EQ(MotorolaDuringRun(image.bytes, settings, console, result),
                  MotorolaFromListing(image.bytes, settings, console, false, result))
            << image.name << " " << static_cast<int>(mode) << (listing ? " listing" : "");
      }
    }
  }
}

TEST(MotorolaRoundTrip, CheckPassesInBothNotations) {
  for (const ImageCase& image : Images()) {
    for (const std::string& mode : kModes) {
      Dis(image, mode, {"--check", "--syntax", "motorola"});
      Dis(image, mode, {"--check"});
    }
  }
}

// Flow mode: the VORN text keeps every byte too, so both give the same image.
TEST(MotorolaRoundTrip, BothNotationsAssembleToTheSameBytes) {
  for (const ImageCase& image : Images()) {
    const AssembledImage vorn = Assemble(Dis(image, "flow", {}), "vorn");
    const AssembledImage motorola =
        AssembleSource(Dis(image, "flow", {"--syntax", "motorola"}), "motorola", Syntax::automatic);
    EXPECT_EQ(vorn.origin, motorola.origin) << image.name;
    EXPECT_EQ(vorn.bytes, motorola.bytes) << image.name;
  }
}

// Names and comments of a hints file, cross-references and the HTML page
// work with the Motorola notation as with VORN.
TEST(MotorolaRoundTrip, HintsCrossReferencesAndPage) {
  MemoryFrontEnd platform;
  std::ifstream demo(std::string(VORNDIS_SOURCE_DIR) + "/examples/DEMO.BIN", std::ios::binary);
  platform.AddFile("demo.rom", std::vector<std::uint8_t>{std::istreambuf_iterator<char>(demo), {}});
  std::ifstream hints(std::string(VORNDIS_SOURCE_DIR) + "/examples/DEMO.hints");
  platform.AddFile("demo.hints", std::string{std::istreambuf_iterator<char>(hints), {}});
  ASSERT_EQ(RunVorn({"dis", "--syntax", "motorola", "--xref", "--check", "--hints", "demo.hints", "--html", "page.html",
                     "-a", "0x1000", "demo.rom"},
                    platform),
            0)
      << platform.Err();
  const std::string& text = platform.Out();
  EXPECT_NE(text.find("RESET\t; jump/call: JTAB\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tLDS\t#$1F00 ; stack below the top of RAM\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tBSR\tHELP\n"), std::string::npos) << text;
  EXPECT_TRUE(platform.Has("page.html"));
}

struct AsmCase {
  std::vector<std::string> arguments;
  std::string source;
  int status;
  std::string errHas;  // empty: nothing on standard error
};

// vorn asm with the notation told from the text or named, and its faults.
TEST(MotorolaRoundTrip, AsmCommand) {
  const AsmCase cases[] = {
      {{"asm", "-o", "out.bin", "in.s"}, "\tORG\t$1000\n\tLDA\t#$41\n", 0, ""},
      {{"asm", "--syntax", "motorola", "-o", "out.bin", "in.s"}, "\tLDA\t#$41\n", 0, ""},
      {{"asm", "--syntax", "vorn", "-o", "out.bin", "in.s"},
       "\tLDA\t#$41\n",
       1,
       "in.s:1: unknown mnemonic \"LDA\": this reads as the motorola notation; use --syntax motorola\n"},
      {{"asm", "--syntax", "motorola", "-o", "out.bin", "in.s"},
       "\tMOVE\t#16'41,A\n",
       1,
       "in.s:1: unknown mnemonic \"MOVE\": this reads as the vorn notation; use --syntax vorn\n"},
      {{"asm", "-o", "out.bin", "in.s"}, "\tLDA\t#$41\n\tLDA\tNOWHERE\n", 1, "in.s:2: undefined name NOWHERE\n"},
      {{"asm", "--syntax", "intel", "-o", "out.bin", "in.s"}, "", 2, "intel not in"},
  };
  for (const AsmCase& c : cases) {
    MemoryFrontEnd platform;
    platform.AddFile("in.s", std::string_view(c.source));
    EXPECT_EQ(RunVorn(c.arguments, platform), c.status) << c.source << platform.Err();
    if (c.errHas.empty()) {
      EXPECT_EQ(platform.Err(), "");
      EXPECT_EQ(platform.Text("out.bin"), "\x86\x41");
    } else {
      EXPECT_NE(platform.Err().find(c.errHas), std::string::npos) << platform.Err();
      EXPECT_FALSE(platform.Has("out.bin"));
    }
  }
}

TEST(MotorolaRoundTrip, RealProgramsWhenPresent) {
  const std::filesystem::path folder = std::filesystem::path(VORNDIS_SOURCE_DIR) / ".." / "shared" / "real-programs";
  std::ifstream manifest(folder / "manifest.tsv");
  if (!manifest) GTEST_SKIP() << "no real programs here";
  std::string header;
  std::getline(manifest, header);
  std::string name;
  std::string start;
  std::string rest;
  while (manifest >> name >> start && std::getline(manifest, rest)) {
    std::ifstream file(folder / (name + ".bin"), std::ios::binary);
    const ImageCase image{
        name, {std::istreambuf_iterator<char>(file), {}}, static_cast<std::uint16_t>(std::stoul(start, nullptr, 16))};
    for (const std::string& mode : kModes) Dis(image, mode, {"--check", "--syntax", "motorola"});
    // Large texts: the output goes out in many blocks during the run.
    for (const DisMode mode : {DisMode::flow, DisMode::all}) {
      EngineSettings settings;
      settings.startAddress = image.base;
      settings.mode = mode;
      settings.title = "T.ASM";
      MemoryConsole console;
      EngineResult result;
      EXPECT_EQ(MotorolaDuringRun(image.bytes, settings, console, result),
                MotorolaFromListing(image.bytes, settings, console, false, result))
          << name;
    }
  }
}

}  // namespace
}  // namespace vorndis

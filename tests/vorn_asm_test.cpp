// vorn asm and vorn dis --check: the edit-and-rebuild workflow, the output
// formats, errors, and the round trip of vorn's own outputs in every mode:
// the bytes come back (every byte in flow mode), and disassembling them
// again gives the same text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "frontend/round_trip_check.h"
#include "image_generators.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Example() {
  std::ifstream file(VORNDIS_EXAMPLES_DIR "/DEMO.BIN", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(VornAsm, EditAndRebuild) {
  MemoryFrontEnd platform;
  platform.AddFile("demo.rom", Example());
  ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "-o", "demo.asm", "demo.rom"}, platform), 0) << platform.Err();
  ASSERT_EQ(RunVorn({"asm", "demo.asm"}, platform), 0) << platform.Err();
  EXPECT_EQ(platform.Text("demo.bin"), platform.Text("demo.rom"));
  // One instruction changed: LDB #8 becomes LDB #9, one byte of the image.
  std::string source = platform.Text("demo.asm");
  source.replace(source.find("\tMOVE\t#16'8,B\n"), 14, "\tMOVE\t#16'9,B\n");
  platform.AddFile("demo.asm", source);
  EXPECT_EQ(RunVorn({"asm", "demo.asm"}, platform), 1) << "demo.bin exists";
  EXPECT_EQ(platform.Err(), "vorn: demo.bin: exists; name it with -o to write over it\n");
  ASSERT_EQ(RunVorn({"asm", "-o", "demo.bin", "demo.asm"}, platform), 0) << platform.Err();
  const std::string original = platform.Text("demo.rom");
  const std::string edited = platform.Text("demo.bin");
  ASSERT_EQ(edited.size(), original.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (original[i] != edited[i]) changed.push_back(i);
  }
  ASSERT_EQ(changed.size(), 1U);
  EXPECT_EQ(edited[changed[0]], 9);
}

TEST(VornAsm, RecordFormatsAndListing) {
  MemoryFrontEnd platform;
  platform.AddFile("demo.rom", Example());
  ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "-o", "demo.asm", "demo.rom"}, platform), 0);
  ASSERT_EQ(RunVorn({"asm", "--format", "ihex", "-o", "demo.hex", "demo.asm"}, platform), 0) << platform.Err();
  ASSERT_EQ(RunVorn({"asm", "--format", "srec", "-o", "demo.s19", "-l", "demo.lst", "demo.asm"}, platform), 0);
  for (const auto& image : {ReadIntelHex(platform.Text("demo.hex")), ReadSRecords(platform.Text("demo.s19"))}) {
    EXPECT_EQ(image.loadAddress, 0x1000U);
    EXPECT_EQ(image.bytes, Example());
  }
  // The listing is the one vorn writes, but for the name on its title line
  // (in the areas mode: the flow mode's listing shows the first eight bytes
  // of a longer line and the bytes of a data line as characters).
  ASSERT_EQ(RunVorn({"dis", "-m", "areas", "-a", "0x1000", "-o", "areas.asm", "demo.rom"}, platform), 0);
  ASSERT_EQ(RunVorn({"dis", "-m", "areas", "-l", "-a", "0x1000", "-o", "demo.lst", "demo.rom"}, platform), 0);
  MemoryFrontEnd again;
  again.AddFile("demo.asm", platform.Text("areas.asm"));
  ASSERT_EQ(RunVorn({"asm", "-o", "x.bin", "-l", "x.lst", "demo.asm"}, again), 0);
  std::string listing = again.Text("x.lst");
  listing.replace(listing.find("areas.asm"), 9, "demo.lst");
  EXPECT_EQ(listing, platform.Text("demo.lst"));
}

// Record files hold 16-bit addresses: the bytes past FFFF go where the
// counter wraps to; the termination record carries the start address.
TEST(VornAsm, RecordsWrapPastFFFFAndCarryTheStartAddress) {
  struct Case {
    const char* source;
    std::vector<const char*> options;
    const char* records;  // the S-records written
  };
  const Case cases[] = {
      // The reset vector at FFFE, the bytes behind it at 0000.
      {"\t.LOC\t16'FFFC\n\t.8\t16'AA,16'BB\n\t.16\t16'1234\n\t.8\t1,2\n",
       {},
       "S0030000FC\nS107FFFCAABB123452\nS10500000102F7\nS5030002FA\nS9031234B6\n"},
      {"\t.LOC\t16'FFFC\n\t.8\t16'AA,16'BB\n\t.16\t16'1234\n\t.8\t1,2\n",
       {"--start", "0x4000"},
       "S0030000FC\nS107FFFCAABB123452\nS10500000102F7\nS5030002FA\nS9034000BC\n"},
      // No reset vector: the lowest address.
      {"\t.LOC\t16'2000\n\t.8\t1,2\n", {}, "S0030000FC\nS10520000102D7\nS5030001FB\nS9032000DC\n"},
  };
  for (const Case& c : cases) {
    MemoryFrontEnd platform;
    platform.AddFile("w.asm", std::string_view(c.source));
    std::vector<std::string> arguments{"asm", "--format", "srec", "-o", "-"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.emplace_back("w.asm");
    ASSERT_EQ(RunVorn(arguments, platform), 0) << platform.Err();
    EXPECT_EQ(platform.Out(), c.records) << c.source;
    EXPECT_FALSE(platform.Has("-"));
  }
  // Intel HEX writes its start record when one is asked for.
  MemoryFrontEnd hex;
  hex.AddFile("w.asm", std::string_view(cases[0].source));
  ASSERT_EQ(RunVorn({"asm", "--format", "ihex", "--start", "0x4000", "-o", "-", "w.asm"}, hex), 0) << hex.Err();
  EXPECT_EQ(hex.Out(), ":04FFFC00AABB123456\n:020000000102FB\n:0400000500004000B7\n:00000001FF\n");
  // A wrapped byte that meets one placed before is a fault of the source.
  MemoryFrontEnd clash;
  clash.AddFile("c.asm", std::string_view("\t.LOC\t16'0\n\t.8\t9\n\t.LOC\t16'FFFF\n\t.8\t1,2\n"));
  EXPECT_EQ(RunVorn({"asm", "--format", "ihex", "-o", "c.hex", "c.asm"}, clash), 1);
  EXPECT_EQ(clash.Err(),
            "c.asm:4: the location counter has run past 16'FFFF and the byte it places at 16'00 meets the byte "
            "line 2 placed there\n");
  EXPECT_FALSE(clash.Has("c.hex"));
}

TEST(VornAsm, ErrorsNameTheLineAndWriteNothing) {
  MemoryFrontEnd platform;
  platform.AddFile("bad.asm", std::string_view("\t.LOC\t16'1000\n\tMOVE\t#16'1,A\n\tFROB\tA\n"));
  EXPECT_EQ(RunVorn({"asm", "bad.asm"}, platform), 1);
  EXPECT_TRUE(platform.Err().starts_with("bad.asm:3: ")) << platform.Err();
  EXPECT_FALSE(platform.Has("bad.bin"));
  MemoryFrontEnd missing;
  EXPECT_EQ(RunVorn({"asm", "none.asm"}, missing), 1);
  EXPECT_EQ(missing.Err(), "vorn: none.asm: No such file or directory\n");
  EXPECT_EQ(RunVorn({"asm", "--format", "elf", "none.asm"}, missing), 2);
}

struct RoundTripImage {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint16_t base;
};

std::vector<RoundTripImage> RoundTripImages() {
  std::vector<RoundTripImage> images{
      {"example", Example(), 0x1000},
      {"one byte", {0x39}, 0x2000},
      {"one byte at FFFF", {0x12}, 0xFFFF},
      {"ends at FFFF", testing::PlausibleImage(11, 0x1000, 0xF000), 0xF000},
      {"wraps past FFFF", testing::RandomImage(12, 0x1800), 0xF000},
  };
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    images.push_back({"random", testing::RandomImage(seed, 1500), 0x4000});
    images.push_back({"plausible", testing::PlausibleImage(seed, 2500, 0xC000), 0xC000});
  }
  return images;
}

// The first line where two texts differ, both versions, or "".
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::size_t start = 0;
  while (start < a.size() || start < b.size()) {
    const std::size_t endA = std::min(a.find('\n', start), a.size());
    const std::size_t endB = std::min(b.find('\n', start), b.size());
    if (a.compare(start, endA - start, b, start, endB - start) != 0 || endA != endB) {
      return a.substr(start, endA - start) + " | " + b.substr(start, endB - start);
    }
    start = endA + 1;
  }
  return "";
}

std::string Hex(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Every mode, plain and listing: --check passes (flow mode: every byte),
// and the assembled bytes disassemble to the same text again.
TEST(VornAsm, OwnOutputsRoundTrip) {
  for (const RoundTripImage& image : RoundTripImages()) {
    for (const char* mode : {"one-pass", "all", "areas", "flow"}) {
      for (const bool listing : {false, true}) {
        const std::string what = std::string(image.name) + ", " + mode + (listing ? ", listing" : "");
        MemoryFrontEnd platform;
        platform.AddFile("img.bin", image.bytes);
        std::vector<std::string> dis{"dis", "--check", "-m", mode, "-a", Hex(image.base), "-o", "out.asm"};
        if (listing) dis.push_back("-l");
        dis.push_back("img.bin");
        ASSERT_EQ(RunVorn(dis, platform), 0) << what << ": " << platform.Err();
        ASSERT_EQ(RunVorn({"asm", "-o", "again.bin", "out.asm"}, platform), 0) << what << ": " << platform.Err();
        if (std::string(mode) == "flow") {
          const std::string again = platform.Text("again.bin");
          EXPECT_EQ(Bytes(again.substr(0, image.bytes.size())), image.bytes) << what;
        }
        // The text again from the assembled bytes: the same, where the
        // image kept its size (a plain text of an image cut off inside its
        // last instruction places the missing bytes too).
        const std::string again = platform.Text("again.bin");
        if (again.size() != image.bytes.size()) continue;
        // Area detection's pass 1 decodes the whole image in one step; where a
        // byte came back canonical, it can find other areas (docs/round-trip.md).
        if (std::string(mode) == "areas" && Bytes(again) != image.bytes) continue;
        MemoryFrontEnd second;
        second.AddFile("img.bin", Bytes(again));
        ASSERT_EQ(RunVorn(dis, second), 0) << what << ": " << second.Err();
        EXPECT_EQ(FirstDifferentLine(second.Text("out.asm"), platform.Text("out.asm")), "") << what;
      }
    }
  }
}

TEST(VornAsm, CrossReferencesAssembleUnchanged) {
  for (const char* mode : {"all", "areas", "flow"}) {
    MemoryFrontEnd platform;
    platform.AddFile("img.bin", testing::PlausibleImage(9, 3000, 0xC000));
    ASSERT_EQ(RunVorn({"dis", "-m", mode, "-a", "0xC000", "-o", "plain.asm", "img.bin"}, platform), 0);
    ASSERT_EQ(RunVorn({"dis", "--xref", "-m", mode, "-a", "0xC000", "-o", "xref.asm", "img.bin"}, platform), 0);
    ASSERT_NE(platform.Text("plain.asm"), platform.Text("xref.asm"));
    ASSERT_EQ(RunVorn({"asm", "-o", "plain.bin", "plain.asm"}, platform), 0) << platform.Err();
    ASSERT_EQ(RunVorn({"asm", "-o", "xref.bin", "xref.asm"}, platform), 0) << platform.Err();
    EXPECT_EQ(platform.Text("plain.bin"), platform.Text("xref.bin")) << mode;
  }
}

TEST(VornAsm, CheckComparesEveryByteInFlowModeAndSkipsUnkeptLinesElsewhere) {
  // LDA 1,PCR with register bits 10 (post-byte AC): the text keeps no
  // register bits. Flow mode writes it as data; "Disassemble all" keeps the
  // text of vorndis, and the check passes over that line's bytes.
  const std::vector<std::uint8_t> bytes{0xA6, 0xAC, 0x01, 0x39};
  for (const char* mode : {"flow", "all"}) {
    MemoryFrontEnd platform;
    platform.AddFile("pcr.bin", bytes);
    EXPECT_EQ(RunVorn({"dis", "--check", "-m", mode, "-a", "0x1000", "pcr.bin"}, platform), 0) << platform.Err();
  }
  LoadedImage image;
  image.loadAddress = 0x1000;
  image.bytes = bytes;
  const std::string text = "\t.LOC\t16'1000\n\tMOVE\tR8^16'1004,A\n\tRET\n";
  EXPECT_FALSE(FirstDifference(text, image, DisMode::all).has_value());
  const auto flow = FirstDifference(text, image, DisMode::flow);
  ASSERT_TRUE(flow.has_value());
  EXPECT_EQ(flow->address, 0x1001U);
  EXPECT_EQ(flow->imageByte, 0xAC);
  EXPECT_EQ(flow->assembledByte, std::optional<std::uint8_t>(0x8C));
  // A byte of an ordinary line that differs is reported in every mode.
  image.bytes[3] = 0x12;
  const auto all = FirstDifference(text, image, DisMode::all);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->address, 0x1003U);
}

}  // namespace
}  // namespace vorndis

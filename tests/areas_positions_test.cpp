// Area detection works on image positions: an image that ends at 16'FFFF,
// runs past it or is larger than 64 KB is divided like any other. Also the
// references that only pass 2 meets, and the names they need.
#include <gtest/gtest.h>

#include <sstream>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;
using testing::SplitLines;

// What the search wrote: from the legend line up to "2nd pass".
std::string SearchTranscript(const std::string& console) {
  const std::size_t from = console.find("Find Program areas");
  const std::size_t to = console.find("2nd pass");
  if (from == std::string::npos || to == std::string::npos) return "no search in: " + console;
  return console.substr(from, to - from);
}

struct ListingLine {
  std::string bytes;
  std::string mnemonic;
  bool operator==(const ListingLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ListingLine& line) {
  return out << line.bytes << " " << line.mnemonic;
}

// The instruction and data lines of a listing: the byte column and the
// mnemonic, without the address and the operands, which name addresses.
std::vector<ListingLine> ListingShape(const std::string& listing) {
  std::vector<ListingLine> lines;
  for (const std::string& line : SplitLines(listing)) {
    if (line.size() < 5 || !std::isxdigit(static_cast<unsigned char>(line[0])) || line[4] != '\t') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) {
      if (!field.empty()) fields.push_back(field);
    }
    lines.push_back({fields.at(1), fields.at(2)});
  }
  return lines;
}

// Every byte of the image, as the byte columns of the listing show them.
std::string ListedBytes(const std::string& listing) {
  std::string bytes;
  for (const ListingLine& line : ListingShape(listing)) bytes += line.bytes;
  return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& image) {
  std::string text;
  for (const std::uint8_t b : image) {
    text += "0123456789ABCDEF"[b >> 4];
    text += "0123456789ABCDEF"[b & 15];
  }
  return text;
}

// An 8 KB ROM image that uses relative branches only, so that it runs at any
// address: a main loop calling two subroutines, a string, filler and the
// eight vectors in its last 16 bytes.
std::vector<std::uint8_t> RomImage() {
  std::vector<std::uint8_t> rom(0x2000, 0xFF);
  const std::vector<std::uint8_t> code = {
      0x8D, 0x10,              // +0000 call +0012
      0x17, 0x00, 0x3F,        // +0002 call +0044
      0x20, 0xF9,              // +0005 back to +0000
      0x48, 0x65, 0x6C, 0x6C,  // +0007 "Hello", CR, 0
      0x6F, 0x0D, 0x00,
  };
  // Each subroutine returns, then a branch to itself follows.
  const std::vector<std::uint8_t> first = {0x86, 0x41, 0x39, 0x20, 0xFE};  // +0012
  const std::vector<std::uint8_t> second = {0x5F, 0x39, 0x20, 0xFE};       // +0044
  const std::vector<std::uint8_t> vectors = {0x00, 0x00, 0xE0, 0x12, 0xE0, 0x12, 0xE0, 0x12,
                                             0xE0, 0x44, 0xE0, 0x12, 0xE0, 0x12, 0xE0, 0x00};
  std::copy(code.begin(), code.end(), rom.begin());
  std::copy(first.begin(), first.end(), rom.begin() + 0x12);
  std::copy(second.begin(), second.end(), rom.begin() + 0x44);
  std::copy(vectors.begin(), vectors.end(), rom.end() - 16);
  return rom;
}

TEST(AreasPositions, RomEndingAtFFFFIsDividedLikeAnyImage) {
  const std::vector<std::uint8_t> rom = RomImage();
  const auto inside = RunInMemory({"TEST/L/C:16'1000,N,Y"}, rom);
  const auto atTop = RunInMemory({"TEST/L/C:16'E000,N,Y"}, rom);
  EXPECT_EQ(inside.status, 0);
  EXPECT_EQ(atTop.status, 0);
  EXPECT_EQ(atTop.console.find("FATAL"), std::string::npos);
  EXPECT_EQ(SearchTranscript(atTop.console),
            "Find Program areas: b(ack) E(nd) J(ump or call) s(ubtree) T(runcated)\r\n"
            "JsJsEbEbJsJsEbEbJsbE\r\n"
            "Make Program areas contiguous: ..\r\n"
            "Add Data areas: DDD\r\n");
  EXPECT_EQ(SearchTranscript(atTop.console), SearchTranscript(inside.console));
  EXPECT_EQ(ListingShape(atTop.output), ListingShape(inside.output));
  EXPECT_EQ(ListedBytes(atTop.output), Hex(rom));

  const std::vector<std::string> body = BodyLines(atTop.output);
  const auto has = [&body](const std::string& line) { return std::find(body.begin(), body.end(), line) != body.end(); };
  EXPECT_TRUE(has("E000\t8D10\t\t\tCALL\tR8^A_E012"));
  EXPECT_TRUE(has("E002\t17003F\t\t\tCALL\tR16^A_E044"));
  EXPECT_TRUE(has("E007\t48656C6C6F0D\t\t.ASCII\t\"Hello<16'D>\""));
  EXPECT_TRUE(has("\t\t\tA_E012:"));
  EXPECT_TRUE(has("E00D\t00FFFFFFFF\t\t.8\t16'0,16'FF,16'FF,16'FF,16'FF"));  // up to the area at E012
  EXPECT_TRUE(has("E012\t8641\t\t\tMOVE\t#I_41,A"));
  EXPECT_TRUE(has("FFF0\t0000E012E012E012\t.8\t16'0,16'0,16'E0,16'12,16'E0,16'12,16'E0,16'12"));
  EXPECT_TRUE(has("FFF8\tE044E012E012E000\t.8\t16'E0,\"D\",16'E0,16'12,16'E0,16'12,16'E0,16'0"));
}

TEST(AreasPositions, ImageRunningPastFFFFIsDividedLikeAnyImage) {
  const std::vector<std::uint8_t> rom = RomImage();
  const auto inside = RunInMemory({"TEST/L/C:16'1000,N,Y"}, rom);
  const auto wrapping = RunInMemory({"TEST/L/C:16'F000,N,Y"}, rom);
  EXPECT_EQ(wrapping.status, 0);
  EXPECT_EQ(SearchTranscript(wrapping.console), SearchTranscript(inside.console));
  EXPECT_EQ(ListingShape(wrapping.output), ListingShape(inside.output));
  EXPECT_EQ(ListedBytes(wrapping.output), Hex(rom));
}

TEST(AreasPositions, ImagesLargerThan64KBAreWrittenWhole) {
  struct LargeCase {
    const char* name;
    std::vector<std::uint8_t> image;
    std::string search;
  };
  std::vector<std::uint8_t> text(70000);
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>('0' + i % 10);
  // +0 call +6; +2 back to +0; +4 "AB"; +6 load, return; +9 branch to itself; then text,
  // with a branch to itself beyond 64 KB whose position aliases +0040.
  const std::vector<std::uint8_t> code = {0x8D, 0x04, 0x20, 0xFC, 0x41, 0x42, 0x86, 0x41, 0x39, 0x20, 0xFE};
  std::copy(code.begin(), code.end(), text.begin());
  text[0x10040] = 0x20;
  text[0x10041] = 0xFE;
  const LargeCase cases[] = {
      {"code, then text", text, "JsJsEbEbJsbE\r\nMake Program areas contiguous: .\r\nAdd Data areas: DD\r\n"},
      {"one program area", std::vector<std::uint8_t>(70000, 0x12),
       "E\r\nMake Program areas contiguous: \r\nAdd Data areas: \r\n"},
  };
  for (const LargeCase& c : cases) {
    const auto result = RunInMemory({"TEST/L/C:0,N,Y"}, c.image);
    EXPECT_EQ(result.status, 0) << c.name;
    const std::string search = SearchTranscript(result.console);
    EXPECT_EQ(search.substr(search.find("\r\n") + 2), c.search) << c.name;
    EXPECT_EQ(ListedBytes(result.output), Hex(c.image)) << c.name;
  }
}

TEST(AreasPositions, ReferencesMetOnlyInPassTwoAreWarnedAndDefined) {
  struct PassTwoCase {
    const char* name;
    std::vector<std::uint8_t> image;
    std::vector<std::string> body;
    std::string warning;
  };
  const PassTwoCase cases[] = {
      // Pass 1 decodes 16 20 03 at 1003 as one long branch; the jump to 1004
      // makes pass 2 decode 20 03 there, a branch to 1009 in the data area.
      {"a jump target in a data area",
       {0x7E, 0x10, 0x04, 0x16, 0x20, 0x03, 0x7E, 0x10, 0x00, 0x41, 0x42, 0x43},
       {"A_1000:", "\tJUMP\t16^A_1004", "\t.FILL.8\t16'1,16'16", "A_1004:", "\tJUMP\tR8^A_1009", "\tJUMP\t16^A_1000",
        "\t.ASCII\t\"ABC\"", "", "", "", "", "", "", "", "\t.LOC\t16'1009", "A_1009:", "\t.END", "Lines/Symbols: 5/8"},
       "\r\nNew symbol in 2nd pass: 16'1009\r\n"},
      {"a jump target inside an instruction",
       {0xBD, 0x10, 0x04, 0x8E, 0x41, 0x42},
       {"\tCALL\t16^A_1004", "\tMOVE\t#I16^I_4142,IX", "", "", "", "I_4142\t=\t16'4142", "", "", "", "",
        "\t.LOC\t16'1004", "A_1004:", "\t.END", "Lines/Symbols: 2/3"},
       ""},
  };
  for (const PassTwoCase& c : cases) {
    const auto result = RunInMemory({"TEST/C:16'1000,N,Y"}, c.image);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(BodyLines(result.output), c.body) << c.name;
    const std::size_t warning = result.console.find("\r\nNew symbol");
    const std::string shown = warning == std::string::npos ? "" : result.console.substr(warning, c.warning.size());
    EXPECT_EQ(shown, c.warning) << c.name;
  }
}

}  // namespace
}  // namespace vorndis

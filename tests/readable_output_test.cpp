// The flow mode's output for a reader: data runs and the lines they become,
// immediates as numbers or as the names of lines, one definition per cell,
// names of the hints on data lines and immediates, and the round trip of
// each through the assembler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "vorn_dis_support.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

using FlowRun = testing::DisRun;
using testing::Has;

FlowRun Disassemble(const std::vector<std::uint8_t>& image, const std::string& hints,
                    const std::vector<std::string>& options) {
  MemoryFrontEnd platform;
  return testing::DisassembleAt1000(platform, image, hints, options);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// An RTS at 1000 and the data behind it, all of it data by a hint; checked
// to assemble back to every byte, plain and as a listing.
FlowRun DataRun(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> image{0x39};
  image.insert(image.end(), data.begin(), data.end());
  char range[32];
  std::snprintf(range, sizeof range, "data 0x1001-0x%X\n", static_cast<unsigned>(0x1000 + image.size() - 1));
  for (const char* listing : {"", "-l"}) {
    std::vector<std::string> options{"--check"};
    if (*listing != '\0') options.emplace_back(listing);
    const FlowRun checked = Disassemble(image, range, options);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
  }
  return Disassemble(image, range, {});
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ReadableOutput, DataRunsAndTheLinesTheyBecome) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
    std::vector<std::string> lines;  // each in the output, in this order
  };
  const std::string message = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
  const std::vector<Case> cases = {
      {"a zero ends a text", Join({Bytes("HELLO"), {0x00}}), {"\t.ASCII\t\"HELLO<16'0>\"\n"}},
      {"an EOT ends a text", Join({Bytes("READY"), {0x04}}), {"\t.ASCII\t\"READY<16'4>\"\n"}},
      {"CR, LF and a zero end a text",
       Join({Bytes("LINE"), {0x0D, 0x0A, 0x00}}),
       {"\t.ASCII\t\"LINE<16'D><16'A><16'0>\"\n"}},
      {"the last character with its high bit",
       Join({Bytes("GOSU"), {'B' | 0x80}, Bytes("LIS"), {'T' | 0x80}}),
       {"\t.ASCII\t\"GOSU<16'C2>\"\n\t.ASCII\t\"LIS<16'D4>\"\n"}},
      {"a length in front", Join({{0x03}, Bytes("ABC"), {0xFF}}), {"\t.ASCII\t\"<16'3>ABC\"\n", "\t.8\t16'FF\n"}},
      {"a short text closed by a terminator the program uses",
       Join({Bytes("ERROR"), {0x00}, Bytes("NO"), {0x00}}),
       {"\t.ASCII\t\"ERROR<16'0>\"\n\t.ASCII\t\"NO<16'0>\"\n"}},
      {"a terminator no long text uses closes nothing",
       Join({Bytes("NO"), {0x00, 0xFF}}),
       {"\t.8\t16'4E,16'4F,16'0,16'FF\n"}},
      {"three printable bytes without a terminator are bytes",
       Join({Bytes("9(@"), {0x01, 0xD6}}),
       {"\t.8\t16'39,16'28,16'40,16'1,16'D6\n"}},
      {"one character and a high-bit byte are bytes",
       Join({Bytes("ERROR"), {0xD2, '@', 0xD6}}),
       {"\t.ASCII\t\"ERROR<16'D2>\"\n\t.8\t16'40,16'D6\n"}},
      {"a short text is a word: other characters are bytes",
       Join({Bytes("GOSU"), {'B' | 0x80}, Bytes("9~"), {0xE5}}),
       {"\t.ASCII\t\"GOSU<16'C2>\"\n\t.8\t16'39,16'7E,16'E5\n"}},
      {"quotes and angle brackets are escaped",
       Join({Bytes("SAY \"<HI>\""), {0x00}}),
       {"\t.ASCII\t\"SAY <16'22><16'3C>HI><16'22><16'0>\"\n"}},
      {"four escapes fit a line of 32",
       Join({Bytes("SAY \"HI\" AND \"BYE\" TO ALL OF YOU NOW"), {0x00}}),
       {"\t.ASCII\t\"SAY <16'22>HI<16'22> AND <16'22>BYE<16'22> TO ALL OF YOU\"\n\t.ASCII\t\" NOW<16'0>\"\n"}},
      {"a long message goes on in lines of 32",
       Join({Bytes(message), {0x00}}),
       {"\t.ASCII\t\"" + message.substr(0, 32) + "\"\n\t.ASCII\t\"" + message.substr(32) + "<16'0>\"\n"}},
      {"a run of equal bytes is one fill", std::vector<std::uint8_t>(300, 0xFF), {"\t.FILL.8\t16'12C,16'FF\n"}},
      {"a short run stays in its line of bytes", {0x01, 0x00, 0x00, 0x00, 0x02}, {"\t.8\t16'1,16'0,16'0,16'0,16'2\n"}},
  };
  for (const Case& c : cases) {
    const FlowRun run = DataRun(c.data);
    ASSERT_EQ(run.status, 0) << c.what << run.err;
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = run.out.find(line, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << line << run.out;
    }
    EXPECT_FALSE(Has(run.out, ",\"")) << c.what << ": a byte list holds no quoted character\n" << run.out;
  }
}

TEST(ReadableOutput, ListingShowsTheBytesOfDataLinesAsCharacters) {
  const FlowRun run = DataRun(Join({{0x01, 'A', 0x7F, 'z', 0x80}, Bytes("MESSAGE!"), {0x00}}));
  EXPECT_TRUE(Has(run.out, "\t.8\t16'1,16'41,16'7F,16'7A,16'80\n")) << run.out;
  std::vector<std::uint8_t> image = Join({{0x39, 0x01, 'A', 0x7F, 'z', 0x80}, Bytes("MESSAGE!"), {0x00}});
  const FlowRun listing = Disassemble(image, "data 0x1001-0x100E\n", {"-l"});
  EXPECT_TRUE(Has(listing.out, "1001\t01417F7A80\t\t.8\t16'1,16'41,16'7F,16'7A,16'80 ; .A.z.\n")) << listing.out;
  // A text shows its first eight bytes and no character column.
  EXPECT_TRUE(Has(listing.out, "1006\t4D45535341474521\t.ASCII\t\"MESSAGE!<16'0>\"\n")) << listing.out;
}

// 1000 LDX #$1020; 1003 LDA 5,X; 1005 LDA #$41; 1007 LDA #5; 1009 LDA $2000;
// 100C LDD $2000; 100F LDX #$1234; 1012 LDD #$1030; 1015 LDY $1018; 1019 RTS;
// 1018 (inside LDY) ...; 1020 a text; 1030 another.
std::vector<std::uint8_t> ImmediateImage() {
  // Filled with FF first and the code written over it: growing a vector
  // from its initialiser list trips a false array-bounds warning of GCC 12.
  std::vector<std::uint8_t> image(0x20, 0xFF);
  const std::uint8_t code[] = {0x8E, 0x10, 0x20, 0xA6, 0x05, 0x86, 0x41, 0x86, 0x05, 0xB6, 0x20,
                               0x00, 0xFC, 0x20, 0x00, 0x8E, 0x12, 0x34, 0xCC, 0x10, 0x30, 0x39};
  std::copy(std::begin(code), std::end(code), image.begin());
  const std::vector<std::uint8_t> texts =
      Join({Bytes("HELLO WORLD"), {0x00, 0x11, 0x11, 0x11, 0x11}, Bytes("AB"), {0}});
  image.insert(image.end(), texts.begin(), texts.end());
  return image;
}

TEST(ReadableOutput, ImmediatesAreNumbersOrTheNamesOfLines) {
  for (const bool listing : {false, true}) {
    std::vector<std::string> options{"--check"};
    if (listing) options.emplace_back("-l");
    const FlowRun run = Disassemble(ImmediateImage(), "", options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {
        "MOVE\t#I16^A_1020,IX\n",   // the address of a line: its label
        "MOVE\t{IX}+A5^16'5,A\n",   // an index offset is a number
        "MOVE\t#16'41,A\t; A\n",    // a printable byte, its character in a comment
        "MOVE\t#16'5,A\n",          // a byte that is no character
        "MOVE\t#I16^16'1234,IX\n",  // a word that is no line's address
        "MOVE\t#I16^A_1030,AB\n",   // a line's address again, of a short text
        "A_1020:\n",                // the label lines the immediates name
        "A_1030:\n",                //
        "V_2000:\t.BLK.16\t1\n",    // read as a byte and as a word: defined once, as a word
    };
    for (const std::string& text : expected) EXPECT_TRUE(Has(run.out, text)) << text << run.out;
    for (const char* absent : {"I_", "O_", "V_2000:\t.BLK.8"}) EXPECT_FALSE(Has(run.out, absent)) << absent << run.out;
  }
}

TEST(ReadableOutput, CrossReferencesShowTheLabelLinesOfData) {
  const FlowRun run = Disassemble(ImmediateImage(), "", {"--xref"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "A_1020:\t; immediate: A_1000\n\t.ASCII\t\"HELLO WORLD<16'0>\"\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "A_1030:\t; immediate: 16'1012\n")) << run.out;
}

TEST(ReadableOutput, ImmediateOfANamedAddressIsItsNameInEveryModeWithNames) {
  const std::string hints = "label 0x1024 WORLD\nlabel 0x1234 PORT\ndata 0x1016-0x1032\n";
  for (const char* mode : {"flow", "all", "areas"}) {
    for (const bool listing : {false, true}) {
      std::vector<std::string> options{"-m", mode, "--check"};
      if (listing) options.emplace_back("-l");
      const FlowRun run = Disassemble(ImmediateImage(), hints, options);
      ASSERT_EQ(run.status, 0) << mode << run.err;
      EXPECT_TRUE(Has(run.out, "MOVE\t#I16^PORT,IX")) << mode << run.out;
      EXPECT_FALSE(Has(run.out, "I_1234")) << mode << run.out;
      // The name outside the image is defined where it stands.
      EXPECT_TRUE(Has(run.out, "\t.LOC\t16'1234\n" + std::string(listing ? "\t\t\t" : "") + "PORT:\n")) << run.out;
    }
    // A name inside a data line cuts it and gets its label line.
    const FlowRun run = Disassemble(ImmediateImage(), hints, {"-m", mode});
    EXPECT_TRUE(Has(run.out, "WORLD:\n")) << mode << run.out;
    EXPECT_FALSE(Has(run.out, "\t.LOC\t16'1024")) << mode << run.out;
  }
  const FlowRun flow = Disassemble(ImmediateImage(), hints, {});
  EXPECT_TRUE(Has(flow.out, "\t.ASCII\t\"HELL\"\nWORLD:\n\t.ASCII\t\"O WORLD<16'0>\"\n")) << flow.out;
  const FlowRun areas = Disassemble(ImmediateImage(), hints, {"-m", "areas"});
  EXPECT_TRUE(Has(areas.out, "\t.8\t16'FF,16'FF,\"H\",\"E\",\"L\",\"L\"\nWORLD:\n\t.ASCII\t\"O WORLD<16'0>\"\n"))
      << areas.out;
}

TEST(ReadableOutput, WordsTheCodeReadsAreWordLines) {
  // 1000 LDD $1010; 1003 LDX #$1014; 1006 LDY 2,X; 1009 RTS; 1010 data.
  std::vector<std::uint8_t> image{0xFC, 0x10, 0x10, 0x8E, 0x10, 0x14, 0x10, 0xAE, 0x02, 0x39};
  image.resize(0x10, 0x12);
  image.insert(image.end(), {0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x56, 0x78, 0x05});
  for (const bool listing : {false, true}) {
    std::vector<std::string> options{"--check"};
    if (listing) options.emplace_back("-l");
    const FlowRun run = Disassemble(image, "data 0x100A-0x1018\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    // LDD of an address, and LDY through the register just loaded with one.
    EXPECT_TRUE(Has(run.out, "\t.16\t16'1234")) << run.out;
    EXPECT_TRUE(Has(run.out, "\t.8\t16'1,16'2,16'3,16'4")) << run.out;
    EXPECT_TRUE(Has(run.out, "\t.16\t16'5678")) << run.out;
  }
}

TEST(ReadableOutput, InlineArgumentsComeInTheSizesTheRoutineReadsThem) {
  // 1000 JSR $1007; 1003 three argument bytes (an args hint); 1006 RTS; 1007 the routine.
  struct Case {
    std::vector<std::uint8_t> routine;
    std::vector<std::uint8_t> arguments;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      // PULS X; LDD ,X++; LDA ,X+; PSHS X; RTS
      {{0x35, 0x10, 0xEC, 0x81, 0xA6, 0x80, 0x34, 0x10, 0x39}, {0x12, 0x34, 0x05}, {"\t.16\t16'1234\n\t.8\t16'5\n"}},
      // LDX ,S; LDA ,X+; LDY ,X++; STX ,S; RTS
      {{0xAE, 0xE4, 0xA6, 0x80, 0x10, 0xAE, 0x81, 0xAF, 0xE4, 0x39},
       {0x05, 0x12, 0x34},
       {"\t.8\t16'5\n\t.16\t16'1234\n"}},
      // PULS Y; LDA ,Y+; LDB ,Y+; LDA ,Y+; PSHS Y; RTS: bytes stay a line of bytes
      {{0x35, 0x20, 0xA6, 0xA0, 0xE6, 0xA0, 0xA6, 0xA0, 0x34, 0x20, 0x39},
       {0x12, 0x34, 0x05},
       {"\t.8\t16'12,16'34,16'5\n"}},
      // PULS X; LDX ,X++; RTS: the routine reads a pointer, the byte after stays a byte
      {{0x35, 0x10, 0xAE, 0x81, 0x39}, {0x12, 0x34, 0x05}, {"\t.16\t16'1234\n\t.8\t16'5\n"}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image{0xBD, 0x10, 0x07};
    image.insert(image.end(), c.arguments.begin(), c.arguments.end());
    image.push_back(0x39);
    image.insert(image.end(), c.routine.begin(), c.routine.end());
    for (const bool listing : {false, true}) {
      std::vector<std::string> options{"--check", "-e", "0x1000"};
      if (listing) options.emplace_back("-l");
      const FlowRun checked = Disassemble(image, "args 0x1007 3\n", options);
      EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
    }
    const FlowRun run = Disassemble(image, "args 0x1007 3\n", {"-e", "0x1000"});
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(run.out, line)) << run.out;
  }
}

TEST(ReadableOutput, ArgumentsBehindATrapComeInTheSizesItsHandlerReadsThem) {
  // 1000 SWI; 1001 three argument bytes (an after hint); 1004 BRA *; 1006 the
  // handler: LDX 10,S; LDD ,X++; LDA ,X+; STX 10,S; RTI. The vectors at FFF0.
  std::vector<std::uint8_t> image(0x10000 - 0x1000, 0x00);
  const std::vector<std::uint8_t> code{0x3F, 0x12, 0x34, 0x05, 0x20, 0xFE, 0xAE, 0x6A,
                                       0xEC, 0x81, 0xA6, 0x80, 0xAF, 0x6A, 0x3B};
  std::copy(code.begin(), code.end(), image.begin());
  image[0xFFFA - 0x1000] = 0x10;
  image[0xFFFB - 0x1000] = 0x06;
  image[0xFFFE - 0x1000] = 0x10;
  for (const bool listing : {false, true}) {
    std::vector<std::string> options{"--check"};
    if (listing) options.emplace_back("-l");
    const FlowRun checked = Disassemble(image, "after SWI 3\n", options);
    EXPECT_EQ(checked.status, 0) << checked.err << checked.out;
  }
  const FlowRun run = Disassemble(image, "after SWI 3\n", {});
  EXPECT_TRUE(Has(run.out, "\tTRAP\t#1\n\t.16\t16'1234\n\t.8\t16'5\n")) << run.out;
}

}  // namespace
}  // namespace vorndis

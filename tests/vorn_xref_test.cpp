// vorn dis --xref: the referring lines of each label and definition as a
// comment, by kind, as labels where the referring line has one, at most
// eight with a count of the rest; the rest of the text unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorndis/memory_front_end.h"
#include "xref/cross_references.h"

namespace vorndis {
namespace {

// Holds the results as strings of its own, so they can still be read after the front end that made
// them is gone.
struct XrefRun {
  int status;
  std::string out;
  std::string err;
};

// Runs "dis -a 0x1000", then the given options, then the file. The base is fixed because the
// sample images hold absolute operands and the expected texts name addresses from 1000 on.
XrefRun Disassemble(const std::vector<std::uint8_t>& image, std::vector<std::string> options) {
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", image);
  std::vector<std::string> arguments{"dis", "-a", "0x1000"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("x.bin");
  const int status = RunVorn(arguments, platform);
  return {status, platform.Out(), platform.Err()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 1000 BSR 1010; 1002 JSR 1010; 1005 LDA $2000; 1008 STA $2000; 100B LDX
// #1010; 100E BRA 1000; 1010 RTS.
const std::vector<std::uint8_t> kEveryKind{0x8D, 0x0E, 0xBD, 0x10, 0x10, 0xB6, 0x20, 0x00, 0xB7,
                                           0x20, 0x00, 0x8E, 0x10, 0x10, 0x20, 0xF0, 0x39};

TEST(VornXref, EveryKindOfReference) {
  // The branches work out as 1002+0E = 1010 for the BSR and 1010-10 = 1000 (hexadecimal) for the
  // BRA. Each expected part ends in a newline, which proves that no further kind follows on that
  // line.
  for (const char* mode : {"all", "areas", "flow"}) {
    const XrefRun run = Disassemble(kEveryKind, {"-m", mode, "--xref"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "A_1000:\t; branch: 16'100E\n")) << mode << "\n" << run.out;
    // The load and the store share one kind, so both addresses stand in one list. 2000 is outside
    // the image, so the comment goes on its definition line.
    EXPECT_TRUE(Has(run.out, "V_2000:\t.BLK.8\t1\t; read/write: 16'1005, 16'1008\n")) << mode << "\n" << run.out;
    if (std::string(mode) == "flow") {
      // The immediate is the address of a line: it names the line's label.
      EXPECT_TRUE(Has(run.out, "A_1010:\t; jump/call: 16'1002; branch: A_1000; immediate: 16'100B\n")) << mode << "\n"
                                                                                                       << run.out;
      EXPECT_FALSE(Has(run.out, "I_1010")) << run.out;
      continue;
    }
    EXPECT_TRUE(Has(run.out, "A_1010:\t; jump/call: 16'1002; branch: A_1000\n")) << mode << "\n" << run.out;
    // In these modes the immediate has a symbol of its own, so its reference stands at I_1010 and
    // is missing from the comment of A_1010.
    EXPECT_TRUE(Has(run.out, "I_1010\t=\t16'1010\t; immediate: 16'100B\n")) << mode << "\n" << run.out;
  }
}

TEST(VornXref, OnlyCommentsAreAdded) {
  for (const char* mode : {"all", "areas", "flow"}) {
    for (const bool listing : {false, true}) {
      std::vector<std::string> plainOptions{"-m", mode};
      if (listing) plainOptions.push_back("-l");
      std::vector<std::string> xrefOptions = plainOptions;
      xrefOptions.push_back("--xref");
      const std::string plain = Disassemble(kEveryKind, plainOptions).out;
      std::string commented = Disassemble(kEveryKind, xrefOptions).out;
      // Removing every comment the option added gives the plain text back.
      std::string stripped;
      // The text is taken apart line by line and must end in a newline: npos + 1 is 0, which would
      // send the loop back to the start.
      std::size_t start = 0;
      while (start < commented.size()) {
        const std::size_t end = commented.find('\n', start);
        std::string line = commented.substr(start, end - start);
        const std::size_t comment = line.find("\t; ");
        // The line with M6809 VORN keeps its comment, since the plain text has it too. Other lines
        // are cut at the first tab and semicolon, so the sample image must produce no comments of
        // its own, such as the "; A" that LDA #$41 gets.
        if (comment != std::string::npos && line.find("M6809 VORN") == std::string::npos) line.resize(comment);
        stripped += line + "\n";
        start = end + 1;
      }
      EXPECT_EQ(stripped, plain) << mode << (listing ? " listing" : "");
    }
  }
}

TEST(VornXref, NotInOnePassMode) {
  // One-pass output has no labels to hang a comment on, so the command is refused with status 2
  // before any text is written.
  const XrefRun run = Disassemble(kEveryKind, {"-m", "one-pass", "--xref"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vorn: --xref needs names, which the one-pass mode does not write\n");
  EXPECT_EQ(run.out, "");
}

TEST(VornXref, AtMostEightWithTheCountOfTheRest) {
  // Eleven branches to 1000 (BRA at 1000, 1002, ... 1014).
  std::vector<std::uint8_t> image;
  // The BRA at 1000+2i counts its offset from 1002+2i, so FE-2i always leads back to 1000: for i =
  // 10, EA is -22 and 1016 less 22 is 1000. The first eight referring lines end at 100E, leaving
  // 1010, 1012 and 1014 as the three more.
  for (int i = 0; i < 11; ++i) image.insert(image.end(), {0x20, static_cast<std::uint8_t>(0xFE - 2 * i)});
  const XrefRun run = Disassemble(image, {"-m", "all", "--xref"});
  EXPECT_TRUE(Has(run.out,
                  "A_1000:\t; branch: A_1000, 16'1002, 16'1004, 16'1006, 16'1008, 16'100A, 16'100C, 16'100E; and 3 "
                  "more\n"))
      << run.out;
}

TEST(VornXref, CommentOfKindsInTheirOrder) {
  // The references come in mixed order and with one pair alike. The comment must sort the kinds as
  // jump/call, branch, read/write, immediate, and name 40 once only.
  const std::vector<Reference> references{
      {"X", 0x20, ReferenceKind::immediate},  {"X", 0x10, ReferenceKind::readOrWrite},
      {"X", 0x30, ReferenceKind::branch},     {"X", 0x40, ReferenceKind::callOrJump},
      {"X", 0x40, ReferenceKind::callOrJump},
  };
  std::vector<const Reference*> pointers;
  pointers.reserve(references.size());
  for (const Reference& reference : references) pointers.push_back(&reference);
  // The map gives labels by referring address: 30 has one and becomes LOOP, the others stay
  // addresses.
  EXPECT_EQ(ReferenceComment(pointers, {{0x30, "LOOP"}}),
            "; jump/call: 16'40; branch: LOOP; read/write: 16'10; immediate: 16'20");
  // Without references the result is empty, not a bare semicolon, so a line nobody refers to gains
  // nothing.
  EXPECT_EQ(ReferenceComment({}, {}), "");
}

TEST(VornHtml, PageBesideTheNormalOutput) {
  // Two front ends run the same command with and without --html, so that their standard output can
  // be compared in every mode.
  for (const char* mode : {"one-pass", "all", "areas", "flow"}) {
    MemoryFrontEnd platform;
    platform.AddFile("x.bin", kEveryKind);
    MemoryFrontEnd plain;
    plain.AddFile("x.bin", kEveryKind);
    ASSERT_EQ(RunVorn({"dis", "-m", mode, "-a", "0x1000", "--html", "x.html", "x.bin"}, platform), 0) << platform.Err();
    ASSERT_EQ(RunVorn({"dis", "-m", mode, "-a", "0x1000", "x.bin"}, plain), 0);
    EXPECT_EQ(platform.Out(), plain.Out()) << "the normal output is unchanged";
    const std::string page = platform.Text("x.html");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << mode;
    EXPECT_TRUE(Has(page, ">1000<") || Has(page, "1000")) << mode;
    // One-pass output has no names, so only the other modes can give the line at 1010 an id for
    // links to aim at.
    if (std::string(mode) != "one-pass") {
      EXPECT_TRUE(Has(page, "id=\"A_1010\"")) << mode;
    }
  }
}

}  // namespace
}  // namespace vorndis

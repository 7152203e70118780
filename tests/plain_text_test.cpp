// The text read back from a run's listing, as --html without -l writes it:
// byte for byte the text of a run of its own, in every mode, with and
// without cross-references and CR LF; a line the engine may have cut is
// left to a run of its own.
#include "frontend/plain_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image_generators.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

// Disassembles the image at 0xE000 on a fresh in-memory platform and returns the text of x.asm. A
// caller that wants the page passes a string for it and must also put --html x.html in the
// options, because the page is read from that name.
std::string OutputOf(const std::vector<std::uint8_t>& image, const std::vector<std::string>& options,
                     std::string* page = nullptr) {
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", image);
  // The comment holds quotes, angle brackets and an ampersand, which HTML has to escape, so a run
  // with hints and a page shows whether escaping leaks into the text. The options decide with
  // --hints whether this file is used.
  platform.AddFile("x.hints", "comment 0xE004 a \"quoted\" <comment> & more\nlabel 0xE010 START\n");
  std::vector<std::string> arguments{"dis", "-a", "0xE000", "-o", "x.asm"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("x.bin");
  EXPECT_EQ(RunVorn(arguments, platform), 0) << platform.Err();
  if (page != nullptr) *page = platform.Text("x.html");
  return platform.Text("x.asm");
}

// Each combination runs twice, with and without the page, and both texts must match. Eight
// variants in four modes, less the four --xref variants in one-pass, make 28 combinations for each
// of the two images.
TEST(PlainText, TheTextOfAPageRunIsTheTextOfItsOwnRun) {
  const std::vector<std::vector<std::uint8_t>> images = {testing::RandomImage(7, 4096),
                                                         testing::PlausibleImage(8, 4096, 0xE000)};
  const std::vector<std::vector<std::string>> variants = {{},
                                                          {"--crlf"},
                                                          {"--xref"},
                                                          {"--xref", "--crlf"},
                                                          {"--hints", "x.hints"},
                                                          {"--hints", "x.hints", "--xref"},
                                                          {"--syntax", "motorola"},
                                                          {"--syntax", "motorola", "--xref"}};
  for (const std::vector<std::uint8_t>& image : images) {
    for (const char* mode : {"one-pass", "all", "areas", "flow"}) {
      // The options are taken by value because the mode is appended to them below.
      for (std::vector<std::string> options : variants) {
        const bool xref = std::find(options.begin(), options.end(), "--xref") != options.end();
        // Cross-references are not combined with the one-pass mode here.
        if (xref && std::string(mode) == "one-pass") continue;
        options.insert(options.end(), {"-m", mode});
        std::vector<std::string> paged = options;
        paged.insert(paged.end(), {"--html", "x.html"});
        std::string page;
        EXPECT_EQ(OutputOf(image, paged, &page), OutputOf(image, options)) << mode << " " << options.size();
        EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
      }
    }
  }
}

// The suggested hints and the page of the same flow run: the page changes
// neither the text nor the suggestions, and has the listing's lines.
TEST(PlainText, APageBesideSuggestedHintsChangesNeither) {
  const std::vector<std::uint8_t> image = testing::PlausibleImage(9, 4096, 0xE000);
  MemoryFrontEnd alone;
  MemoryFrontEnd paged;
  // Both runs share image and arguments except for --html, so a difference in the text or the
  // suggestions can come only from the page.
  for (MemoryFrontEnd* platform : {&alone, &paged}) {
    platform->AddFile("x.bin", image);
    std::vector<std::string> arguments{"dis", "-a", "0xE000", "-o", "x.asm", "--suggest-hints", "x.sug"};
    if (platform == &paged) arguments.insert(arguments.end(), {"--html", "x.html"});
    arguments.push_back("x.bin");
    EXPECT_EQ(RunVorn(arguments, *platform), 0) << platform->Err();
  }
  EXPECT_EQ(paged.Text("x.asm"), alone.Text("x.asm"));
  EXPECT_EQ(paged.Text("x.sug"), alone.Text("x.sug"));
  // The anchor is built from an address in the listing, here the first one of the image.
  EXPECT_NE(paged.Text("x.html").find("id=\"a-E000\""), std::string::npos);
}

// The three-tab indent comes off lines without an address, so .LOC keeps one tab and a label none.
// On code and data lines the address, the bytes and the padding go and one tab stays: E000, 12 and
// three tabs before NOP become a tab and NOP. Tabs inside the text stay, as does a missing final
// line end.
TEST(PlainText, ColumnsOfEachKindOfLineComeOff) {
  const std::string listing =
      "\t\t\t; M6809 VORN DISASSEMBLER\n"
      "\n"
      "\t\t\t\t.LOC\t16'E000\n"
      "\t\t\tA_E000:\n"
      "E000\t12\t\t\tNOP\n"
      "E001\t8E1000\t\tMOVE\t#I16^I_1000,IX\n"
      "E004\t0102030405060708\t.8\t16'1,16'2\n"
      "\t\t\tI_8\t=\t16'8";
  EXPECT_EQ(PlainFromListing(listing, "\n"),
            "; M6809 VORN DISASSEMBLER\n\n\t.LOC\t16'E000\nA_E000:\n\tNOP\n\tMOVE\t#I16^I_1000,IX\n"
            "\t.8\t16'1,16'2\nI_8\t=\t16'8");
  // The second argument is the line end to write, whatever the listing itself uses.
  EXPECT_EQ(PlainFromListing("E000\t12\t\t\tNOP\n", "\r\n"), "\tNOP\r\n");
}

// The limit is 255 characters without the line end. A line of exactly that length could be
// complete, but it looks the same as a cut one, so it is refused; 254 passes. The last line is
// measured even without a line end.
TEST(PlainText, ALineAsLongAsTheLongestMayHaveBeenCut) {
  EXPECT_TRUE(KeepsWholeLines("E000\t12\t\t\tNOP\n" + std::string(254, 'x') + "\n"));
  EXPECT_FALSE(KeepsWholeLines("E000\t12\t\t\tNOP\n" + std::string(255, 'x')));
}

}  // namespace
}  // namespace vorndis

// vorn dis --hints: each directive in the modes it applies to, names in
// labels, operands and definitions, comments, warnings and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

struct HintsRun {
  int status;
  std::string out;
  std::string err;
};

// 1000 JSR 1010; 1003 SWI2 with the function code 07; 1006 LDA $1020;
// 1009 BRA 1000; 100B nothing; 1010 LDB #1; 1012 RTS; 1013 nothing; 1020
// the word 1010 (a pointer nothing follows).
std::vector<std::uint8_t> Image() {
  std::vector<std::uint8_t> image(0x22, 0xFF);
  const std::vector<std::uint8_t> code{0xBD, 0x10, 0x10, 0x10, 0x3F, 0x07, 0xB6, 0x10, 0x20, 0x20, 0xF5};
  std::copy(code.begin(), code.end(), image.begin());
  image[0x10] = 0xC6, image[0x11] = 0x01, image[0x12] = 0x39;
  image[0x20] = 0x10, image[0x21] = 0x10;
  return image;
}

// The same without the trap, which the other modes take for code, and NOP
// in the gaps, so that every mode decodes in step: 1000 JSR 1010; 1003 LDA
// $1020; 1006 BRA 1000.
std::vector<std::uint8_t> ImageWithoutTrap() {
  std::vector<std::uint8_t> image = Image();
  const std::vector<std::uint8_t> code{0xBD, 0x10, 0x10, 0xB6, 0x10, 0x20, 0x20, 0xF8};
  std::fill(image.begin(), image.begin() + 0x20, 0x12);
  std::copy(code.begin(), code.end(), image.begin());
  image[0x10] = 0xC6, image[0x11] = 0x01, image[0x12] = 0x39;
  return image;
}

HintsRun Disassemble(const std::string& hints, std::vector<std::string> options,
                     const std::vector<std::uint8_t>& image = Image()) {
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", image);
  platform.AddFile("x.hints", std::string_view(hints));
  std::vector<std::string> arguments{"dis", "-a", "0x1000", "--hints", "x.hints"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("x.bin");
  const int status = RunVorn(arguments, platform);
  return {status, platform.Out(), platform.Err()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(VornHints, NamesReplaceTheGeneratedOnesEverywhere) {
  const std::string hints = "label 0x1010 SETUP\nentry 0x1000 START\nlabel 0x1020 POINTER\n";
  for (const char* mode : {"all", "areas", "flow"}) {
    const HintsRun run = Disassemble(hints, {"-m", mode}, ImageWithoutTrap());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "START:\n")) << mode << run.out;
    EXPECT_TRUE(Has(run.out, "\tCALL\t16^SETUP\n")) << mode << run.out;
    EXPECT_TRUE(Has(run.out, mode == std::string("flow") ? "SETUP:\n\tMOVE\t#16'1,B\n" : "SETUP:\n\tMOVE\t#I_1,B\n"))
        << mode << run.out;
    EXPECT_TRUE(Has(run.out, "\tMOVE\t16^POINTER,A\n")) << mode << run.out;
    // A name inside the image gets its label line, which defines it.
    EXPECT_TRUE(Has(run.out, "POINTER:\n\t.8\t16'10,16'10\n")) << mode << run.out;
    EXPECT_FALSE(Has(run.out, "POINTER:\t.BLK")) << mode << run.out;
    // The text without hints, its generated names replaced by the user's, is
    // the same but for the label line of the data name that takes the place
    // of its definition: no line moves, the definitions keep their order.
    MemoryFrontEnd plain;
    plain.AddFile("x.bin", ImageWithoutTrap());
    ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "-m", mode, "x.bin"}, plain), 0);
    std::string renamed = plain.Out();
    for (const auto& [generated, user] : std::vector<std::pair<std::string, std::string>>{
             {"A_1010", "SETUP"}, {"V_1010", "SETUP"}, {"A_1000", "START"}, {"V_1020", "POINTER"}}) {
      for (std::size_t at; (at = renamed.find(generated)) != std::string::npos;) renamed.replace(at, 6, user);
    }
    const std::string definition = "\t.LOC\t16'1020\nPOINTER:\t.BLK.8\t1\n";
    ASSERT_TRUE(Has(renamed, definition)) << mode << renamed;
    renamed.erase(renamed.find(definition), definition.size());
    std::string hinted = run.out;
    hinted.erase(hinted.find("POINTER:\n"), 9);
    // The names recorded for their label lines add to the count of symbols.
    const auto withoutCounts = [](const std::string& text) { return text.substr(0, text.rfind("Lines/Symbols")); };
    EXPECT_EQ(withoutCounts(hinted), withoutCounts(renamed)) << mode;
  }
}

TEST(VornHints, FlowDirectives) {
  struct Case {
    const char* hints;
    std::string expected;
    std::string warning = "";
  };
  const std::string trap = "\tTRAP\t#2\n\t.8\t16'7\n\tMOVE\t16^V_1020,A\n";
  const Case cases[] = {
      {"after SWI2 1\n", trap},
      {"after 0x1003 1\n", trap},
      {"after SWI2 1\npointers 0x1020-0x1021\n", "\t.16\tA_1010\n"},
      {"after SWI2 1\nwords 0x1020-0x1021\n", "\t.16\tA_1010\n"},
      // An entry given is an entry: the first byte is no longer one.
      {"after SWI2 1\nentry 0x100A\n", "\t.8\t16'20,16'20\nA_100A:\n",
       "vorn: warning: x.hints:1: after SWI2 1 changed nothing: no SWI2 lies in the code\n"},
      {"after SWI2 1\ndata 0x1010-0x1012\n", "\t.8\t16'FF,16'FF,16'FF,16'FF,16'FF,16'C6,16'1,16'39\n"},
  };
  for (const Case& c : cases) {
    const HintsRun run = Disassemble(c.hints, {});
    ASSERT_EQ(run.status, 0) << c.hints << run.err;
    EXPECT_TRUE(Has(run.out, c.expected)) << c.hints << run.out;
    EXPECT_EQ(run.err, c.warning) << c.hints;
  }
}

TEST(VornHints, ForcedClassesInAreaDetection) {
  const HintsRun data = Disassemble("data 0x1010-0x1012\n", {"-m", "areas"});
  ASSERT_EQ(data.status, 0) << data.err;
  EXPECT_TRUE(Has(data.out, "\t.8\t16'FF,16'FF,16'FF,16'FF,16'FF,16'C6,16'1,\"9\"\n")) << data.out;
  EXPECT_FALSE(Has(data.out, "MOVE\t#I_1,B")) << data.out;
  const HintsRun code = Disassemble("code 0x100B-0x100F\n", {"-m", "areas"});
  EXPECT_TRUE(Has(code.out, "\tJUMP\tR8^A_1000\n\tMOVE\tUS,16^V_FFFF\n")) << code.out;
}

TEST(VornHints, CommentsInEveryMode) {
  for (const char* mode : {"one-pass", "all", "areas", "flow"}) {
    for (const bool listing : {false, true}) {
      std::vector<std::string> options{"-m", mode};
      if (listing) options.push_back("-l");
      // 1004 lies inside the SWI2 line: the comment goes after the line that holds it.
      // The flow mode follows past the trap only when told of its function code.
      const std::string after = std::string(mode) == "flow" ? "after SWI2 1\n" : "";
      const HintsRun run =
          Disassemble(after + "comment 0x1000 set up first\ncomment 0x1004 # not a hash comment\n", options);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(Has(
          run.out, "16^" + std::string(std::string(mode) == "one-pass" ? "16'1010" : "A_1010") + " ; set up first\n"))
          << mode << run.out;
      EXPECT_TRUE(Has(run.out, "TRAP\t#2 ; # not a hash comment\n")) << mode << run.out;
    }
  }
}

TEST(VornHints, WarningsForDirectivesTheModeDoesNotUse) {
  const HintsRun onePass = Disassemble("label 0x1010 SETUP\nentry 0x1000\n", {"-m", "one-pass"});
  EXPECT_EQ(onePass.status, 0);
  EXPECT_EQ(onePass.err,
            "vorn: warning: x.hints:1: label does not apply to the one-pass mode; ignored\n"
            "vorn: warning: x.hints:2: entry does not apply to the one-pass mode; ignored\n");
  EXPECT_FALSE(Has(onePass.out, "SETUP"));
  const HintsRun all = Disassemble("after SWI2 1\n", {"-m", "all"});
  EXPECT_EQ(all.err, "vorn: warning: x.hints:1: after does not apply to the all mode; ignored\n");
}

TEST(VornHints, EmptyOrCommentsOnlyChangesNothing) {
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", Image());
  ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "x.bin"}, platform), 0);
  for (const char* hints : {"", "# nothing here\n\n   \n# still nothing\n"}) {
    const HintsRun run = Disassemble(hints, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, platform.Out()) << hints;
  }
}

TEST(VornHints, ErrorsNameTheLineAndWriteNothing) {
  const HintsRun bad = Disassemble("# fine\nlabel 0x1010 SETUP\nlabel 0x1012 SETUP\n", {});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.err.starts_with("x.hints:3: ")) << bad.err;
  EXPECT_EQ(bad.out, "");
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", Image());
  EXPECT_EQ(RunVorn({"dis", "--hints", "none.hints", "x.bin"}, platform), 1);
  EXPECT_EQ(platform.Err(), "vorn: none.hints: No such file or directory\n");
}

}  // namespace
}  // namespace vorndis

/*
 * Checks how a command line turns into an output name, a listing flag and stored answers. Most
 * tests go through Parse, which runs only the parsing step on an in-memory console and file system
 * and copies the resulting state out. Parsing also opens the image and creates the output, so the
 * image has to be registered first under the exact name the parser builds. The error cases use the
 * full run instead, because they compare its exit status and its console text.
 */
#include <gtest/gtest.h>

#include "control/run_steps.h"
#include "run_support.h"

namespace vorndis {
namespace {

struct ParsedLine {
  std::string outputName;
  bool listing = false;
  bool showAnswers = false;
  int answerIndex = 0;
  std::array<std::string, kAnswerSlots + 1> answers{};
  std::string console;
};

// The image name must be what the parser derives from the first word: upper case, with BIN in
// place of a typed extension, so "test.com" opens TEST.BIN. The expectations are non-fatal, so a
// result comes back even when one of them fails.
ParsedLine Parse(const std::vector<std::string>& arguments, const std::string& imageName = "TEST.BIN") {
  MemoryConsole console;
  MemoryFileSystem files;
  files.AddImage(imageName, {});
  RunState state(console, files);
  ParseCommandLine(state, arguments);
  EXPECT_TRUE(state.sourceOpen);
  EXPECT_TRUE(state.outputOpen);
  EXPECT_TRUE(files.HasOutput(state.fileName));
  // The values are matched to the fields of ParsedLine by position, so both orders must change
  // together.
  return {state.fileName, state.listing, state.showAnswers, state.answerIndex, state.answers, console.Output()};
}

struct NameCase {
  std::vector<std::string> arguments;
  std::string outputName;
  bool listing;
};

TEST(CommandLine, ImageAndOutputNames) {
  // A second word replaces the output name even when nothing stands before its option: "TEST" with
  // "/L" gives ".LST". A name ending in a colon, "PRN:", gets no extension, while "OUT.TXT" keeps
  // its dot and gains a second one.
  const NameCase cases[] = {
      {{"test"}, "TEST.ASM", false},
      {{"test.com"}, "TEST.ASM", false},
      {{"TEST/L"}, "TEST.LST", true},
      {{"TEST/l"}, "TEST.LST", true},
      {{"TEST", "OUT/O"}, "OUT.ASM", false},
      {{"TEST", "OUT/L"}, "OUT.LST", true},
      {{"TEST", "OUT/O/L"}, "OUT.LST", true},
      {{"TEST/D/L"}, "TEST.LST", true},
      {{"TEST", "/L"}, ".LST", true},
      {{"TEST", "PRN:/O"}, "PRN:", false},
      {{"TEST", "OUT.TXT/O"}, "OUT.TXT.ASM", false},
      {{"  test \t  out/o "}, "OUT.ASM", false},  // words split at any blank or control character
      {{"TEST/O/L"}, "TEST.LST", true},           // "/L" wins over "/O"
  };
  for (const NameCase& c : cases) {
    const ParsedLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.outputName, c.outputName) << c.arguments[0];
    EXPECT_EQ(parsed.listing, c.listing) << c.arguments[0];
  }
}

TEST(CommandLine, ImageNameTakesNameCharactersOnly) {
  EXPECT_EQ(Parse({"c:\\work\\rom1.xyz"}, "C:\\WORK\\ROM1.BIN").outputName, "C:\\WORK\\ROM1.ASM");
  EXPECT_EQ(Parse({"a#$-@_9"}, "A#$-@_9.BIN").outputName, "A#$-@_9.ASM");
}

struct AnswerCase {
  std::string argument;
  std::vector<std::string> expected;  // answers 1 to 10
  int answerIndex;
};

TEST(CommandLine, StoredAnswers) {
  // Answers are upper-cased and cut to 15 characters, so the 17 letters A to Q lose P and Q. Past
  // the tenth slot each further answer overwrites that slot: of eleven answers, "11" replaces
  // "10". The index is 1 once "/C:" was seen, even with no answers, and 0 otherwise.
  const AnswerCase cases[] = {
      {"TEST/C:1000,N,N", {"1000", "N", "N", "", "", "", "", "", "", ""}, 1},
      {"TEST/C:1,2,3,4,5,6,7,8,9,10,11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "11"}, 1},
      {"TEST/C:ABCDEFGHIJKLMNOPQ", {"ABCDEFGHIJKLMNO", "", "", "", "", "", "", "", "", ""}, 1},
      {"TEST/C:", {"", "", "", "", "", "", "", "", "", ""}, 1},
      {"TEST/C:,,y", {"", "", "Y", "", "", "", "", "", "", ""}, 1},
      {"TEST", {"", "", "", "", "", "", "", "", "", ""}, 0},
  };
  for (const AnswerCase& c : cases) {
    const ParsedLine parsed = Parse({c.argument});
    EXPECT_EQ(parsed.answerIndex, c.answerIndex) << c.argument;
    for (int n = 1; n <= kAnswerSlots; ++n) {
      EXPECT_EQ(parsed.answers[static_cast<std::size_t>(n)], c.expected[static_cast<std::size_t>(n - 1)])
          << c.argument << " answer " << n;
    }
  }
}

TEST(CommandLine, AnswerListEndsAtFirstCharacterOutsideThePrintableRange) {
  // The literal is split because a hexadecimal escape takes every hex digit that follows it;
  // "\x7F34" would be a single character.
  const ParsedLine parsed = Parse({std::string("TEST/C:12\x7F") + "34"});
  EXPECT_EQ(parsed.answers[1], "12");
}

TEST(CommandLine, ShowAnswersListsAllTenSlots) {
  const ParsedLine parsed = Parse({"TEST/D/C:71,N,N,0,Y"});
  EXPECT_TRUE(parsed.showAnswers);
  EXPECT_EQ(parsed.console, " 1: 71\r\n 2: N\r\n 3: N\r\n 4: 0\r\n 5: Y\r\n 6: \r\n 7: \r\n 8: \r\n 9: \r\n10: \r\n");
}

TEST(CommandLine, OverlongTextIsCutAndScansStopAtItsEnd) {
  // 300 characters of one word: the text is cut to 255 and loses its closing blank and CR.
  const std::string longWord = "TEST/C:" + std::string(293, 'A');
  const ParsedLine parsed = Parse({longWord});
  EXPECT_EQ(parsed.outputName, "TEST.ASM");
  EXPECT_EQ(parsed.answers[1], std::string(15, 'A'));

  // A name that runs to the very end of the text; names are cut to 60, which
  // leaves no room for the extension.
  EXPECT_EQ(Parse({std::string(254, 'B')}, std::string(60, 'B')).outputName, std::string(57, 'B') + "ASM");
  // The long word places "/L" close to the 255-character limit, where it must still be recognised.
  const ParsedLine cutOption = Parse({"TEST", std::string(246, 'X') + "/L"});
  EXPECT_TRUE(cutOption.listing);
  EXPECT_EQ(cutOption.outputName.size(), 60U);  // the word before the option, cut to 60
}

struct FatalCase {
  std::vector<std::string> arguments;
  bool imageExists;
  bool outputCreatable;
  int status;
  std::string message;
};

TEST(CommandLine, FatalErrors) {
  const FatalCase cases[] = {
      {{}, true, true, 9, "Command line empty"},
      {{" \t "}, true, true, 9, "Command line empty"},
      {{"MISSING"}, true, true, 4, "Cannot open MISSING.BIN"},
      {{"/L"}, true, true, 4, "Cannot open .BIN"},
      {{"TEST"}, true, false, 5, "Error to create TEST.ASM"},
      {{"TEST/L"}, true, false, 5, "Error to create TEST.LST"},
  };
  for (const FatalCase& c : cases) {
    MemoryConsole console;
    MemoryFileSystem files;
    if (c.imageExists) files.AddImage("TEST.BIN", {0x12});
    files.faults().failCreate = !c.outputCreatable;
    // The qualifier is needed: inside a test body a plain Run would find the member of the
    // GoogleTest base class first.
    EXPECT_EQ(vorndis::Run(c.arguments, console, files), c.status);
    EXPECT_EQ(console.Output(), "\r\nFATAL: " + c.message + "\r\n");
    EXPECT_TRUE(files.Outputs().empty());
  }
}

}  // namespace
}  // namespace vorndis

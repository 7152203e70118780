// Program-area discovery as the console shows it: the letters of the search,
// the merges and the data areas, and the stack limit of nested jumps.
#include <gtest/gtest.h>

#include "run_support.h"

namespace vorndis {
namespace {

using testing::BodyLines;
using testing::RunInMemory;

// The search letters begin directly behind this line's CR LF, so the same text serves as a search
// key and as part of the expected transcripts.
const std::string kLegend = "Find Program areas: b(ack) E(nd) J(ump or call) s(ubtree) T(runcated)\r\n";

// The search letters, the merge dots and the data-area letters of a run.
struct SearchRecord {
  // J stands for a jump or call taken, s for the subtree it opens, b for the way back, E for a
  // flow break that ends the area, T for a search that finds no further event.
  std::string letters;
  // One dot for each area joined to the one in front of it.
  std::string dots;
  // One D for each gap or tail that became a data area.
  std::string dataLetters;
  bool operator==(const SearchRecord&) const = default;
};

// Lets a failed comparison print the three parts side by side, with empty parts still visible.
std::ostream& operator<<(std::ostream& out, const SearchRecord& r) {
  return out << "{" << r.letters << " | " << r.dots << " | " << r.dataLetters << "}";
}

// Each part runs from the end of one heading to the start of the next. The headings must come in
// this order, because the lengths are unsigned differences of their places.
SearchRecord ReadSearchRecord(const std::string& console) {
  const std::string merge = "\r\nMake Program areas contiguous: ";
  const std::string data = "\r\nAdd Data areas: ";
  const std::size_t legend = console.find(kLegend);
  const std::size_t mergeAt = console.find(merge);
  const std::size_t dataAt = console.find(data);
  const std::size_t passAt = console.find("\r\n2nd pass");
  if (legend == std::string::npos || mergeAt == std::string::npos || dataAt == std::string::npos ||
      passAt == std::string::npos) {
    // An ASSERT macro cannot be used in a function that returns a value. The early return also
    // keeps npos out of the length arithmetic below.
    ADD_FAILURE() << "no whole search record in: " << console;
    return {};
  }
  const std::size_t lettersAt = legend + kLegend.size();
  return {console.substr(lettersAt, mergeAt - lettersAt),
          console.substr(mergeAt + merge.size(), dataAt - mergeAt - merge.size()),
          console.substr(dataAt + data.size(), passAt - dataAt - data.size())};
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct SearchCase {
  const char* name;
  std::vector<std::uint8_t> image;  // at 16'1000
  SearchRecord record;
};

// Two cases traced. In 12 26 FE 12 the branch at +1 ends the head there for the moment, so its
// target +1 counts as unexplored and opens an area; both areas then end at +4 and merge with one
// dot. In BD 10 04 8E 41 42 the target +4 lies inside the last instruction, which starts at +3: no
// event starts at or behind +4, which gives T and an empty area. The merge cuts the head from +6
// back to +4, and the two bytes behind it become data.
TEST(AreasDiscovery, SearchRecords) {
  const SearchCase cases[] = {
      {"no jump, call or branch: one area up to the end", {0x12, 0x12, 0x12}, {"E", "", ""}},
      {"a call behind the image", {0xBD, 0xF0, 0x00, 0x12}, {"JsbE", "", ""}},
      {"a call below the start", {0xBD, 0x0F, 0xFF, 0x12}, {"JsbE", "", ""}},
      {"a call to the end of the image", {0xBD, 0x10, 0x04, 0x12}, {"JsbE", "", ""}},
      {"a backward branch into the part already explored", {0x12, 0x12, 0x26, 0xFC}, {"JsbE", "", ""}},
      {"a branch to itself starts an area that is merged back", {0x12, 0x26, 0xFE, 0x12}, {"JsEbE", ".", ""}},
      {"a call into the last instruction: an empty area", {0xBD, 0x10, 0x04, 0x8E, 0x41, 0x42}, {"JsTbE", ".", "D"}},
      // 1000 NOP; 1001 JMP 16'F000; 1004 BRA back to 1000; 1006 NOP NOP
      {"a jump behind a jump, backwards and not jumped to, is never followed",
       {0x12, 0x7E, 0xF0, 0x00, 0x20, 0xFA, 0x12, 0x12},
       {"JsbE", "", "D"}},
      // ... and 1006 BRA to 1004, which pass 1 recorded though the search never gets there
      {"a jump behind a jump that some jump leads to is followed",
       {0x12, 0x7E, 0xF0, 0x00, 0x20, 0xFA, 0x20, 0xFC},
       {"JsbJsbE", "", "D"}},
      // 1004 BRA forwards: the area in front ends at 1004 in any case
      {"a forward jump behind a jump is not taken from the area in front",
       {0x12, 0x7E, 0xF0, 0x00, 0x20, 0x00, 0x12, 0x12},
       {"JsbE", "", "D"}},
      // 1000 BSR 1004; 1002 BRA 1002; 1004 BRA 1006; 1006 BRA 1006
      {"a forward jump behind a jump is taken from an area that begins at it",
       {0x8D, 0x02, 0x20, 0xFE, 0x20, 0x00, 0x20, 0xFE},
       {"JsJsJsEbEbEbJsEbE", "....", ""}},
      {"an empty image", {}, {"E", "", ""}},
  };
  for (const SearchCase& c : cases) {
    // The last option, Y, turns area detection on; with N there the search is left out, as the
    // last test of this suite checks.
    const auto result = RunInMemory({"TEST/C:16'1000,N,Y"}, c.image);
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(ReadSearchRecord(result.console), c.record) << c.name;
  }
}

// The call at +0 opens an area at +8. Its jump leaves the image, so "Jsb" comes before the E that
// ends the area at +B. The second call opens +D to +F, and the head ends at +8 behind the jump
// through IX. The head and the area at +8 touch and give one dot; +B to +D and +F to +11 remain as
// the two data areas.
TEST(AreasDiscovery, WholeTranscriptAndAreas) {
  const std::vector<std::uint8_t> image = {
      0xBD, 0x10, 0x08,  // 1000 call 1008
      0xBD, 0x10, 0x0D,  // 1003 call 100D
      0x6E, 0x84,        // 1006 jump through IX
      0x7E, 0xF0, 0x00,  // 1008 jump out of the image
      0x12, 0x12,        // 100B data
      0x6E, 0x84,        // 100D jump through IX
      0x41, 0x42,        // 100F data
  };
  const auto result = RunInMemory({"TEST/C:16'1000,N,Y"}, image);
  EXPECT_EQ(result.status, 0);
  const std::string expected = "\r\n1st pass\r\n\r\n\r\n" + kLegend +
                               "JsJsbEbJsEbE\r\n"
                               "Make Program areas contiguous: .\r\n"
                               "Add Data areas: DD\r\n"
                               "2nd pass\r\n\r\n"
                               "Lines/Symbols: 7/7\r\n";
  // The comparison runs from here to the end of the console text, so nothing may follow the totals
  // line.
  const std::size_t at = result.console.find("\r\n1st pass");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(result.console.substr(at), expected);
  const std::vector<std::string> body = BodyLines(result.output);
  const std::vector<std::string> lines = {
      "\tCALL\t16^A_1008",     "\tCALL\t16^A_100D", "\tJUMP\t{IX}", "A_1008:",          "\tJUMP\t16^A_F000",
      "\t.FILL.8\t16'2,16'12", "A_100D:",           "\tJUMP\t{IX}", "\t.ASCII\t\"AB\"",
  };
  // Must stay an ASSERT: with a shorter body the iterator range below would run past its end.
  ASSERT_GE(body.size(), lines.size());
  EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + static_cast<long>(lines.size())), lines);
}

// `calls` calls in a row, each to the next, then a return: every call opens
// a new area inside the one before.
std::vector<std::uint8_t> NestedCalls(int calls, std::uint16_t last = 0) {
  std::vector<std::uint8_t> image;
  for (int i = 1; i <= calls; ++i) {
    // Call i sits at 16'1000 + 3 * (i - 1) and targets the byte behind itself, so the 60th leads
    // to 16'10B4, where the return lies. A nonzero `last` replaces the target of the final call
    // only; zero means that no replacement is wanted.
    const auto target = static_cast<std::uint16_t>(i == calls && last != 0 ? last : 0x1000 + 3 * i);
    image.insert(image.end(), {0xBD, static_cast<std::uint8_t>(target >> 8), static_cast<std::uint8_t>(target)});
  }
  // Gives the innermost area a flow break to end at.
  image.push_back(0x39);
  return image;
}

// Sixty levels are the deepest nesting the search takes. Each way back finds the return again and
// ends its area there, hence 60 times "bE"; all 61 areas end at the same place and merge with 60
// dots.
TEST(AreasDiscovery, SixtyNestedJumpsAreAccepted) {
  const auto result = RunInMemory({"TEST/C:16'1000,N,Y"}, NestedCalls(60));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadSearchRecord(result.console),
            (SearchRecord{Repeat("Js", 60) + "E" + Repeat("bE", 60), Repeat(".", 60), ""}));
}

// The limit is checked after J is written and before s, so the record breaks off with a single J.
// The second case shows that the target plays no part: a call that leads out of the image needs a
// stack level too.
TEST(AreasDiscovery, OneMoreNestedJumpStopsWithFatalErrorSix) {
  struct OverflowCase {
    const char* name;
    std::vector<std::uint8_t> image;
  };
  const OverflowCase cases[] = {
      {"61 nested calls", NestedCalls(61)},
      {"a 61st call out of the image", NestedCalls(61, 0xF000)},
  };
  for (const OverflowCase& c : cases) {
    MemoryConsole console;
    MemoryFileSystem files;
    files.AddImage("TEST.BIN", c.image);
    EXPECT_EQ(vorndis::Run({"TEST/C:16'1000,N,Y"}, console, files), 6) << c.name;
    const std::string tail = kLegend + Repeat("Js", 60) + "J\r\nFATAL: Analyze stack overflow\r\n";
    const std::string& text = console.Output();
    ASSERT_GE(text.size(), tail.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.name;
    // The output holds the header only: pass 2 never began.
    EXPECT_EQ(testing::SplitLines(files.Output("TEST.ASM")).size(), 8U) << c.name;
  }
}

// Without areas the byte behind the branch is written as a .8 line with its character as a
// comment, not as a string of a data area.
TEST(AreasDiscovery, DisassembleAllBuildsNoAreas) {
  const auto result = RunInMemory({"TEST/C:16'1000,N,N"}, {0x20, 0xFE, 0x41});
  EXPECT_EQ(result.console.find("Find Program areas"), std::string::npos);
  EXPECT_NE(result.output.find("\tJUMP\tR8^A_1000\r\n\t.8\t16'41\t; A\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vorndis

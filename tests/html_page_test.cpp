// The HTML page of a listing, checked by its structure: every link has its
// target, every label and definition an anchor, the map a cell per 16 bytes
// with the class most of them have, nothing outside the page referenced,
// every text escaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "html/html_page.h"
#include "html/html_text.h"
#include "vorndis/front_end_platform.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

// Turns listings into pages with WriteHtmlPage and examines the page as plain text, by regular
// expressions and substring searches rather than an HTML parser. The example tests get their
// listing by running the disassembler on a platform held in memory; the other listings are written
// by hand to fix exact markup, map cells and byte classes. The patterns depend on the order and
// quoting of attributes in the page, so a change of its markup has to be followed here.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern, int group = 1) {
  const std::regex expression(pattern);
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[group].str());
  }
  return found;
}

// The names that label and definition lines of `listing` define.
std::set<std::string> DefinedNames(const std::string& listing) {
  // Three tabs at the start of a line mark a label or a definition, and a colon or a tab and an
  // equals sign must follow the name. The name is the second group because the first one takes the
  // line start. The set built from the matches merges a name defined twice.
  const std::vector<std::string> names = Matches(listing, "(^|\n)\t\t\t([A-Za-z][A-Za-z0-9_]*)(:|\t=)", 2);
  return {names.begin(), names.end()};
}

// Ids are unique, every link goes to one of them, nothing else is loaded.
void ExpectSelfContained(const std::string& page) {
  // The ids are gathered before the links are checked, since a link may point to a line further
  // down.
  std::set<std::string> ids;
  for (const std::string& id : Matches(page, "id=\"([^\"]*)\"")) EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
  for (const std::string& href : Matches(page, "href=\"([^\"]*)\"")) {
    // An empty link would make substr(1) throw. ASSERT leaves just this helper, not the calling
    // test, and requires that the helper returns void.
    ASSERT_FALSE(href.empty());
    EXPECT_EQ(href[0], '#') << href;
    EXPECT_EQ(ids.count(href.substr(1)), 1U) << "no target: " << href;
  }
  // The search covers the whole page, listing text included, so a test listing must not contain
  // these strings itself. The last one finds links that begin with two slashes and take their
  // scheme from the page.
  for (const char* external : {"src=", "url(", "@import", "http:", "https:", "\"//"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
}

struct Cell {
  std::string majority;
  bool mixed;
  bool entry;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << cell.majority << (cell.mixed ? " mixed" : "") << (cell.entry ? " entry" : "");
}

std::vector<Cell> MapCellsOf(const std::string& page) {
  // The optional groups stand for the marks m and e, in this order: k-code m e is a mixed cell
  // with an entry. Whether a group took part in the match gives the flag.
  const std::regex cell("<a class=\"k-([a-z]+)( m)?( e)?\" href=");
  std::vector<Cell> cells;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator(); ++it) {
    cells.push_back({(*it)[1].str(), (*it)[2].matched, (*it)[3].matched});
  }
  return cells;
}

std::string DemoListing(const std::string& mode) {
  std::ifstream file(std::string(VORNDIS_SOURCE_DIR) + "/examples/DEMO.BIN", std::ios::binary);
  // The parentheses around the first argument keep the line from being read as a function
  // declaration. Stream buffer iterators are used because they do not skip bytes that look like
  // white space.
  std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  MemoryFrontEnd platform;
  platform.AddFile("DEMO.BIN", std::move(image));
  // EXPECT is used because ASSERT cannot return from a function with a result; after a failure the
  // caller still gets whatever was written.
  EXPECT_EQ(RunVorn({"dis", "-l", "-m", mode, "-a", "0x1000", "DEMO.BIN"}, platform), 0) << platform.Err();
  return platform.Out();
}

TEST(HtmlPage, ExampleInEveryModeLinksEveryNameAndMapsEveryByte) {
  for (const char* mode : {"flow", "all", "areas", "one-pass"}) {
    SCOPED_TRACE(mode);
    HtmlInput input;
    input.title = "DEMO.BIN";
    input.listing = DemoListing(mode);
    input.base = 0x1000;
    input.classes = ClassesFromListing(input.listing, input.base, 154);
    input.entries = {0x1000};
    const std::string page = WriteHtmlPage(input);
    ExpectSelfContained(page);
    for (const std::string& name : DefinedNames(input.listing)) {
      EXPECT_NE(page.find("id=\"" + name + "\""), std::string::npos) << name;
    }
    const std::vector<Cell> cells = MapCellsOf(page);
    // 154 bytes fill nine cells of 16 and leave 10 bytes for a tenth.
    ASSERT_EQ(cells.size(), 10U);  // 154 bytes
    EXPECT_TRUE(cells[0].entry);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const Cell& cell) { return cell.entry; }), 1);
  }
}

TEST(HtmlPage, ExampleOperandsAndDataLinesLinkToTheirLines) {
  HtmlInput input;
  input.listing = DemoListing("flow");
  input.base = 0x1000;
  const std::string page = WriteHtmlPage(input);
  EXPECT_NE(page.find("CALL\tR8^<a href=\"#A_100A\">A_100A</a>\n"), std::string::npos);
  EXPECT_NE(page.find(".16\t<a href=\"#A_100A\">A_100A</a>,<a href=\"#A_100F\">A_100F</a>,"), std::string::npos);
  // An immediate that is the address of a data line names its label line.
  EXPECT_NE(page.find("MOVE\t#I16^<a href=\"#A_1065\">A_1065</a>,IX\n"), std::string::npos);
  EXPECT_NE(page.find("<a class=\"lb\" id=\"A_1065\" href=\"#A_1065\">A_1065</a>:\n"), std::string::npos);
  EXPECT_NE(page.find("<a class=\"lb\" id=\"V_40\" href=\"#V_40\">V_40</a>:\t.BLK.8"), std::string::npos);
}

// Label and definition lines with a comment, names that look like bytes,
// numbers and mnemonics, a name used twice, strings with markup in them.
const std::string kHandMade =
    "\t\t\t\t.TITLE\tA<&>\"B.LST\n"
    "\t\t\tSTART:\t; calls: LOOP, 16'1003, 16'1004, 16'9999\n"
    "1000\tC608\t\t\tMOVE\t#I_8,B\n"
    "\t\t\tLOOP:\n"
    "1002\t3C\t\t\t.ASCII\t\"<&>LOOP ; 16'1003\"\n"
    "1003\t20FD\t\t\tJUMP\tR8^LOOP ; 16'1002 16'C608\n"
    "\t\t\tLOOP:\n"
    "\t\t\tC608:\n"
    "\t\t\tMOVE\t=\t16'2\n"
    "\t\t\tI_8\t=\t16'8\n"
    "\t\t\t\t.END\n";

TEST(HtmlPage, HandMadeListingLinksNamesOnlyWhereTheyAreNames) {
  HtmlInput input;
  input.title = "A<&>\"B";
  input.listing = kHandMade;
  input.base = 0x1000;
  // The listing covers 2 + 1 + 2 = 5 bytes, 0x1000 to 0x1004. 16'1004 is the second byte of the
  // jump at 1003 and begins no line, so it stays plain text in the comment although it lies in the
  // image.
  input.classes.assign(5, MapClass::code);
  const std::string page = WriteHtmlPage(input);
  ExpectSelfContained(page);
  const std::vector<std::string> expected = {
      "<title>A&lt;&amp;&gt;&quot;B</title>",
      "<h1>A&lt;&amp;&gt;&quot;B</h1>",
      ".TITLE\tA&lt;&amp;&gt;&quot;B.LST\n",
      // the comment of a label: names and the addresses that have lines
      "\t; calls: <a href=\"#LOOP\">LOOP</a>, <a href=\"#a-1003\">16'1003</a>, 16'1004, 16'9999\n",
      // bytes, mnemonics and numbers are not names; a string is not linked
      "<span class=\"ad\" id=\"a-1000\">1000</span>\tC608\t\t\tMOVE\t#<a href=\"#I_8\">I_8</a>,B\n",
      "\t.ASCII\t&quot;&lt;&amp;&gt;LOOP ; 16'1003&quot;\n",
      "\tJUMP\tR8^<a href=\"#LOOP\">LOOP</a> ; <a href=\"#a-1002\">16'1002</a> 16'C608\n",
      // the second LOOP: still a label, without a second id
      "\t\t\t<a class=\"lb\" href=\"#LOOP\">LOOP</a>:\n",
      "\t\t\t<a class=\"lb\" id=\"C608\" href=\"#C608\">C608</a>:\n",
      "\t\t\t<a class=\"lb\" id=\"MOVE\" href=\"#MOVE\">MOVE</a>\t=\t16'2\n",
  };
  for (const std::string& text : expected) EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_EQ(page.find("<&>"), std::string::npos);
}

struct MapCase {
  const char* name;
  std::vector<MapClass> classes;
  std::uint16_t base;
  std::vector<std::uint16_t> entries;
  std::vector<Cell> cells;
};

std::vector<MapClass> Runs(std::initializer_list<std::pair<MapClass, std::size_t>> runs) {
  std::vector<MapClass> classes;
  for (const auto& [value, count] : runs) classes.insert(classes.end(), count, value);
  return classes;
}

TEST(HtmlPage, MapHasACellPer16BytesByTheirMostClass) {
  using enum MapClass;
  // In the majority case the first cell has 10 table bytes against 6 of data, and the second 13 of
  // gap against 3 of fill. In the tie the strings come first in the bytes, yet data wins, so
  // position does not decide. The last image covers 0xFFE0 to 0xFFFF: 0xFFF0 is offset 16 and
  // marks the second cell, while 0x0000 lies just after the image and 0xFFDF just before it. That
  // second cell holds 4 gap and 12 code bytes.
  const std::vector<MapCase> cases = {
      {"empty image", {}, 0x1000, {0x1000}, {}},
      {"one pure cell, entry at its last byte", Runs({{code, 16}}), 0x1000, {0x100F}, {{"code", false, true}}},
      {"a byte more: a second, short cell",
       Runs({{code, 16}, {string, 1}}),
       0xE000,
       {},
       {{"code", false, false}, {"string", false, false}}},
      {"majority, mixed",
       Runs({{table, 10}, {data, 6}, {fill, 3}, {gap, 13}}),
       0,
       {},
       {{"table", true, false}, {"gap", true, false}}},
      {"a tie goes to the class listed first", Runs({{string, 8}, {data, 8}}), 0, {}, {{"data", true, false}}},
      {"entries outside the image mark nothing; an entry and a cell may both be marked",
       Runs({{gap, 20}, {code, 12}}),
       0xFFE0,
       {0xFFF0, 0x0000, 0xFFDF},
       {{"gap", false, false}, {"code", true, true}}},
  };
  for (const MapCase& c : cases) {
    HtmlInput input;
    input.classes = c.classes;
    input.base = c.base;
    input.entries = c.entries;
    const std::string page = WriteHtmlPage(input);
    EXPECT_EQ(MapCellsOf(page), c.cells) << c.name;
    ExpectSelfContained(page);
  }
}

TEST(HtmlPage, MapCellsLinkToTheFirstLineAtOrAfterThem) {
  HtmlInput input;
  input.listing = "0FFE\t12\t\t\tNOP\n1011\t12\t\t\tNOP\n1012\t12\t\t\tNOP\n";
  input.base = 0x1000;
  input.classes.assign(48, MapClass::code);
  // 48 bytes make cells at 0x1000, 0x1010 and 0x1020. The line at 0FFE lies before the first, so
  // the first two cells share the line at 1011; no line follows 0x1020, which leaves the end of
  // the page.
  const std::vector<std::string> targets = Matches(WriteHtmlPage(input), "<a class=\"k-[^\"]*\" href=\"#([^\"]*)\"");
  EXPECT_EQ(targets, (std::vector<std::string>{"a-1011", "a-1011", "page-end"}));
}

TEST(HtmlPage, ClassesReadBackFromTheListingLines) {
  using enum MapClass;
  const std::string listing =
      "\t\t\tA_1000:\n"
      "1000\t8E1065\t\t\tMOVE\t#I16^I_1065,IX\n"
      "1003\t100A\t\t\t.16\tA_100A\n"
      "1005\t4142\t\t\t.ASCII\t\"AB\"\n"
      "1007\t0000\t\t\t.FILL.8\t16'2,16'0\n"
      "100A\t01\t\t\t.8\t16'1\n"
      "0FFF\t12\t\t\tNOP\n"                 // before the image
      "100C\t1234\t\t\t.8\t16'12,16'34\n";  // its second byte lies after the image
  // The 13 bytes run from 0x1000 to 0x100C. No line covers 0x1009 and 0x100B, so they are gaps,
  // and of the two bytes listed at 100C just the first is counted.
  EXPECT_EQ(ClassesFromListing(listing, 0x1000, 13),
            (std::vector<MapClass>{code, code, code, table, table, string, string, fill, fill, gap, data, gap, data}));
  // A text or fill of more than eight bytes shows eight: it runs up to the next line.
  const std::string longLines =
      "1000	4142434445464748	.ASCII	\"ABCDEFGHIJ\"\n"
      "100A	0000000000000000	.FILL.8	16'C,16'0\n"
      "1016	12			NOP\n";
  // The string runs from 0x1000 to 0x1009, 10 bytes, and the fill from 0x100A to 0x1015, 12 more.
  // resize gives the new value to the added elements alone, so the strings stay.
  std::vector<MapClass> expected(10, string);
  expected.resize(22, fill);
  expected.push_back(code);
  EXPECT_EQ(ClassesFromListing(longLines, 0x1000, 23), expected);
}

TEST(HtmlPage, CommentsInAnyEncodingAndDirectionOverridesAreReplaced) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::string text;
    std::string safe;
  };
  // Malformed input gets one replacement for each bad byte: two for the cut sequence, three for
  // the surrogate. A direction control is well-formed and is replaced as a whole, so its three
  // bytes become one replacement.
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"Latin-1 caf\xE9", "Latin-1 caf" + kReplacement},
      {"cut \xE2\x82", "cut " + kReplacement + kReplacement},
      {"overlong \xC0\xAF", "overlong " + kReplacement + kReplacement},
      {"surrogate \xED\xA0\x80", "surrogate " + kReplacement + kReplacement + kReplacement},
      {"RLO \xE2\x80\xAEtxet", "RLO " + kReplacement + "txet"},
      {"isolate \xE2\x81\xA6x\xE2\x81\xA9", "isolate " + kReplacement + "x" + kReplacement},
  };
  for (const Case& c : cases) EXPECT_EQ(PageSafeText(c.text), c.safe) << c.text;

  MemoryFrontEnd platform;
  platform.AddFile("x.bin", std::vector<std::uint8_t>{0x86, 0x41, 0x39});
  // The literal is split before evil because a hexadecimal escape takes in all hexadecimal digits
  // that follow, and the e would become part of it.
  platform.AddFile("x.hints", std::string_view("comment 0x1000 caf\xE9 \xE2\x80\xAE"
                                               "evil\n"));
  ASSERT_EQ(RunVorn({"dis", "-a", "0x1000", "--hints", "x.hints", "--html", "x.html", "x.bin"}, platform), 0)
      << platform.Err();
  const std::string page = platform.Text("x.html");
  EXPECT_NE(page.find("caf" + kReplacement + " " + kReplacement + "evil"), std::string::npos);
  EXPECT_EQ(page.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_EQ(page.find('\xE9'), std::string::npos);
}

}  // namespace
}  // namespace vorndis

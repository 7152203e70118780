// The reader of hints files: every directive, every fault with its line,
// names, and which directives each mode uses. The image of most cases lies
// at 16'1000-16'10FF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/record_lines.h"
#include "hints/hints_file.h"

namespace vorndis {
namespace {

// Feeds short hints texts to the reader and compares either a flat rendering of the parsed file or
// the message of the exception. Accepted texts go through Fault first and then through Read and
// Describe, so a refusal shows up as its message; refused texts stop at Fault, whose result must
// equal the whole message. The parameterised suites hold their texts as tables, and the single
// tests cover line numbers, names, wrapped and empty images, mode warnings and the example file.
constexpr std::uint32_t kFirst = 0x1000;
constexpr std::uint32_t kLast = 0x10FF;

// The expected messages begin with this fixed file name. Both bounds belong to the image. A last
// address above 0xFFFF describes an image that wraps around to address 0, and one below the first
// an image without bytes.
HintsFile Read(const std::string& text, std::uint32_t first = kFirst, std::uint32_t last = kLast) {
  return ReadHints(text, "t.hints", first, last);
}

// The message of the fault, or "" when the text reads.
std::string Fault(const std::string& text, std::uint32_t first = kFirst, std::uint32_t last = kLast) {
  try {
    Read(text, first, last);
  } catch (const HintsError& error) {
    return error.what();
  }
  return "";
}

// The expected texts rely on this notation: the mark 16', then at least two digits and no further
// leading zeros, so 0 reads 16'00 and 0x0FFF reads 16'FFF.
std::string Hex(std::uint32_t value) { return records::HexNumber(value); }
std::string RangeText(FlowHints::Range range) { return Hex(range.first) + "-" + Hex(range.last); }

// Everything a file gave, one line per hint, grouped by kind.
std::string Describe(const HintsFile& file) {
  // The order of these loops, not that of the file, decides how the kinds follow each other in the
  // expected texts: args comes before label even where the file has them the other way round. File
  // name and directive list are left out and have a test of their own.
  std::string text;
  for (const auto& entry : file.entries) text += "entry " + Hex(entry.address) + " " + entry.name.value_or("-") + "\n";
  for (const auto& range : file.flow.code) text += "code " + RangeText(range) + "\n";
  for (const auto& range : file.flow.data) text += "data " + RangeText(range) + "\n";
  for (const auto& range : file.words) text += "words " + RangeText(range) + "\n";
  for (const auto& range : file.flow.pointers) text += "pointers " + RangeText(range) + "\n";
  for (const auto& table : file.flow.offsets) {
    // A self-relative table has no fixed base, so the star of the directive stands in its place
    // and the base field is not read.
    text += "offsets " + RangeText(table.range) + " " + (table.selfRelative ? "*" : Hex(table.base)) + "\n";
  }
  for (const auto& after : file.flow.afterOpcode) {
    // Page and opcode byte are stored apart: the opcode 0x103F gives page 16'10 and opcode 16'3F,
    // while the one-byte opcode 0x3E gives page 16'00.
    text += "after page " + Hex(after.page) + " opcode " + Hex(after.opcode) + " " + std::to_string(after.count) + "\n";
  }
  for (const auto& after : file.flow.afterAddress) {
    text += "after " + Hex(after.address) + " " + std::to_string(after.count) + "\n";
  }
  for (const auto& args : file.flow.routineArguments) {
    text += "args " + Hex(args.routine) + " " +
            (args.string ? "string " + Hex(args.terminator) : std::to_string(args.count)) + "\n";
  }
  for (const auto& label : file.labels) text += "label " + Hex(label.address) + " " + label.name + "\n";
  for (const auto& comment : file.comments) text += "comment " + Hex(comment.address) + " [" + comment.text + "]\n";
  return text;
}

struct Parsed {
  std::string text;
  std::string hints;  // as Describe writes them
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a parameter would be shown as raw bytes; PrintToString adds quotes and
// escapes line breaks.
void PrintTo(const Parsed& parsed, std::ostream* out) { *out << ::testing::PrintToString(parsed.text); }

class Directives : public ::testing::TestWithParam<Parsed> {};

TEST_P(Directives, GiveTheirHints) {
  // This first read catches the fault, so that a refused text ends the test with its message
  // instead of an exception out of the second read.
  const std::string fault = Fault(GetParam().text);
  ASSERT_EQ(fault, "");
  EXPECT_EQ(Describe(Read(GetParam().text)), GetParam().hints);
}

// The first cases give one address in several notations: 0x1000, $1000, 1000h and 4096 are the
// same. Directive words are taken in either case. A # begins a comment except in the text of a
// comment directive, where it is kept and just the blanks around the text go. SWI, SWI2 and SWI3
// stand for the opcode 16'3F on the pages 16'00, 16'10 and 16'11. The base of offsets, a routine
// and a label may lie outside the image, and two code ranges may overlap.
INSTANTIATE_TEST_SUITE_P(
    Lines, Directives,
    ::testing::Values(
        Parsed{"entry 0x1000", "entry 16'1000 -\n"}, Parsed{"entry $1000 RESET", "entry 16'1000 RESET\n"},
        Parsed{"  entry\t1000h  RESET   # the reset\n", "entry 16'1000 RESET\n"},
        Parsed{"ENTRY 4096", "entry 16'1000 -\n"}, Parsed{"code 16'1000-16'100F", "code 16'1000-16'100F\n"},
        Parsed{"code 0x1010-0x1010", "code 16'1010-16'1010\n"}, Parsed{"data 0x1000-0x10FF", "data 16'1000-16'10FF\n"},
        Parsed{"words 0x1010-0x1013", "words 16'1010-16'1013\n"},
        Parsed{"pointers 0x105F-0x1064", "pointers 16'105F-16'1064\n"},
        Parsed{"offsets 0x1020-0x1023 0x1000", "offsets 16'1020-16'1023 16'1000\n"},
        Parsed{"offsets 0x1020-0x1023 *", "offsets 16'1020-16'1023 *\n"},
        Parsed{"offsets 0x1020-0x1023 0xC000", "offsets 16'1020-16'1023 16'C000\n"},  // a base outside the image
        Parsed{"after SWI 1", "after page 16'00 opcode 16'3F 1\n"},
        Parsed{"after swi2 2", "after page 16'10 opcode 16'3F 2\n"},
        Parsed{"after Swi3 255", "after page 16'11 opcode 16'3F 255\n"},
        Parsed{"after opcode 0x3E 1", "after page 16'00 opcode 16'3E 1\n"},
        Parsed{"after opcode $103F 1", "after page 16'10 opcode 16'3F 1\n"},
        Parsed{"after opcode 113Fh 0x10", "after page 16'11 opcode 16'3F 16\n"},
        Parsed{"after 0x1020 2", "after 16'1020 2\n"}, Parsed{"args 0x1038 3", "args 16'1038 3\n"},
        Parsed{"args 0xF000 3", "args 16'F000 3\n"},  // a routine outside the image
        Parsed{"args 0x1038 string 0", "args 16'1038 string 16'00\n"},
        Parsed{"args 0x1038 STRING 0x0D", "args 16'1038 string 16'0D\n"},
        Parsed{"args PRINT string 0\nlabel 0x1038 PRINT", "args 16'1038 string 16'00\nlabel 16'1038 PRINT\n"},
        Parsed{"entry 0x1038 PRINT\nargs print 2", "entry 16'1038 PRINT\nargs 16'1038 2\n"},
        Parsed{"label 0x1038 PUTCHAR", "label 16'1038 PUTCHAR\n"},
        Parsed{"label 0xC000 ACIA_STATUS", "label 16'C000 ACIA_STATUS\n"},  // a port outside the image
        Parsed{"comment 0x1000 set the stack", "comment 16'1000 [set the stack]\n"},
        Parsed{"comment\t0x1000\t  # not a comment: the text # as written  \t",
               "comment 16'1000 [# not a comment: the text # as written]\n"},
        Parsed{"comment 0x1000 A\tB", "comment 16'1000 [A\tB]\n"},
        Parsed{"code 0x1000-0x1010\ncode 0x1008-0x1020\ndata 0x1021-0x1030",
               "code 16'1000-16'1010\ncode 16'1008-16'1020\ndata 16'1021-16'1030\n"},
        Parsed{"entry 0x1000\r\nlabel 0x1000 START\r\n", "entry 16'1000 -\nlabel 16'1000 START\n"}));

TEST(Hints, EveryDirectiveKeepsItsLineAndKind) {
  const HintsFile file =
      Read("# a map of the image\n\nentry 0x1000\n  # nothing\ncode 0x1000-0x1001\nlabel 0x1000 GO\n");
  ASSERT_EQ(file.directives.size(), 3U);
  EXPECT_EQ(file.directives[0].kind, HintKind::entry);
  EXPECT_EQ(file.directives[0].line, 3U);
  EXPECT_EQ(file.directives[1].kind, HintKind::code);
  EXPECT_EQ(file.directives[1].line, 5U);
  EXPECT_EQ(file.directives[2].kind, HintKind::label);
  EXPECT_EQ(file.directives[2].line, 6U);
  EXPECT_EQ(file.entries[0].line, 3U);
  EXPECT_EQ(file.labels[0].line, 6U);
  EXPECT_EQ(file.fileName, "t.hints");
}

TEST(Hints, AnEmptyFileOrOneOfCommentsOnlyGivesNoHints) {
  for (const std::string text : {"", "\n\n", "# only\n   # comments\n\t\n", "#", "\r\n"}) {
    const HintsFile file = Read(text);
    EXPECT_EQ(Describe(file), "") << text;
    EXPECT_TRUE(file.directives.empty()) << text;
  }
}

struct Refused {
  std::string text;
  std::string message;  // what() of the HintsError
};
void PrintTo(const Refused& refused, std::ostream* out) { *out << ::testing::PrintToString(refused.text); }

class Faults : public ::testing::TestWithParam<Refused> {};

// The whole message is compared, so file name, line and wording are fixed here. A text accepted by
// mistake fails too, since Fault then returns an empty string.
TEST_P(Faults, NameTheirLine) { EXPECT_EQ(Fault(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Lines, Faults,
    ::testing::Values(
        // Lines that do not parse.
        Refused{"\n\nlable 0x1000 GO",
                "t.hints:3: unknown directive lable: entry, code, data, string, words, pointers, offsets, after, args, "
                "label or "
                "comment"},
        Refused{"entry", "t.hints:1: too few fields for entry ADDR [NAME]"},
        Refused{"entry 0x1000 GO ON", "t.hints:1: too many fields for entry ADDR [NAME]"},
        Refused{"code", "t.hints:1: too few fields for code RANGE"},
        Refused{"data 0x1000-0x1001 0x1002", "t.hints:1: too many fields for data RANGE"},
        Refused{"offsets 0x1000-0x1001", "t.hints:1: too few fields for offsets RANGE BASE [every N at K]"},
        Refused{"label 0x1000", "t.hints:1: too few fields for label ADDR NAME"},
        Refused{"comment 0x1000", "t.hints:1: too few fields for comment ADDR TEXT"},
        Refused{"comment 0x1000 \t ", "t.hints:1: too few fields for comment ADDR TEXT"},
        Refused{"after SWI",
                "t.hints:1: too few fields for after SWI|SWI2|SWI3 N, after opcode OPCODE N or after ADDR N"},
        Refused{"after opcode 0x3F",
                "t.hints:1: after SWI|SWI2|SWI3 N, after opcode OPCODE N or after ADDR N: 2 fields do not make one"},
        Refused{"after SWI 1 2",
                "t.hints:1: after SWI|SWI2|SWI3 N, after opcode OPCODE N or after ADDR N: 3 fields do not make one"},
        Refused{"args 0x1038", "t.hints:1: too few fields for args ROUTINE N or args ROUTINE string TERM"},
        Refused{"args 0x1038 text 0", "t.hints:1: args ROUTINE string TERM: text stands where the word string belongs"},
        Refused{"entry E000",
                "t.hints:1: the address E000: hexadecimal digits need a base mark: 0xE000, $E000, "
                "E000h or 16'E000"},
        Refused{"entry 0x10G0", "t.hints:1: the address 0x10G0: 'G' is not a hexadecimal digit"},
        Refused{"entry \x01", "t.hints:1: the address <16'01>: 16'01 is not a decimal digit"},
        Refused{"offsets 0x1000-0x1001 base", "t.hints:1: the base base: 'b' is not a decimal digit"},
        // Ranges.
        Refused{"code 0x1000", "t.hints:1: the range 0x1000: a range is BEGIN-END"},
        Refused{"code 0x1000-", "t.hints:1: the range 0x1000-: its end: an empty address"},
        Refused{"\n\n\n\n\n\ndata 16'10F0-16'10EF", "t.hints:7: the range 16'10F0-16'10EF is reversed"},
        Refused{"words 0x1000-0x1002", "t.hints:1: the range 16'1000-16'1002 holds 3 bytes, not whole words"},
        Refused{"pointers 0x1000-0x1000", "t.hints:1: the range 16'1000-16'1000 holds 1 bytes, not whole words"},
        Refused{"offsets 0x1000-0x1004 *", "t.hints:1: the range 16'1000-16'1004 holds 5 bytes, not whole words"},
        // Addresses outside the image where one must be inside.
        Refused{"entry 0x0FFF", "t.hints:1: 16'FFF is outside the image 16'1000-16'10FF"},
        Refused{"code 0x10F0-0x1100", "t.hints:1: the range 16'10F0-16'1100 is not inside the image 16'1000-16'10FF"},
        Refused{"data 0x0000-0xFFFF", "t.hints:1: the range 16'00-16'FFFF is not inside the image 16'1000-16'10FF"},
        Refused{"words 0x2000-0x2001", "t.hints:1: the range 16'2000-16'2001 is not inside the image 16'1000-16'10FF"},
        Refused{"pointers 0x0F00-0x0F01", "t.hints:1: the range 16'F00-16'F01 is not inside the image 16'1000-16'10FF"},
        Refused{"offsets 0x0F00-0x0F01 *",
                "t.hints:1: the range 16'F00-16'F01 is not inside the image 16'1000-16'10FF"},
        Refused{"after 0x1100 1", "t.hints:1: 16'1100 is outside the image 16'1000-16'10FF"},
        Refused{"comment 0x1100 no line here", "t.hints:1: 16'1100 is outside the image 16'1000-16'10FF"},
        // Numbers.
        Refused{"after SWI 0", "t.hints:1: the count 0 is not 1 to 255"},
        Refused{"after SWI 256", "t.hints:1: the count 256 is not 1 to 255"},
        Refused{"args 0x1038 0x100", "t.hints:1: the count 0x100 is not 1 to 255"},
        Refused{"args 0x1038 two", "t.hints:1: the count two: 't' is not a decimal digit"},
        Refused{"args 0x1038 string 256", "t.hints:1: the terminator 256 is not 0 to 255"},
        Refused{"after opcode 0x1234 1",
                "t.hints:1: 16'1234 is not an opcode: 16'00-16'FF, 16'1000-16'10FF or 16'1100-16'11FF"},
        Refused{"after opcode 0x10 1", "t.hints:1: 16'10 is a page prefix, not an opcode"},
        Refused{"after opcode 0x1011 1", "t.hints:1: 16'1011 is a page prefix, not an opcode"},
        Refused{"after opcode 0x10000 1", "t.hints:1: the opcode 0x10000 is not 0 to 65535"},
        Refused{"after opcode SWI2 1", "t.hints:1: the opcode SWI2: 'S' is not a decimal digit"},
        // Routines.
        Refused{"args PRINT 1", "t.hints:1: no label or entry line gives the name PRINT"},
        Refused{"args E000 1",
                "t.hints:1: no label or entry line gives the name E000 (an address needs its base mark: 0x, $, h or "
                "16')"},
        Refused{"args 0x10G0 1", "t.hints:1: the routine 0x10G0: 'G' is not a hexadecimal digit"},
        // Things given twice.
        Refused{"entry 0x1000\nentry 0x1000 START", "t.hints:2: the entry 16'1000 is given already at line 1"},
        Refused{"after SWI2 1\nafter opcode 0x103F 2",
                "t.hints:2: the bytes after the opcode 16'103F are given already at line 1"},
        Refused{"after 0x1010 1\n\nafter 4112 1",
                "t.hints:3: the bytes after the instruction at 16'1010 are given already at line 1"},
        Refused{"args PRINT 1\nlabel 0x1038 PRINT\nargs 0x1038 string 0",
                "t.hints:3: the arguments of the routine at 16'1038 are given already at line 1"},
        Refused{"comment 0x1000 one\ncomment 0x1000 two", "t.hints:2: a comment at 16'1000 is given already at line 1"},
        // Code and data that overlap: at the later line, naming the earlier.
        Refused{"code 0x1000-0x1010\n# between\ndata 0x1010-0x1020",
                "t.hints:3: the data range 16'1010-16'1020 overlaps the code range 16'1000-16'1010 at line 1"},
        Refused{"data 0x1008-0x1009\ncode 0x1000-0x1010",
                "t.hints:2: the code range 16'1000-16'1010 overlaps the data range 16'1008-16'1009 at line 1"},
        // Names given twice, also by a label and an entry.
        Refused{"label 0x1000 START\nlabel 0x1002 START", "t.hints:2: the name START is given already at line 1"},
        Refused{"label 0x1000 START\nlabel 0x1002 start", "t.hints:2: the name start is given already at line 1"},
        Refused{"entry 0x1000 START\nlabel 0x1000 START", "t.hints:2: the name START is given already at line 1"},
        Refused{"entry 0x1000 START\nlabel 0x1000 RESET", "t.hints:2: 16'1000 is named START already at line 1"},
        Refused{"label 0x1000 RESET\nentry 0x1000 START", "t.hints:2: 16'1000 is named RESET already at line 1"},
        Refused{"label 0xC000 PORT\nlabel 49152 ACIA", "t.hints:2: 16'C000 is named PORT already at line 1"},
        Refused{"entry 0x1000 IX", "t.hints:1: the name IX is a register name"},
        // The first fault counts.
        Refused{"entry 0x1000\nbad\nentry 0x5000",
                "t.hints:2: unknown directive bad: entry, code, data, string, words, "
                "pointers, offsets, after, args, label or comment"}));

struct BadName {
  std::string name;
  // Begins with the name as the message shows it, which can differ from the name given: the bytes
  // C3 and A9 appear as <16'C3><16'A9>.
  std::string problem;
};

class BadNames : public ::testing::TestWithParam<BadName> {};

TEST_P(BadNames, AreRefused) {
  EXPECT_EQ(Fault("label 0x1000 " + GetParam().name), "t.hints:1: the name " + GetParam().problem);
}

// Reserved names are compared without regard to case, as b, Ix and Le show. The long name has 21
// letters, one above the limit. A single letter such as A, V, I, O or X, an underscore and
// hexadecimal digits make a generated name. E000h and FFH read as numbers with the h mark; args
// takes a routine by name or by address in the same field, so such a name would be ambiguous
// there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadNames,
    ::testing::Values(BadName{"1ST", "1ST does not begin with a letter"},
                      BadName{"_START", "_START does not begin with a letter"},
                      BadName{"PUT-CHAR", "PUT-CHAR holds -: only letters, digits and _"},
                      BadName{"PUT.CHAR", "PUT.CHAR holds .: only letters, digits and _"},
                      BadName{"NAME\xC3\xA9", "NAME<16'C3><16'A9> holds <16'C3>: only letters, digits and _"},
                      BadName{"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU is longer than 20 characters"},
                      BadName{"A", "A is a register name"}, BadName{"b", "b is a register name"},
                      BadName{"F", "F is a register name"}, BadName{"AB", "AB is a register name"},
                      BadName{"Ix", "Ix is a register name"}, BadName{"IY", "IY is a register name"},
                      BadName{"SS", "SS is a register name"}, BadName{"US", "US is a register name"},
                      BadName{"PC", "PC is a register name"}, BadName{"p", "p is a register name"},
                      BadName{"NV", "NV is a condition name"}, BadName{"HI", "HI is a condition name"},
                      BadName{"ls", "ls is a condition name"}, BadName{"CC", "CC is a condition name"},
                      BadName{"CS", "CS is a condition name"}, BadName{"NE", "NE is a condition name"},
                      BadName{"EQ", "EQ is a condition name"}, BadName{"VC", "VC is a condition name"},
                      BadName{"VS", "VS is a condition name"}, BadName{"PL", "PL is a condition name"},
                      BadName{"MI", "MI is a condition name"}, BadName{"GE", "GE is a condition name"},
                      BadName{"LT", "LT is a condition name"}, BadName{"GT", "GT is a condition name"},
                      BadName{"Le", "Le is a condition name"},
                      BadName{"A_1000", "A_1000 has the form of a generated name"},
                      BadName{"V_40", "V_40 has the form of a generated name"},
                      BadName{"I_8", "I_8 has the form of a generated name"},
                      BadName{"O_1F", "O_1F has the form of a generated name"},
                      BadName{"X_ABCD", "X_ABCD has the form of a generated name"},
                      BadName{"a_1f", "a_1f has the form of a generated name"},
                      BadName{"E000h", "E000h reads as an address"}, BadName{"FFH", "FFH reads as an address"}));

TEST(Hints, NamesOfEveryGoodFormAreTaken) {
  // Several of these are near misses of the refused forms: A_ has no digit after the underscore,
  // the G in A_G is not hexadecimal, AB_1 has two letters before the underscore, E000 lacks the
  // final h, and IXX and NEXT merely begin like a register and a condition.
  const std::vector<std::string> good = {"START",
                                         "putchar",
                                         "Sum1",
                                         "A_",
                                         "A_G",
                                         "AB_1",
                                         "X1",
                                         "ABC",
                                         "E000",
                                         "PUTS9",
                                         "SWI2",
                                         "ABCDEFGHIJKLMNOPQRST",  // 20 characters
                                         "ACIA_STATUS",
                                         "IXX",
                                         "NEXT",
                                         "Ah_1"};
  std::string text;
  // Every label gets an address of its own, as a second name for one address would be a fault.
  // to_string writes decimal, which needs no base mark: the first line is label 4096 START.
  for (std::size_t k = 0; k < good.size(); ++k) text += "label " + std::to_string(kFirst + k) + " " + good[k] + "\n";
  ASSERT_EQ(Fault(text), "");
  ASSERT_EQ(Read(text).labels.size(), good.size());
}

TEST(Hints, UserNamesComeFromLabelsAndEntriesByAddress) {
  const HintsFile file = Read("label 0x1038 PUTC\nentry 0x1000 RESET\nentry 0x1010\nlabel 0xC000 PORT\n");
  const std::vector<HintsFile::Name> names = UserNames(file);
  ASSERT_EQ(names.size(), 3U);
  EXPECT_EQ(names[0].name, "RESET");
  EXPECT_EQ(names[0].line, 2U);
  EXPECT_EQ(names[1].name, "PUTC");
  EXPECT_EQ(names[1].address, 0x1038U);
  EXPECT_EQ(names[2].name, "PORT");
}

// The last address is passed unwrapped: 0xFF00 plus 512 bytes less one is 0x100FF. That keeps it
// above the first address, and a low address such as 0x00FF belongs to the image as 0x100FF.
TEST(Hints, AnImageThatWrapsAroundHoldsBothEnds) {
  // 16'FF00-16'FFFF and 16'0000-16'00FF.
  EXPECT_EQ(Fault("entry 0xFF00\nentry 0x00FF\ncode 0xFFF0-0xFFFF\ncode 0x0000-0x0010", 0xFF00, 0x100FF), "");
  // 0x0100 is the first address past the wrapped end. The message prints that end cut to 16 bits,
  // so 0x100FF reads 16'FF.
  EXPECT_EQ(Fault("entry 0x0100", 0xFF00, 0x100FF), "t.hints:1: 16'100 is outside the image 16'FF00-16'FF");
  // Both ends lie in the image here, but the bytes from 0x0100 to 0xFEFF between them do not, so a
  // test of the ends alone would accept this range.
  EXPECT_EQ(Fault("code 0x0010-0xFF10", 0xFF00, 0x100FF),
            "t.hints:1: the range 16'10-16'FF10 is not inside the image 16'FF00-16'FF");
}

TEST(Hints, AnEmptyImageHoldsNoAddress) {
  // An empty image has its last address one below the first. The first is 1 because with 0 the
  // last would have to be -1, which an unsigned value cannot hold.
  EXPECT_EQ(Fault("entry 0", 1, 0), "t.hints:1: 16'00 is outside the image (no bytes)");
  EXPECT_EQ(Fault("label 0 ZERO", 1, 0), "");
}

TEST(Hints, TheErrorKeepsLineAndMessageApart) {
  try {
    Read("\nentry 0x2000");
    FAIL() << "no error";
  } catch (const HintsError& error) {
    // message() lacks the file and line prefix that what() carries, so a caller can place the line
    // itself.
    EXPECT_EQ(error.line(), 2U);
    EXPECT_EQ(error.message(), "16'2000 is outside the image 16'1000-16'10FF");
  }
}

// One directive of each kind, lines 1 to 10.
const char* const kOneOfEach =
    "entry 0x1000 RESET\ncode 0x1000-0x1001\ndata 0x1002-0x1003\nwords 0x1004-0x1005\npointers 0x1006-0x1007\n"
    "offsets 0x1008-0x1009 *\nafter SWI2 1\nargs RESET 1\nlabel 0x1010 PUTC\ncomment 0x1000 go\n";

struct ModeWarnings {
  HintsMode mode;
  std::vector<std::string> warnings;
};

class Modes : public ::testing::TestWithParam<ModeWarnings> {};

TEST_P(Modes, WarnOfTheDirectivesTheyDoNotUse) {
  // The vectors are compared whole, so a missing, extra or reordered warning fails.
  EXPECT_EQ(WarningsForMode(Read(kOneOfEach), GetParam().mode), GetParam().warnings);
}

// Completes the expected warnings from their varying part: "4: words" with the mode areas becomes
// "t.hints:4: words does not apply to the areas mode; ignored".
std::vector<std::string> Ignored(const std::string& mode, const std::vector<std::string>& lines) {
  // The vector gets its size first because std::transform writes over existing elements and does
  // not append.
  std::vector<std::string> warnings(lines.size());
  std::transform(lines.begin(), lines.end(), warnings.begin(), [&](const std::string& line) {
    return "t.hints:" + line + " does not apply to the " + mode + " mode; ignored";
  });
  return warnings;
}

// What a mode uses shrinks from case to case: flow takes all ten lines, areas keeps code, data,
// label and comment, the mode all keeps label and comment, and one-pass keeps just comment.
INSTANTIATE_TEST_SUITE_P(
    EachMode, Modes,
    ::testing::Values(ModeWarnings{HintsMode::flow, {}},
                      ModeWarnings{HintsMode::areas, Ignored("areas", {"1: entry", "4: words", "5: pointers",
                                                                       "6: offsets", "7: after", "8: args"})},
                      ModeWarnings{HintsMode::all,
                                   Ignored("all", {"1: entry", "2: code", "3: data", "4: words", "5: pointers",
                                                   "6: offsets", "7: after", "8: args"})},
                      ModeWarnings{HintsMode::onePass,
                                   Ignored("one-pass", {"1: entry", "2: code", "3: data", "4: words", "5: pointers",
                                                        "6: offsets", "7: after", "8: args", "9: label"})}));

TEST(Hints, AnEmptyFileWarnsOfNothing) {
  for (const HintsMode mode : {HintsMode::onePass, HintsMode::all, HintsMode::areas, HintsMode::flow}) {
    EXPECT_TRUE(WarningsForMode(Read("# nothing\n"), mode).empty());
  }
}

// A file that cannot be opened gives an empty string instead of an error, so callers have to check
// for that. Binary mode leaves line ends as they are in the file.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Hints, TheExampleFileReadsAndTheDocumentationShowsIt) {
  const std::string example = FileText(VORNDIS_EXAMPLES_DIR "/DEMO.hints");
  // An empty text is found at position 0 of any string, so without this check the search in the
  // documentation would succeed for an example that could not be read.
  ASSERT_FALSE(example.empty());
  // DEMO.BIN: 154 bytes at 16'1000.
  const HintsFile file = ReadHints(example, "DEMO.hints", 0x1000, 0x1099);
  EXPECT_EQ(UserNames(file).size(), 17U);
  EXPECT_EQ(file.comments.size(), 5U);
  // The documentation has to hold the example byte for byte, spaces and line ends included, so an
  // edit of one needs the same edit in the other.
  EXPECT_NE(FileText(VORNDIS_SOURCE_DIR "/docs/hints.md").find(example), std::string::npos)
      << "docs/hints.md shows examples/DEMO.hints as it is";
}

}  // namespace
}  // namespace vorndis

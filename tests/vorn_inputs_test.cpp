// The inputs of vorn told apart and nothing taken silently: record files as
// files carry them, damaged ones named by their line, images a 6809 cannot
// address, entries outside the image, empty names, odd hints files. Each
// row: the files, the command, its status, and what standard error says.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "image_generators.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

// One row of the table below. The err text is compared whole, so an empty err demands that nothing
// at all is written to standard error, while an empty outHas skips the check of standard output. A
// warning therefore shows as status 0 with a filled err.
struct InputCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  int status;
  std::string err;     // standard error in full
  std::string outHas;  // a part of standard output (empty: anything)
};

// The first record sums as 03+10+00+00+86+41+39 = 113 hex, and the two's complement of its low
// byte 13 is the checksum ED. A change to the bytes or the address needs a new checksum, or the
// rows that load this would meet a damaged record.
const std::string kHex = ":03100000864139ED\n:00000001FF\n";  // LDA #$41, RTS at 1000
// The same three bytes without any address, so rows that depend on the address pass -a themselves.
const std::string kCode = "\x86\x41\x39";
const std::string kLoaded = "\tMOVE\t#16'41,A\t; A\n\tRET\n";

TEST(VornInputs, StatusesAndMessages) {
  // A word of 1,048,576 characters. The message may quote only its first 40 characters followed by
  // three dots, so a huge hints file cannot flood standard error.
  const std::string endless = std::string(1 << 20, 'x');
  const std::string cut = endless.substr(0, 40) + "...";
  // In these rows status 1 goes with an input file that cannot be used, and status 2 with a bad
  // command line or hints file. The limits are met exactly: 0x10001 is 65537 bytes, one more than
  // 64 KB; entry 0x1003 is one past the last byte of three loaded at 0x1000; with base 0xFFFE,
  // offsets 0 and 1 fill FFFE and FFFF, so offset 2 is the first to wrap to 0000. The blank is at
  // column 17 because the S1 record before it has 16 characters.
  const InputCase cases[] = {
      // Record files as editors and transfers leave them.
      {"byte-order mark", {{"f.hex", "\xEF\xBB\xBF" + kHex}}, {"dis", "f.hex"}, 0, "", kLoaded},
      {"Ctrl-Z at the end", {{"f.hex", kHex + "\x1A"}}, {"dis", "f.hex"}, 0, "", kLoaded},
      {"CR-only line ends", {{"f.s19", "S1061000864139E9\rS9031000EC\r"}}, {"dis", "f.s19"}, 0, "", kLoaded},
      {"no end record",
       {{"f.hex", ":03100000864139ED\n"}},
       {"dis", "f.hex"},
       0,
       "vorn: warning: f.hex: the file ends without its end-of-file record; read as far as it goes\n",
       kLoaded},
      {"no termination record",
       {{"f.s19", "S1061000864139E9\n"}},
       {"dis", "f.s19"},
       0,
       "vorn: warning: f.s19: the file ends without a termination or count record; read as far as it goes\n",
       kLoaded},
      {"first line cut",
       {{"f.hex", "864139ED\n" + kHex}},
       {"dis", "f.hex"},
       1,
       "vorn: f.hex: line 1: the line does not begin with ':'\n",
       ""},
      {"blank at a line's end",
       {{"f.s19", "S1061000864139E9 \nS9031000EC\n"}},
       {"dis", "f.s19"},
       1,
       "vorn: f.s19: line 1: ' ' at column 17 is not a hexadecimal digit\n",
       ""},
      // Images a 6809 cannot address, entries outside them.
      {"empty image", {{"e.bin", ""}}, {"dis", "e.bin"}, 1, "vorn: e.bin: the image is empty\n", ""},
      {"raw image over 64 KB",
       {{"big.bin", std::string(0x10001, '\x12')}},
       {"dis", "big.bin"},
       1,
       "vorn: big.bin: 65537 bytes, more than the 64 KB a 6809 addresses; choose a part with --range BEGIN-END\n",
       ""},
      {"raw image over 64 KB, a part chosen",
       {{"big.bin", std::string(0x10001, '\x12')}},
       {"dis", "-m", "one-pass", "--range", "0-0xF", "big.bin"},
       0,
       "",
       "\tNOP\n"},
      {"image past FFFF",
       {{"c.bin", kCode}},
       {"dis", "-m", "all", "-a", "0xFFFE", "c.bin"},
       0,
       "vorn: warning: c.bin: the image runs past 16'FFFF: its byte at offset 16'02 wraps around to 16'0000\n",
       ""},
      {"entry outside the image",
       {{"c.bin", kCode}},
       {"dis", "-a", "0x1000", "-e", "0x1003", "c.bin"},
       2,
       "vorn: --entry 16'1003 is outside the image (16'1000-16'1002)\n",
       ""},
      {"entry inside the image", {{"c.bin", kCode}}, {"dis", "-a", "0x1000", "-e", "0x1002", "c.bin"}, 0, "", ""},
      // Empty names.
      {"--html ''",
       {{"c.bin", kCode}},
       {"dis", "--html", "", "c.bin"},
       2,
       "vorn: --html: an empty file name\nRun with --help for more information.\n",
       ""},
      {"--hints ''",
       {{"c.bin", kCode}},
       {"dis", "--hints", "", "c.bin"},
       2,
       "vorn: --hints: an empty file name\nRun with --help for more information.\n",
       ""},
      {"dis -o ''",
       {{"c.bin", kCode}},
       {"dis", "-o", "", "c.bin"},
       2,
       "vorn: --output: an empty file name\nRun with --help for more information.\n",
       ""},
      {"asm -l ''",
       {{"p.asm", "\t.LOC\t16'1000\n\tRET\n"}},
       {"asm", "-l", "", "p.asm"},
       2,
       "vorn: --listing: an empty file name\nRun with --help for more information.\n",
       ""},
      // Hints files.
      {"hints with CR-only line ends",
       {{"c.bin", kCode}, {"h", "entry 0x1000 start\rcomment 0x1002 done\r"}},
       {"dis", "-a", "0x1000", "--hints", "h", "c.bin"},
       0,
       "",
       "start:\n\tMOVE\t#16'41,A\t; A\n\tRET ; done\n"},
      {"hints with an endless bad word",
       {{"c.bin", kCode}, {"h", endless + "\n"}},
       {"dis", "-a", "0x1000", "--hints", "h", "c.bin"},
       2,
       "h:1: unknown directive " + cut +
           ": entry, code, data, string, words, pointers, offsets, after, args, label or comment\n",
       ""},
  };
  // Each row gets its own front end, so files and output of one row cannot reach the next. The
  // checks are EXPECT, so one wrong row does not hide the others, and the row's name in each
  // message tells which it was.
  for (const InputCase& c : cases) {
    MemoryFrontEnd platform;
    for (const auto& [name, text] : c.files) platform.AddFile(name, std::string_view(text));
    const int status = RunVorn(c.arguments, platform);
    EXPECT_EQ(status, c.status) << c.name << "\n" << platform.Err();
    EXPECT_EQ(platform.Err(), c.err) << c.name;
    // Searching for an empty text would succeed at once, so such rows are left out here and rest
    // on status and err alone.
    if (!c.outHas.empty()) {
      EXPECT_NE(platform.Out().find(c.outHas), std::string::npos) << c.name << "\n" << platform.Out();
    }
  }
}

// Each block's JMP makes pass 1 decode 16 20 02 as one long branch; pass 2
// decodes the 20 02 it jumps to, a branch to an address met only then.
std::string NewSymbolBlocks(int count) {
  // A block is nine bytes: JMP to block+4, LBRA (16 20 02), JMP to block+9. Block+4 is the second
  // byte of the LBRA, where 20 02 reads as BRA to block+6+2 = block+8. For the first block that is
  // 1008, a byte inside the last JMP, which no line of pass 1 begins at.
  std::string image;
  for (int i = 0; i < count; ++i) {
    // The JMP operands are absolute, so the image is right only when loaded at 0x1000, as the
    // tests do with -a.
    const int block = 0x1000 + 9 * i;
    for (const int byte :
         {0x7E, (block + 4) >> 8, (block + 4) & 0xFF, 0x16, 0x20, 0x02, 0x7E, (block + 9) >> 8, (block + 9) & 0xFF}) {
      image += static_cast<char>(byte);
    }
  }
  // The last block's second JMP goes to the byte after it, so an RTS stands there to end the flow
  // inside the image.
  return image + "\x39";
}

TEST(VornInputs, NewSymbolsOfPassTwoInOneLine) {
  struct Case {
    int blocks;
    std::vector<std::string> options;
    std::string err;
  };
  // The new symbols are 1008 plus 9 for each further block, so five blocks end at 102C. Up to five
  // addresses are written out; of seven, the last two are only counted. The third row also writes
  // a page, and since err is compared whole, the warning must not come a second time for it.
  const Case cases[] = {
      {1, {}, "vorn: warning: New symbol in 2nd pass: 16'1008\n"},
      {5, {}, "vorn: warning: New symbol in 2nd pass: 5 symbols, at 16'1008, 16'1011, 16'101A, 16'1023, 16'102C\n"},
      {7,
       {"--html", "p.html"},
       "vorn: warning: New symbol in 2nd pass: 7 symbols, at 16'1008, 16'1011, 16'101A, 16'1023, 16'102C and 2 more "
       "(-v lists them all)\n"},
  };
  for (const Case& c : cases) {
    MemoryFrontEnd platform;
    platform.AddFile("x.bin", std::string_view(NewSymbolBlocks(c.blocks)));
    std::vector<std::string> arguments{"dis", "-m", "areas", "-a", "0x1000", "x.bin"};
    // The options come after the file name here, so the command must accept them in that place as
    // well.
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(RunVorn(arguments, platform), 0) << c.blocks;
    EXPECT_EQ(platform.Err(), c.err) << c.blocks;
  }
  // With -v the seven symbols are no longer gathered in one line. Only the lines of this warning
  // are counted, so other text on standard error does not disturb the check.
  MemoryFrontEnd verbose;
  verbose.AddFile("x.bin", std::string_view(NewSymbolBlocks(7)));
  EXPECT_EQ(RunVorn({"dis", "-m", "areas", "-v", "-a", "0x1000", "x.bin"}, verbose), 0);
  std::size_t lines = 0;
  // The searched text runs on to 16', so the gathered form, which has a count there, would not
  // match. The ++at moves past the match just found; without it find would return the same place
  // for ever.
  for (std::size_t at = 0;
       (at = verbose.Err().find("vorn: warning: New symbol in 2nd pass: 16'", at)) != std::string::npos; ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 7U) << verbose.Err();
}

// An image that wraps past FFFF: whatever --check finds, its message names
// the byte by its 16-bit address, where the image holds it.
TEST(VornInputs, CheckNamesSixteenBitAddresses) {
  // Five or more hexadecimal digits after 16' mean an address that was not cut to 16 bits:
  // 16'10002 matches, 16'0002 does not.
  const std::regex longAddress("16'[0-9A-F]{5,}");
  int failures = 0;
  for (unsigned seed = 0; seed < 200; ++seed) {
    MemoryFrontEnd platform;
    platform.AddFile("r.bin", testing::RandomImage(seed, 40));
    // With base FFFC, offset 4 already lies at 0000, so a mismatch after the first four bytes
    // tests the wrapped address. Runs that return 0 have no mismatch to name and are passed over.
    if (RunVorn({"dis", "--check", "-m", "all", "-a", "0xFFFC", "r.bin"}, platform) == 0) continue;
    ++failures;
    EXPECT_FALSE(std::regex_search(platform.Err(), longAddress)) << seed << ": " << platform.Err();
  }
  // The number of failing runs goes into the test report for information; the test does not demand
  // a particular count.
  RecordProperty("failures", failures);
}

}  // namespace
}  // namespace vorndis

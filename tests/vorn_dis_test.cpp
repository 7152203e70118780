// vorn dis as a whole command in memory: its options, errors and statuses,
// records as images, --range, outputs replaced whole, and the sameness with
// what vorndis writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/formats.h"
#include "image_generators.h"
#include "run_support.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

// Runs vorn dis, commands and files alike, against a MemoryFrontEnd and checks the exit status,
// both output streams and the files left behind. A test first puts images, record files or streams
// into the platform, then calls RunVornIn, which passes the arguments to RunVorn and gathers the
// results in this struct. Some tests compare two runs instead of fixed text: the classic program
// through ClassicOutput against vorn, a range against the same bytes cut out, records against the
// raw image. In those pairs the file names matter, because the title line of the output is made
// from them.
struct VornResult {
  int status = 0;
  std::string out;
  std::string err;
};

// The platform stays with the caller, so a test can look at its files after the run. The run has
// its own statement because the streams must be read after it has finished.
VornResult RunVornIn(MemoryFrontEnd& platform, const std::vector<std::string>& arguments) {
  const int status = RunVorn(arguments, platform);
  return {status, platform.Out(), platform.Err()};
}

// Decodes as MOVE #16'41,A (86 41), CALL 16'1000 (BD 10 00) and RET (39). Placed at 1000 it covers
// 1000 to 1005 and the call goes to its own first byte, which is why tests that look for the label
// A_1000 pass that address.
const std::vector<std::uint8_t> kSmallImage{0x86, 0x41, 0xBD, 0x10, 0x00, 0x39};

// One row of a table test. The arguments leave out the program name, and the two texts are parts
// to be found, not whole outputs.
struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string outHas;  // empty: nothing is written on standard output
  std::string errHas;  // empty: nothing is written on standard error
};

TEST(VornCommandLine, StatusesAndMessages) {
  // The range case goes one byte too far: six bytes at 1000 end at 1005, and 1006 is asked for.
  // The successful runs spell the same address as $1000, 4096, 16'1000 and 1000h, while a bare
  // E000 is refused.
  const CommandCase cases[] = {
      {"help", {"--help"}, 0, "Subcommands:", ""},
      {"help of dis", {"dis", "--help"}, 0, "--address ADDR", ""},
      {"version", {"--version"}, 0, "vorn 1.0", ""},
      {"no subcommand", {}, 2, "", "A subcommand is required"},
      {"unknown subcommand", {"frobnicate", "x"}, 2, "", "vorn: unknown subcommand frobnicate"},
      {"no image", {"dis"}, 2, "", "IMAGE is required"},
      {"unknown option", {"dis", "--bogus", "img.rom"}, 2, "", "--bogus"},
      {"bad address", {"dis", "-a", "E000", "img.rom"}, 2, "", "E000"},
      {"address above FFFF", {"dis", "-a", "0x10000", "img.rom"}, 2, "", "0x10000"},
      {"bad mode", {"dis", "-m", "fast", "img.rom"}, 2, "", "fast not in"},
      {"bad format", {"dis", "--format", "elf", "img.rom"}, 2, "", "elf not in"},
      {"bad range", {"dis", "--range", "2000-1000", "img.rom"}, 2, "", "2000-1000"},
      {"bad fill", {"dis", "--fill", "0x100", "img.rom"}, 2, "", "0x100"},
      {"missing image", {"dis", "nosuch.rom"}, 1, "", "vorn: nosuch.rom: No such file or directory\n"},
      {"range outside the image",
       {"dis", "-a", "0x1000", "--range", "0x1000-0x1006", "img.rom"},
       2,
       "",
       "vorn: --range 16'1000-16'1006 is outside the image (16'1000-16'1005)\n"},
      {"plain run", {"dis", "-a", "$1000", "img.rom"}, 0, "\t.TITLE\tIMG.ASM\n", ""},
      {"listing", {"dis", "-l", "-a", "4096", "img.rom"}, 0, "1000\t8641\t\t\tMOVE\t#16'41,A\t; A\n", ""},
      {"one pass", {"dis", "-m", "one-pass", "-a", "16'1000", "img.rom"}, 0, "\tCALL\t16^16'1000\n", ""},
      {"areas", {"dis", "-m", "areas", "-a", "1000h", "img.rom"}, 0, "\tRET\n", ""},
      {"record of the run", {"dis", "-v", "img.rom"}, 0, "\t.END\n", "1st pass\n"},
      {"CR LF", {"dis", "--crlf", "img.rom"}, 0, "\t.END\r\n", ""},
  };
  for (const CommandCase& c : cases) {
    // A new platform for each row keeps the text and files of one command out of the next.
    MemoryFrontEnd platform;
    platform.AddFile("img.rom", kSmallImage);
    const VornResult result = RunVornIn(platform, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
    // An empty expectation needs its own comparison: find("") succeeds at position 0 in any text,
    // so the search below would accept unwanted output.
    if (c.outHas.empty()) {
      EXPECT_EQ(result.out, "") << c.name;
    } else {
      EXPECT_NE(result.out.find(c.outHas), std::string::npos) << c.name << "\n" << result.out;
    }
    if (c.errHas.empty()) {
      EXPECT_EQ(result.err, "") << c.name;
    } else {
      EXPECT_NE(result.err.find(c.errHas), std::string::npos) << c.name << "\n" << result.err;
    }
  }
}

TEST(VornCommandLine, LineFeedsOnlyWithoutCrlf) {
  for (const char* mode : {"one-pass", "all", "areas", "flow"}) {
    for (const bool listing : {false, true}) {
      MemoryFrontEnd platform;
      platform.AddFile("img.rom", testing::PlausibleImage(4, 2000, 0));
      std::vector<std::string> arguments{"dis", "-m", mode, "img.rom"};
      // The option comes after the image here, so this also relies on options being accepted
      // behind the positional argument.
      if (listing) arguments.push_back("-l");
      EXPECT_EQ(RunVornIn(platform, arguments).status, 0);
      EXPECT_EQ(platform.Out().find('\r'), std::string::npos) << mode << (listing ? " listing" : "");
      // Also rules out an empty output, which would pass the search for a carriage return above.
      EXPECT_TRUE(platform.Out().ends_with("\n")) << mode;
    }
  }
}

TEST(VornCommandLine, StandardInputAsTheImage) {
  MemoryFrontEnd platform;
  platform.SetStandardInput(kSmallImage);
  const VornResult result = RunVornIn(platform, {"dis", "-a", "0x1000", "-"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\t.TITLE\tSTDIN.ASM\n"), std::string::npos) << result.out;
  // The default mode gives the call target a label, where the one-pass case in the table above
  // expects the bare number 16'1000.
  EXPECT_NE(result.out.find("\tCALL\t16^A_1000\n"), std::string::npos) << result.out;
}

TEST(VornCommandLine, DashAsTheOutputIsStandardOutput) {
  MemoryFrontEnd platform;
  platform.AddFile("img.rom", kSmallImage);
  const VornResult result = RunVornIn(platform, {"dis", "-a", "0x1000", "-o", "-", "img.rom"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\tCALL\t16^A_1000\n"), std::string::npos) << result.out;
  // The dash must select the stream and not create a file of that name.
  EXPECT_FALSE(platform.Exists("-"));
}

TEST(VornCommandLine, NewSymbolWarningGoesToStandardErrorWithoutVerbose) {
  // Pass 1 decodes 16 20 03 at 1003 as one long branch; the jump to 1004
  // makes pass 2 decode 20 03 there, a branch to 1009 met only then.
  MemoryFrontEnd platform;
  // The long branch at 1003 takes 2003 as its offset and goes to 1006 + 2003 = 3009, outside these
  // ten bytes. The short branch at 1004 also ends at 1006, and 1006 + 3 = 1009 is the last byte of
  // the image.
  platform.AddFile("x.bin", std::vector<std::uint8_t>{0x7E, 0x10, 0x04, 0x16, 0x20, 0x03, 0x7E, 0x10, 0x00, 0x41});
  const VornResult result = RunVornIn(platform, {"dis", "-m", "areas", "-a", "0x1000", "x.bin"});
  EXPECT_EQ(result.status, 0);
  // Compared whole, so the warning must be the sole text on standard error when -v is not given.
  EXPECT_EQ(result.err, "vorn: warning: New symbol in 2nd pass: 16'1009\n");
}

// The classic program's output for the same image, address and mode.
std::string ClassicOutput(const std::vector<std::uint8_t>& image, const std::string& answers, bool listing,
                          int* status = nullptr) {
  const std::string name = listing ? "X.LST" : "X.ASM";
  // Switches and answers form one argument. A listing at 1000 in the areas mode, for example, is
  // run as X/L/C:16'1000,N,Y.
  const auto run =
      testing::RunInMemory({std::string("X") + (listing ? "/L" : "") + "/C:" + answers}, image, "X.BIN", name);
  // A caller that passes a status should look at it before using the text, as a stopped run has no
  // complete output to compare.
  if (status != nullptr) *status = run.status;
  return run.output;
}

// Pairs a mode of vorn with the answers that make the classic program do the same. The answers
// begin with a comma because they are appended directly to the address.
struct ModeAnswers {
  const char* mode;
  const char* answers;  // after the start address
};
// The modes all and areas differ just in the second answer. The flow mode has no row, so it takes
// no part in the comparison.
constexpr ModeAnswers kModes[] = {{"one-pass", ",Y"}, {"all", ",N,N"}, {"areas", ",N,Y"}};

// With --crlf and the same address and mode, vorn writes exactly the bytes
// of vorndis's output file.
TEST(VornSameness, SameBytesAsTheClassicProgram) {
  struct Image {
    std::vector<std::uint8_t> bytes;
    std::uint16_t base;
  };
  std::vector<Image> images;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    // Sizes grow with the square of the seed, from 97 bytes at 1000 to 3492 bytes at 6000.
    images.push_back(
        {testing::RandomImage(seed, std::size_t{97} * seed * seed), static_cast<std::uint16_t>(0x1000 * seed)});
    images.push_back({testing::PlausibleImage(seed, std::size_t{300} * seed, 0xC000), 0xC000});
  }
  // F000 + 2000 = 11000, so the second half of the image lies at 0000 to 0FFF.
  images.push_back({testing::RandomImage(99, 0x2000), 0xF000});  // wraps past FFFF
  // A single NOP on the last address: the image ends exactly at FFFF without wrapping.
  images.push_back({{0x12}, 0xFFFF});
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Image& image = images[i];
    char address[8];
    // The four digits serve both programs, behind 16' for the classic one and behind 0x for vorn.
    std::snprintf(address, sizeof address, "%04X", image.base);
    for (const ModeAnswers& mode : kModes) {
      for (const bool listing : {false, true}) {
        int classicStatus = 0;
        const std::string expected =
            ClassicOutput(image.bytes, std::string("16'") + address + mode.answers, listing, &classicStatus);
        if (classicStatus != 0) continue;  // the classic limits stop it (a deep area search)
        MemoryFrontEnd platform;
        platform.AddFile("img.bin", image.bytes);
        // The output file has the same name as in the classic run because the title line repeats
        // it; another name would make the texts differ.
        std::vector<std::string> arguments{"dis",    "--crlf",  "-a", std::string("0x") + address,
                                           "-m",     mode.mode, "-o", listing ? "X.LST" : "X.ASM",
                                           "img.bin"};
        if (listing) arguments.push_back("-l");
        ASSERT_EQ(RunVornIn(platform, arguments).status, 0) << platform.Err();
        EXPECT_EQ(platform.Text(listing ? "X.LST" : "X.ASM"), expected)
            << "image " << i << ", mode " << mode.mode << (listing ? ", listing" : "");
      }
    }
  }
}

TEST(VornAreas, NoLimitOnTheNestingOfTheAreaSearch) {
  // Each BSR to the next instruction starts a new area inside the search of
  // the one before: 100 places saved at once.
  std::vector<std::uint8_t> image;
  // 8D 00 is a BSR with offset 0, so its target is the byte after it. The hundred of them take 200
  // bytes and the last one leads to the RET.
  for (int i = 0; i < 100; ++i) image.insert(image.end(), {0x8D, 0x00});
  image.push_back(0x39);
  int classicStatus = 0;
  ClassicOutput(image, "0,N,Y", false, &classicStatus);
  // Shows that the image really exceeds the classic limit; without this, vorn's success below
  // would say nothing about nesting.
  EXPECT_EQ(classicStatus, 6) << "the classic program stops with Analyze stack overflow";
  MemoryFrontEnd platform;
  platform.AddFile("deep.bin", image);
  const VornResult result = RunVornIn(platform, {"dis", "-m", "areas", "deep.bin"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\tRET\n"), std::string::npos);
}

TEST(VornRange, OnlyTheRangeIsDisassembled) {
  const std::vector<std::uint8_t> image = testing::PlausibleImage(7, 0x400, 0x8000);
  MemoryFrontEnd platform;
  platform.AddFile("whole.bin", image);
  // Both ends of --range belong to it: 8100 to 8200 is 101 hexadecimal bytes, hence the slice end
  // at 201.
  platform.AddFile("part.bin", std::vector<std::uint8_t>(image.begin() + 0x100, image.begin() + 0x201));
  const VornResult ranged = RunVornIn(platform, {"dis", "-a", "0x8000", "--range", "0x8100-0x8200", "whole.bin"});
  ASSERT_EQ(ranged.status, 0) << ranged.err;
  MemoryFrontEnd other;
  // The cut bytes are stored under the name whole.bin so that the title lines of the two runs
  // agree.
  other.AddFile("whole.bin", std::vector<std::uint8_t>(image.begin() + 0x100, image.begin() + 0x201));
  const VornResult cut = RunVornIn(other, {"dis", "-a", "0x8100", "whole.bin"});
  EXPECT_EQ(ranged.out, cut.out);
}

TEST(VornRecords, RecordsGiveTheSameOutputAsTheRawImage) {
  const std::vector<std::uint8_t> image = testing::PlausibleImage(3, 0x300, 0xE000);
  MemoryFrontEnd platform;
  platform.AddFile("raw.bin", image);
  platform.AddFile("rom.hex", WriteIntelHex(0xE000, image));
  platform.AddFile("rom.s19", WriteSRecords(0xE000, image));
  // The raw bytes need -a to be placed at E000; the record files below carry that address
  // themselves.
  const VornResult raw = RunVornIn(platform, {"dis", "-a", "0xE000", "raw.bin"});
  for (const char* file : {"rom.hex", "rom.s19"}) {
    MemoryFrontEnd records;
    records.AddFile(file, platform.Text(file));
    const VornResult result = RunVornIn(records, {"dis", file});
    EXPECT_EQ(result.status, 0) << file << result.err;
    // Only the title differs: it names the image.
    std::string expected = raw.out;
    // Both names have seven characters. The title must be present in the raw output, as replace
    // throws when find returns npos.
    expected.replace(expected.find("RAW.ASM"), 7, "ROM.ASM");
    EXPECT_EQ(result.out, expected) << file;
  }
}

TEST(VornRecords, GapsAreFilledAndErrorsNameTheLine) {
  // Two record files joined: the first without its end record.
  const std::string first = WriteIntelHex(0x2000, std::vector<std::uint8_t>{0x86, 0x41});
  // Cutting before the end record lets reading go on into the second file. The data then covers
  // 2000 to 2001 and 2004, which leaves a gap of two bytes at 2002.
  const std::string text =
      first.substr(0, first.find(":00000001FF")) + WriteIntelHex(0x2004, std::vector<std::uint8_t>{0x39});
  MemoryFrontEnd platform;
  platform.AddFile("gap.hex", text);
  // The fill value 12 is the NOP opcode, so in the mode all the gap shows up as instructions that
  // can be searched for.
  const VornResult filled = RunVornIn(platform, {"dis", "-m", "all", "-l", "--fill", "0x12", "gap.hex"});
  EXPECT_EQ(filled.status, 0) << filled.err;
  EXPECT_NE(filled.out.find("2002\t12\t\t\tNOP\n"), std::string::npos) << filled.out;
  // The flow mode never takes the filled bytes for code.
  MemoryFrontEnd flow;
  flow.AddFile("gap.hex", text);
  const VornResult data = RunVornIn(flow, {"dis", "-l", "--fill", "0x12", "gap.hex"});
  EXPECT_EQ(data.out.find("NOP"), std::string::npos) << data.out;

  // The loop below checks the status and the error text of these rows, not standard output.
  const CommandCase cases[] = {
      {"address with records",
       {"dis", "-a", "0x2000", "gap.hex"},
       2,
       "",
       "vorn: --address cannot be used with records: they carry the addresses\n"},
      {"bad checksum", {"dis", "bad.hex"}, 1, "", "vorn: bad.hex: line 1: checksum"},
      {"forced format that does not fit", {"dis", "--format", "srec", "gap.hex"}, 1, "", "vorn: gap.hex: line 1"},
  };
  for (const CommandCase& c : cases) {
    MemoryFrontEnd run;
    run.AddFile("gap.hex", text);
    // The bytes 03 00 00 00 86 41 39 add up to 103, so the checksum would have to be FD; the
    // record ends in 00.
    run.AddFile("bad.hex", std::string_view(":0300000086413900\n:00000001FF\n"));
    const VornResult result = RunVornIn(run, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_NE(result.err.find(c.errHas), std::string::npos) << c.name << ": " << result.err;
  }
}

TEST(VornOutput, FailedWriteLeavesTheOldFile) {
  MemoryFrontEnd platform;
  platform.AddFile("img.bin", testing::RandomImage(5, 4000));
  platform.AddFile("out.asm", std::string_view("the old output\n"));
  // The limit is far below the length of the source for 4000 bytes, so the write breaks off after
  // it has begun.
  platform.FailWritesAfter(1000);
  const VornResult result = RunVornIn(platform, {"dis", "-o", "out.asm", "img.bin"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "vorn: out.asm: No space left on device\n");
  EXPECT_EQ(platform.Text("out.asm"), "the old output\n");
}

TEST(VornOutput, NeverWritesOverTheImage) {
  MemoryFrontEnd platform;
  platform.AddFile("img.bin", kSmallImage);
  // The link gives the image a second name, so comparing names alone would miss that both are one
  // file.
  platform.AddLink("link.asm", "img.bin");
  for (const char* output : {"img.bin", "link.asm"}) {
    const VornResult result = RunVornIn(platform, {"dis", "-o", output, "img.bin"});
    EXPECT_EQ(result.status, 2) << output;
    // The platform is shared by the runs of this test, so just the end of the error text is
    // checked, where the latest message stands.
    EXPECT_TRUE(result.err.ends_with(std::string("vorn: ") + output + ": is also the image\n")) << result.err;
    EXPECT_EQ(platform.Text("img.bin"), std::string(kSmallImage.begin(), kSmallImage.end()));
  }
  // Standard input read from the image, standard output written into it.
  platform.SetStandardInputFile("img.bin");
  // Here neither side names the image: the input is a stream and the output a link.
  EXPECT_EQ(RunVornIn(platform, {"dis", "-o", "link.asm", "-"}).status, 2);
  EXPECT_TRUE(platform.Err().ends_with("vorn: link.asm: is also the image\n")) << platform.Err();
  platform.SetStandardOutputFile("link.asm");
  EXPECT_EQ(RunVornIn(platform, {"dis", "img.bin"}).status, 2);
  EXPECT_TRUE(platform.Err().ends_with("vorn: standard output: is also the image\n")) << platform.Err();
  // Holds for the refused runs of the whole test: the refusal comes before any disassembly is
  // written.
  EXPECT_EQ(platform.Out(), "");
  EXPECT_EQ(platform.Text("img.bin"), std::string(kSmallImage.begin(), kSmallImage.end()));
}

}  // namespace
}  // namespace vorndis

// vorn dis --hints in flow mode: code ranges decoded in sequence, strings,
// tables of records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

struct DisRun {
  int status;
  std::string out;
  std::string err;
};

// 1000 JMP 1010, JMP 1011, JMP 1012 (a block of jumps nothing reaches but
// the first); 1009 "HELLO" CR 0; 1010 RTS RTS RTS; 1013 two records of four
// bytes, two letters and a pointer: "AB" 1010, "CD" 1011.
std::vector<std::uint8_t> JumpBlockImage() {
  std::vector<std::uint8_t> image{0x7E, 0x10, 0x10, 0x7E, 0x10, 0x11, 0x7E, 0x10, 0x12};
  for (const char c : std::string("HELLO\r")) image.push_back(static_cast<std::uint8_t>(c));
  image.insert(image.end(), {0x00, 0x39, 0x39, 0x39, 'A', 'B', 0x10, 0x10, 'C', 'D', 0x10, 0x11});
  return image;
}

DisRun Disassemble(const std::string& hints, const std::vector<std::uint8_t>& image = JumpBlockImage(),
                   std::vector<std::string> options = {}) {
  MemoryFrontEnd platform;
  platform.AddFile("x.bin", image);
  platform.AddFile("x.hints", std::string_view(hints));
  std::vector<std::string> arguments{"dis", "-a", "0x1000", "--hints", "x.hints", "--check"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("x.bin");
  const int status = RunVorn(arguments, platform);
  return {status, platform.Out(), platform.Err()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(VornHintRanges, CodeRangeDecodesEveryInstructionInSequence) {
  const DisRun without = Disassemble("");
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_FALSE(Has(without.out, "\tJUMP\t16^A_1011\n")) << without.out;
  const DisRun run = Disassemble("code 0x1000-0x1008\n");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"\tJUMP\t16^A_1010\n", "\tJUMP\t16^A_1011\n", "\tJUMP\t16^A_1012\n"}) {
    EXPECT_TRUE(Has(run.out, line)) << line << run.out;
  }
  // The paths from the range are followed: each target is code.
  EXPECT_TRUE(Has(run.out, "A_1011:\n\tRET\nA_1012:\n\tRET\n")) << run.out;
}

TEST(VornHintRanges, InstructionPastTheRangeEndIsNamed) {
  const DisRun run = Disassemble("code 0x1000-0x1004\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "x.hints:1: code 16'1000-16'1004: the instruction at 16'1003 runs past the range's end\n"))
      << run.err;
  EXPECT_TRUE(Has(run.out, "\tJUMP\t16^A_1011\n")) << run.out;
}

TEST(VornHintRanges, StringRangeIsTextWithEveryByteInIt) {
  const DisRun run = Disassemble("code 0x1000-0x1008\nstring 0x1009-0x100F\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "\t.ASCII\t\"HELLO<16'D><16'0>\"\n")) << run.out;
  EXPECT_EQ(run.err, "");
  // A text that starts with a byte no string holds, longer than a line of 32 characters.
  std::vector<std::uint8_t> image{0x39, 0x01, '"', 'a', '<'};
  const std::string letters = "bcdefghijklmnopqrstuvwxyzABCDE";
  image.insert(image.end(), letters.begin(), letters.end());
  const DisRun escaped = Disassemble("string 0x1001-0x1022\n", image);
  ASSERT_EQ(escaped.status, 0) << escaped.err;
  EXPECT_TRUE(Has(escaped.out, "\t.ASCII\t\"<16'1><16'22>a<16'3C>bcdefghijklmnopqrstuvwxyzABC\"\n\t.ASCII\t\"DE\"\n"))
      << escaped.out;
}

TEST(VornHintRanges, RecordsWithAPointerEach) {
  const DisRun run = Disassemble("code 0x1000-0x1008\npointers 0x1013-0x101A every 4 at 2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The other bytes of each record are data, written as bytes: two letters make no text.
  EXPECT_TRUE(Has(run.out, "\t.8\t16'41,16'42\n\t.16\tA_1010\n\t.8\t16'43,16'44\n\t.16\tA_1011\n")) << run.out;
  // The same records as offsets from 16'1000, to the same routines.
  std::vector<std::uint8_t> image = JumpBlockImage();
  image[0x15] = 0x00, image[0x19] = 0x00;
  const DisRun offsets = Disassemble("entry 0x1000\noffsets 0x1013-0x101A 0x1000 every 4 at 2\n", image);
  ASSERT_EQ(offsets.status, 0) << offsets.err;
  EXPECT_TRUE(Has(offsets.out, "A_1011:\n\tRET\n")) << offsets.out;
  EXPECT_TRUE(Has(offsets.out, "\t.16\t16'10\n\t.8\t16'43,16'44\n\t.16\t16'11\n")) << offsets.out;
}

TEST(VornHintRanges, RecordFaults) {
  for (const auto& [hints, message] : std::vector<std::pair<std::string, std::string>>{
           {"pointers 0x1013-0x101A every 3 at 1", "holds 8 bytes, not whole records of 3"},
           {"pointers 0x1013-0x101A every 4 at 3", "the word's place 3 is not 0 to 2"},
           {"pointers 0x1013-0x101A every 1 at 0", "the record length 1 is not 2 to 255"},
           {"pointers 0x1013-0x101A each 4 at 2", "the records are given as every N at K"},
           {"code 0x1000-0x100A\nstring 0x1009-0x100F", "the string range 16'1009-16'100F overlaps the code range"},
           {"after SWI strang 0", "3 fields do not make one"},
           {"after SWI string 256", "the terminator 256 is not 0 to 255"},
           {"after opcode 0x103F string", "3 fields do not make one"},
           {"after 0x1000 string 0", "3 fields do not make one"},
       }) {
    const DisRun run = Disassemble(hints + "\n");
    EXPECT_EQ(run.status, 2) << hints;
    EXPECT_TRUE(Has(run.err, message)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace vorndis

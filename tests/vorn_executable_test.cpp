// The real vorn on real files: outputs replaced whole, never over the image,
// a failed write leaving the old file and no temporary one, the streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace vorndis {
namespace {

namespace fs = std::filesystem;

class VornExecutable : public testing::ProgramRunner {
 protected:
  void SetUp() override {
    ProgramRunner::SetUp();
    WriteFile("monitor.rom", kImage);
  }
  bool OnlyFiles(std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    return found == names;
  }
  const std::vector<std::uint8_t> kImage{0x86, 0x41, 0xBD, 0xE0, 0x00, 0x39};
};

TEST_F(VornExecutable, WritesAnyPathToStandardOutputOrAFile) {
  EXPECT_EQ(RunShell("{vorn} dis -a 0xE000 monitor.rom"), 0);
  EXPECT_TRUE(ConsoleHas("\t.TITLE\tMONITOR.ASM\n\t.PROC\tM6809\n")) << console_;
  EXPECT_TRUE(ConsoleHas("\tCALL\t16^A_E000\n")) << console_;
  EXPECT_EQ(RunShell("umask 022 && {vorn} dis -a 0xE000 -o out.asm monitor.rom"), 0);
  EXPECT_NE(ReadFile("out.asm").find("\n\t.TITLE\tout.asm\n"), std::string::npos) << ReadFile("out.asm");
  EXPECT_EQ(fs::status(directory_ / "out.asm").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(OnlyFiles({"monitor.rom", "out.asm"}));
}

// A source over the limit is refused with the limit named, and -o - is
// standard output, not a file of that name.
TEST_F(VornExecutable, AssemblerNamesTheSizeLimitAndWritesDashToStandardOutput) {
  EXPECT_EQ(RunShell("truncate -s 65M big.asm && {vorn} asm -o big.bin big.asm 2>&1"), 1);
  EXPECT_TRUE(ConsoleHas("vorn: big.asm: larger than 64 MB (67108864 bytes), the most vorn reads")) << console_;
  WriteFile("nop.asm", std::vector<std::uint8_t>{'\t', '.', 'L', 'O', 'C', '\t', '0', '\n', '\t', 'N', 'O', 'P', '\n'});
  EXPECT_EQ(RunShell("{vorn} asm -o - nop.asm | od -An -tx1"), 0);
  EXPECT_TRUE(ConsoleHas(" 12\n")) << console_;
  EXPECT_FALSE(fs::exists(directory_ / "-"));
}

TEST_F(VornExecutable, ImageIsNeverTheOutput) {
  fs::create_symlink("monitor.rom", directory_ / "link.asm");
  fs::create_hard_link(directory_ / "monitor.rom", directory_ / "hard.asm");
  for (const char* output : {"monitor.rom", "link.asm", "hard.asm"}) {
    EXPECT_EQ(RunShell(std::string("{vorn} dis -o ") + output + " monitor.rom 2>&1"), 2) << output;
    EXPECT_EQ(console_, std::string("vorn: ") + output + ": is also the image\n");
    EXPECT_EQ(ReadFile("monitor.rom"), std::string(kImage.begin(), kImage.end()));
  }
  EXPECT_TRUE(fs::is_symlink(directory_ / "link.asm"));
}

TEST_F(VornExecutable, FailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  WriteFile("big.rom", std::vector<std::uint8_t>(60000, 0x12));
  WriteFile("out.asm", {'o', 'l', 'd'});
  // A file-size limit of 8 blocks stops the output on its way.
  EXPECT_EQ(RunShell("(ulimit -f 8 && exec {vorn} dis -m all -o out.asm big.rom) 2>&1"), 1);
  EXPECT_TRUE(ConsoleHas("vorn: out.asm: File too large\n")) << console_;
  EXPECT_EQ(ReadFile("out.asm"), "old");
  EXPECT_TRUE(OnlyFiles({"monitor.rom", "big.rom", "out.asm"}));
}

TEST_F(VornExecutable, DeviceOutputIsWrittenAsItIs) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(RunShell("{vorn} dis -o /dev/null monitor.rom"), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(RunShell("{vorn} dis -o /dev/full monitor.rom 2>&1"), 1);
  EXPECT_TRUE(ConsoleHas("vorn: /dev/full: No space left on device\n")) << console_;
  EXPECT_EQ(RunShell("{vorn} dis monitor.rom 2>&1 >/dev/full"), 1);
  EXPECT_TRUE(ConsoleHas("vorn: standard output: No space left on device\n")) << console_;
}

TEST_F(VornExecutable, ClosedPipeEndsQuietly) {
  WriteFile("big.rom", std::vector<std::uint8_t>(60000, 0x12));
  // The reader is gone before vorn writes: no message, the status of a
  // program ended by SIGPIPE, but reached by exit.
  EXPECT_EQ(RunShell("exec 3>&1; ( {vorn} dis -m all big.rom 2>&3; echo \"status $?\" >&3 ) | true"), 0);
  EXPECT_EQ(console_, "status 141\n");
  // As the reader stops after its first line.
  EXPECT_EQ(RunShell("exec 3>&1; ( {vorn} dis -m all big.rom 2>&3; echo \"status $?\" >&3 ) | head -1 >/dev/null"), 0);
  EXPECT_EQ(console_, "status 141\n");
}

}  // namespace
}  // namespace vorndis

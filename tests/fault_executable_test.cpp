// Real faults met by the real executable: a file-size limit and a full device
// while the output is written, standard input closed, an output directory
// that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "vorndis/run.h"

namespace vorndis {
namespace {

namespace fs = std::filesystem;

class RealFaults : public testing::ProgramRunner {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(directory_ / "locked", fs::perms::owner_all, ignored);
    ProgramRunner::TearDown();
  }

  void WriteImage(const std::string& name, std::size_t size) { WriteFile(name, std::vector<std::uint8_t>(size, 0x12)); }
};

TEST_F(RealFaults, FileSizeLimitWhileWritingTheOutput) {
  WriteImage("TEST.BIN", 100000);
  // A limit of 8 blocks (4 or 8 KB, by the shell) stops the output early on.
  EXPECT_EQ(RunShell("(ulimit -f 8 && exec {} 'TEST/C:0,Y' </dev/null)"), kIoFailureStatus);
  EXPECT_TRUE(ConsoleHas("\r\nError: cannot write TEST.ASM: File too large\r\n")) << console_;
  EXPECT_FALSE(ConsoleHas("Lines")) << "a success message after a failure";
  EXPECT_LE(fs::file_size(directory_ / "TEST.ASM"), 8U * 1024U);
}

TEST_F(RealFaults, FullDeviceAsTheOutput) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  WriteImage("TEST.BIN", 100000);
  fs::create_symlink("/dev/full", directory_ / "TEST.ASM");
  EXPECT_EQ(RunShell("{} 'TEST/C:0,N,N' </dev/null"), kIoFailureStatus);
  EXPECT_TRUE(ConsoleHas("\r\nError: cannot write TEST.ASM: No space left on device\r\n")) << console_;
  EXPECT_FALSE(ConsoleHas("Lines/Symbols")) << "a success message after a failure";
}

TEST_F(RealFaults, ClosedStandardInputFailsTheFirstQuestion) {
  // The image must not take the closed descriptor and be read as the answers.
  WriteImage("TEST.BIN", 100);
  EXPECT_EQ(RunShell("{} test <&-"), kIoFailureStatus);
  EXPECT_TRUE(ConsoleHas("Start address (decimal or 16'hexadecimal, 0=return): \r\nError: cannot read the console\r\n"))
      << console_;
  EXPECT_FALSE(ConsoleHas("Lines"));
}

TEST_F(RealFaults, ClosedStandardInputIsNotNeededWhenTheAnswersAreGiven) {
  WriteImage("TEST.BIN", 100);
  EXPECT_EQ(RunShell("{} 'test/C:0,Y' <&-"), 0);
  EXPECT_TRUE(ConsoleHas("Lines: 100\r\n")) << console_;
}

TEST_F(RealFaults, OutputDirectoryThatCannotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  WriteImage("TEST.BIN", 10);
  fs::create_directories(directory_ / "locked");
  fs::permissions(directory_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RunShell("{} 'test' 'locked\\out/o/C:0,Y' </dev/null"), 5);
  EXPECT_TRUE(ConsoleHas("\r\nFATAL: Error to create LOCKED\\OUT.ASM\r\n")) << console_;
}

}  // namespace
}  // namespace vorndis

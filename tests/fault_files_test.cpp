// Odd files and streams met by the real executable: an output that is the
// image under another name, a FIFO as the image, a console pipe closed by its
// reader, a last write that fails at the close, an endless answer line. The
// image's bytes must be the same after every run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_runner.h"
#include "vorndis/run.h"

namespace vorndis {
namespace {

namespace fs = std::filesystem;

// Tests call WriteImage first, run the program by RunShell or RunChild, and end with
// ExpectImageUntouched where an image was written.
class OddFiles : public testing::ProgramRunner {
 protected:
  // The name is remembered so that ExpectImageUntouched reads back the same file, also when a case
  // uses another name or a subdirectory.
  void WriteImage(const std::string& name) {
    image_ = name;
    WriteFile(name, kBytes);
  }
  // Compares the whole content: an image opened as the output and emptied would come back as an
  // empty string.
  void ExpectImageUntouched() { EXPECT_EQ(ReadFile(image_), std::string(kBytes.begin(), kBytes.end())) << image_; }

  // Starts the executable with an argument list instead of a shell command line, and reports the
  // ending signal and the peak memory besides the status. feed, if given, writes the child's
  // standard input.
  testing::ChildResult RunChild(const std::vector<std::string>& arguments, testing::ChildOutput output,
                                const std::function<void(int)>& feed = nullptr) {
    return testing::RunChild(directory_.string(), VORNDIS_EXECUTABLE, arguments, output,
                             (directory_ / "stderr.txt").string(), feed);
  }

  const std::vector<std::uint8_t> kBytes{0x86, 0x41, 0x39, 0x12, 0x12, 0x7E, 0x10, 0x00};
  std::string image_;
};

// Each way of naming the image as the output: the run ends with fatal 5 and
// the image keeps every byte.
TEST_F(OddFiles, OutputThatIsTheImageIsRefused) {
  // 26 times ".\" is 52 characters, and TEST.BIN adds 8: a name of 60, at which the expected
  // message shows no extension added. The output name then equals the image's. The 60 letters A
  // reach the same length without directories.
  std::string dots;
  for (int i = 0; i < 26; ++i) dots += ".\\";
  const std::string sixtyAs(60, 'A');
  struct Case {
    const char* name;
    std::string image;
    // Makes the link that leads from the output name to the image; null where the names alone
    // already coincide.
    std::function<void(const fs::path&)> prepare;
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {"symbolic link", "TEST.BIN", [](const fs::path& d) { fs::create_symlink("TEST.BIN", d / "TEST.ASM"); },
       "{} 'TEST/C:0,N,N'", "FATAL: Error to create TEST.ASM"},
      {"hard link", "TEST.BIN", [](const fs::path& d) { fs::create_hard_link(d / "TEST.BIN", d / "TEST.ASM"); },
       "{} 'TEST/C:0,N,N'", "FATAL: Error to create TEST.ASM"},
      {"name cut before its extension", "TEST.BIN", nullptr, "{} TEST '" + dots + "TEST.BIN/O' \"/C:16'D000,N,N\"",
       "FATAL: Error to create " + dots + "TEST.BIN"},
      {"image name of 60 characters", sixtyAs, nullptr, "{} " + sixtyAs + "/L/C:0,Y",
       "FATAL: Error to create " + sixtyAs},
      {"link in a directory found by case-insensitive matching", "sub/TEST.BIN",
       [](const fs::path& d) { fs::create_symlink("TEST.BIN", d / "sub" / "TEST.ASM"); }, "{} 'sub\\test/C:0,N,N'",
       "FATAL: Error to create SUB\\TEST.ASM"},
  };
  for (const Case& c : cases) {
    // The cases share one directory. A TEST.ASM left by the case before would make the creation of
    // the next link throw.
    for (const auto& entry : fs::directory_iterator(directory_)) fs::remove_all(entry.path());
    WriteImage(c.image);
    if (c.prepare) c.prepare(directory_);
    EXPECT_EQ(RunShell(c.command + " </dev/null"), 5) << c.name << "\n" << console_;
    EXPECT_TRUE(ConsoleHas("\r\n" + c.message + "\r\n")) << c.name << "\n" << console_;
    ExpectImageUntouched();
  }
}

TEST_F(OddFiles, OutputThatExistsIsStillReplaced) {
  WriteImage("TEST.BIN");
  // The old output is much longer than the new one, so overwriting it without emptying it first
  // would leave some x at the end.
  WriteFile("TEST.ASM", std::vector<std::uint8_t>(100000, 'x'));
  EXPECT_EQ(RunShell("{} 'TEST/C:0,Y' </dev/null"), 0) << console_;
  EXPECT_EQ(ReadFile("TEST.ASM").find('x'), std::string::npos) << "the old output was not emptied";
  ExpectImageUntouched();
}

TEST_F(OddFiles, FifoAsTheImageFailsAtOnce) {
  // Opening a FIFO for reading normally waits for a writer, and none comes here. If the program
  // waited, timeout would end it with status 124 instead of 4.
  ASSERT_EQ(::mkfifo((directory_ / "TEST.BIN").c_str(), 0644), 0);
  // The timeout only guards the test against a hang; the run ends at once.
  EXPECT_EQ(RunShell("timeout 10 {} \"TEST/C:16'D000,Y\" </dev/null"), 4) << console_;
  EXPECT_TRUE(ConsoleHas("FATAL: Cannot open TEST.BIN\r\n")) << console_;
}

TEST_F(OddFiles, ClosedConsolePipeIsAWriteFailure) {
  WriteImage("TEST.BIN");
  const testing::ChildResult result = RunChild({"TEST/C:0,Y"}, testing::ChildOutput::brokenPipe);
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. The
  // program has to survive it and see the failed write to give its own status.
  EXPECT_EQ(result.signal, 0) << "killed by a signal";
  EXPECT_EQ(result.status, kIoFailureStatus);
  EXPECT_EQ(ReadFile("stderr.txt"), "Error: cannot write the console\n");
  ExpectImageUntouched();
}

TEST_F(OddFiles, FatalErrorKeepsItsStatusWhenTheConsoleIsFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Writes to /dev/full fail for lack of space. The fatal code of the missing image must win over
  // the status for the console failure.
  EXPECT_EQ(RunShell("{} NOSUCH </dev/null >/dev/full 2>/dev/null"), 4);
}

TEST_F(OddFiles, LastWriteFailingAtTheCloseIsAFailedClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  WriteImage("TEST.BIN");
  // The text for eight bytes of image is small enough to wait in the buffer until the close. So
  // the symbol count is already on the console when the device refuses the data, and the report is
  // the short one for a failed close.
  fs::create_symlink("/dev/full", directory_ / "TEST.ASM");
  EXPECT_EQ(RunShell("{} 'TEST/C:0,N,N' </dev/null"), kIoFailureStatus);
  EXPECT_TRUE(ConsoleHas("Lines/Symbols: ")) << console_;
  EXPECT_TRUE(console_.ends_with("\r\nError: O\r\n")) << console_;
  EXPECT_FALSE(ConsoleHas("No space left")) << console_;
  ExpectImageUntouched();
}

TEST_F(OddFiles, EndlessAnswerLineTakesBoundedMemory) {
  WriteImage("TEST.BIN");
  // Kept whole, the line would take about 293000 KB, well over the 65536 KB allowed below. The
  // program therefore has to drop the excess while reading, and still end with status 0.
  constexpr std::size_t kLineLength = 300'000'000;
  const testing::ChildResult result = RunChild({"TEST"}, testing::ChildOutput::discarded, [](int fd) {
    testing::WriteRepeated(fd, '1', kLineLength);
    testing::WriteRepeated(fd, '\n', 1);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_LT(result.peakKilobytes, 64 * 1024) << "peak memory in KB";
  ExpectImageUntouched();
}

}  // namespace
}  // namespace vorndis

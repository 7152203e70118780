// Exit statuses and the closing of the files after failures.
#include <gtest/gtest.h>

#include "run_support.h"

namespace vorndis {
namespace {

// One run with one fault. inject changes the fresh file system and console before the run; it is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct FaultCase {
  const char* name;
  void (*inject)(MemoryFileSystem::Faults&, MemoryConsole&);
  std::vector<std::string> arguments;
  int status;
  std::string consoleTail;  // what the console ends with
};

TEST(Failures, ExitStatusesAndReports) {
  // clang-format off
  const FaultCase cases[] = {
      {"normal run", [](MemoryFileSystem::Faults&, MemoryConsole&) {}, {"TEST/C:0,N,N"}, 0, "Lines/Symbols: 2/1\r\n"},
      {"image cannot be reopened", [](MemoryFileSystem::Faults& f, MemoryConsole&) { f.failReopen = true; },
       {"TEST/C:0,N,N"}, 7, "1st pass\r\n\r\n\r\nFATAL: Cannot reset source\r\n"},
      {"image close fails", [](MemoryFileSystem::Faults& f, MemoryConsole&) { f.failImageClose = true; },
       {"TEST/C:0,Y"}, 3, "Lines: 2\r\nError: I\r\n"},
      {"output close fails", [](MemoryFileSystem::Faults& f, MemoryConsole&) { f.failOutputClose = true; },
       {"TEST/C:0,Y"}, 3, "Lines: 2\r\nError: O\r\n"},
      // The small output is written only by the close: its failure is a failed close.
      {"last write of the output fails", [](MemoryFileSystem::Faults& f, MemoryConsole&) { f.outputLimit = 10; },
       {"TEST/C:0,Y"}, 3, "Lines: 2\r\nError: O\r\n"},
  };
  // clang-format on
  for (const FaultCase& c : cases) {
    // New objects for every case keep a fault from leaking into the next one.
    MemoryConsole console;
    MemoryFileSystem files;
    files.AddImage("TEST.BIN", {0x12, 0x39});
    c.inject(files.faults(), console);
    EXPECT_EQ(vorndis::Run(c.arguments, console, files), c.status) << c.name;
    const std::string& text = console.Output();
    // A shorter console text would make the subtraction below wrap around and substr throw. ASSERT
    // leaves the whole test here, so the remaining cases are not run.
    ASSERT_GE(text.size(), c.consoleTail.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - c.consoleTail.size()), c.consoleTail) << c.name;
  }
}

TEST(Failures, FatalErrorInPassTwoKeepsTheLinesWrittenSoFar) {
  // Reopening fails between the passes: the output holds the header only.
  MemoryConsole console;
  MemoryFileSystem files;
  files.AddImage("TEST.BIN", {0x12});
  files.faults().failReopen = true;
  EXPECT_EQ(vorndis::Run({"TEST/C:0,N,N"}, console, files), 7);
  // The eight lines are the header, which is therefore written before the image is reopened and
  // still reaches the file when the run ends with fatal 7.
  EXPECT_EQ(testing::SplitLines(files.Output("TEST.ASM")).size(), 8U);
}

TEST(Failures, ConsoleThatCannotBeWrittenGivesStatusThree) {
  // A run without faults measures the console text. It must use the same arguments and image as
  // the loop below, since the limits are derived from its length: the last one, fullLength - 1,
  // lets everything through but the final character, so even a failure in the very last write has
  // to be noticed.
  const std::size_t fullLength =
      testing::RunInMemory({"TEST/C:0,N,N"}, std::vector<std::uint8_t>(300, 0x12)).console.size();
  for (const std::size_t limit : {std::size_t{0}, std::size_t{10}, fullLength / 2, fullLength - 1}) {
    MemoryConsole console;
    MemoryFileSystem files;
    files.AddImage("TEST.BIN", std::vector<std::uint8_t>(300, 0x12));
    console.FailWritesAfter(limit);
    EXPECT_EQ(vorndis::Run({"TEST/C:0,N,N"}, console, files), kIoFailureStatus) << limit;
    // The console is the broken stream: the report goes to the error stream.
    EXPECT_EQ(console.ErrorLines(), "Error: cannot write the console\n") << limit;
  }
}

// Two failures meet here: no image exists, which is fatal 4, and the console refuses the message.
// The first one decides the status, not kIoFailureStatus, and the message moves to the error
// stream.
TEST(Failures, FatalCodeStaysWhenItsMessageCannotBeShown) {
  MemoryConsole console;
  MemoryFileSystem files;
  console.FailWritesAfter(0);
  EXPECT_EQ(vorndis::Run({"NOSUCH/C:0,N,N"}, console, files), 4);
  EXPECT_EQ(console.ErrorLines(), "FATAL: Cannot open NOSUCH.BIN\n");
}

// 100000 NOP lines of six characters ("\tNOP\r\n") make about 600000, far past the limit of 70000,
// so the write fails while lines are still being produced. With the two-byte image above, the
// failure shows at the close instead, after the line count has been reported.
TEST(Failures, FailedWriteReportsNoSuccess) {
  MemoryConsole console;
  MemoryFileSystem files;
  files.AddImage("TEST.BIN", std::vector<std::uint8_t>(100000, 0x12));
  files.faults().outputLimit = 70000;
  EXPECT_EQ(vorndis::Run({"TEST/C:0,N,N"}, console, files), kIoFailureStatus);
  EXPECT_EQ(console.Output().find("Lines/Symbols"), std::string::npos);
  EXPECT_NE(console.Output().find("Error: cannot write TEST.ASM"), std::string::npos);
}

}  // namespace
}  // namespace vorndis

// Runs of the real executable on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_runner.h"
#include "run_support.h"

namespace vorndis {
namespace {

namespace fs = std::filesystem;

// Each test writes its image into directory_, runs the program there through the shell, then
// checks the exit status, the console text and the output file.
class Executable : public testing::ProgramRunner {
 protected:
  // Runs the program with the typed lines as its standard input.
  int RunProgram(const std::string& arguments, const std::string& typed = "") {
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before the shell opens it. Binary mode keeps a typed "\r\n" as it stands.
    std::ofstream(directory_ / "typed.txt", std::ios::binary) << typed;
    return RunShell("{} " + arguments + " < typed.txt");
  }
};

TEST_F(Executable, ListingOnRealFiles) {
  WriteFile("TEST.BIN", {0x86, 0x41, 0x39});
  // '\'' closes the shell quote, adds an apostrophe and opens it again: the program receives
  // TEST/L/C:16'1000,Y.
  EXPECT_EQ(RunProgram("'TEST/L/C:16'\\''1000,Y'"), 0);
  EXPECT_EQ(testing::BodyLines(ReadFile("TEST.LST")),
            (std::vector<std::string>{"1000\t8641\t\t\tMOVE\t#16'41,A", "1002\t39\t\t\tRET"}));
  EXPECT_NE(console_.find("Lines: 2\r\n"), std::string::npos);
}

TEST_F(Executable, ImageIsFoundRegardlessOfCase) {
  WriteFile("monitor.bin", {0x12});
  WriteFile("roms/Mon.Bin", {0x13});
  EXPECT_EQ(RunProgram("monitor/C:0,Y"), 0);
  EXPECT_NE(ReadFile("MONITOR.ASM").find("\tNOP\r\n"), std::string::npos);
  // The output lands in the existing directory roms, in its own case, while the file name itself
  // comes out in upper case.
  EXPECT_EQ(RunProgram("'roms\\mon/C:0,Y'"), 0);
  EXPECT_NE(ReadFile("roms/MON.ASM").find("\tWAIT\r\n"), std::string::npos);
}

TEST_F(Executable, TypedAnswersMayEndInCarriageReturnLineFeed) {
  WriteFile("TEST.BIN", {0x12});
  // Without /C the program asks. A carriage return left on "16'20" or "y" would make it part of
  // the answer.
  EXPECT_EQ(RunProgram("test", "16'20\r\ny\r\n"), 0);
  EXPECT_NE(ReadFile("TEST.ASM").find("\t.LOC\t16'20\r\n"), std::string::npos);
  EXPECT_NE(console_.find("Disassemble in one pass."), std::string::npos);
}

TEST_F(Executable, FatalErrorsGiveTheirCodeAsStatus) {
  EXPECT_EQ(RunProgram(""), 9);
  EXPECT_EQ(console_, "\r\nFATAL: Command line empty\r\n");
  EXPECT_EQ(RunProgram("missing"), 4);
  EXPECT_EQ(console_, "\r\nFATAL: Cannot open MISSING.BIN\r\n");
  // The image has to be found before the output is created, or a failed run would leave an empty
  // file behind.
  EXPECT_FALSE(fs::exists(directory_ / "MISSING.ASM"));
  fs::create_directories(directory_ / "DIR.BIN");
  EXPECT_EQ(RunProgram("dir/C:0,Y"), 4);  // a directory is no image
}

TEST_F(Executable, OutputThatCannotBeCreated) {
  WriteFile("TEST.BIN", {0x12});
  fs::create_directories(directory_ / "TEST.ASM");  // a directory stands where the output would go
  EXPECT_EQ(RunProgram("test/C:0,Y"), 5);
  EXPECT_NE(console_.find("FATAL: Error to create TEST.ASM\r\n"), std::string::npos);
  EXPECT_EQ(RunProgram("'test' 'nodir\\out/o/C:0,Y'"), 5);  // into a directory that does not exist
}

TEST_F(Executable, ClosedStandardOutputGivesStatusThree) {
  WriteFile("TEST.BIN", {0x12});
  // The shell closes descriptor 1 before the program starts, so console text has nowhere to go.
  EXPECT_EQ(RunProgram("test/C:0,Y >&-"), kIoFailureStatus);
}

}  // namespace
}  // namespace vorndis

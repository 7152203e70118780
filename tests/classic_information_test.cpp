// What vorndis adds for a newcomer: the usage text and the version for a
// command line of nothing else, and a warning on the error stream when the
// start address is typed in a notation it does not read.
#include <gtest/gtest.h>

#include "run_support.h"
#include "vorndis/version.h"

namespace vorndis {
namespace {

TEST(ClassicInformation, UsageAndVersionAloneOnTheCommandLine) {
  for (const char* word : {"--help", "-h"}) {
    const auto result = testing::RunInMemory({word}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.console.starts_with("Usage: vorndis NAME[/L]")) << result.console;
    EXPECT_NE(result.console.find("\"/C:16'1000,N,Y\"\r\n"), std::string::npos);
    EXPECT_NE(result.console.find("vorn --help"), std::string::npos);
    EXPECT_TRUE(result.outputs.empty());
  }
  const auto version = testing::RunInMemory({"--version"}, {});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console, "vorndis " + std::string(kVersion) + "\r\n" + std::string(kLicenseLine) + "\r\n");
  // With anything else beside it, the word is an image name as always.
  EXPECT_EQ(testing::RunInMemory({"--help", "/C:0,Y"}, {}).status, 4);
}

TEST(ClassicInformation, VersionMatchesTheBuild) { EXPECT_EQ(kVersion, VORNDIS_PROJECT_VERSION); }

TEST(ClassicInformation, StartAddressThatStopsConvertingIsWarnedAbout) {
  struct Case {
    const char* answer;
    std::string warning;  // empty: none
  };
  const Case cases[] = {
      {"E000",
       "vorndis: warning: the start address \"E000\" was read as 16'0; for a hexadecimal address write "
       "16'E000\n"},
      {"$E000",
       "vorndis: warning: the start address \"$E000\" was read as 16'0; for a hexadecimal address write "
       "16'E000\n"},
      {"0xE000",
       "vorndis: warning: the start address \"0XE000\" was read as 16'0; for a hexadecimal address "
       "write 16'E000\n"},
      {"12ab",
       "vorndis: warning: the start address \"12AB\" was read as 16'C; for a hexadecimal address write "
       "16'12AB\n"},
      {"4096x", "vorndis: warning: the start address \"4096X\" was read as 16'1000\n"},
      {"16'E000", ""},
      {"4096", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    MemoryFileSystem files;
    files.AddImage("TEST.BIN", {0x12});
    EXPECT_EQ(vorndis::Run({std::string("TEST/C:") + c.answer + ",Y"}, console, files), 0) << c.answer;
    EXPECT_EQ(console.ErrorLines(), c.warning) << c.answer;
  }
}

}  // namespace
}  // namespace vorndis

/*
 * Runs four bytes through one command, expects status 0 and prints both the console and TEST.ASM.
 */
#include <gtest/gtest.h>
#include "vorndis/memory_platform.h"
#include "vorndis/run.h"
TEST(Smoke, Runs) {
  vorndis::MemoryConsole console;
  vorndis::MemoryFileSystem files;
  files.AddImage("TEST.BIN", {0x86, 0x41, 0x20, 0xFE});
  EXPECT_EQ(vorndis::Run({"test/c:16'1000,Y"}, console, files), 0);
  std::cout << console.Output() << files.Output("TEST.ASM");
}

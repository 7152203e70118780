// The layout of output lines: the fields, and in a listing the address and
// byte columns (passes/output_line.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "passes/output_line.h"
#include "vorndis/memory_platform.h"
#include "vorndis/run_state.h"

namespace vorndis {
namespace {

// A line to build and its expected text without and with listing columns. The second and fourth
// fields are joined by a comma and the third by a tab; an empty field drops its separator too.
struct LineCase {
  LineFields fields;
  std::vector<std::uint8_t> bytes;
  std::uint16_t address;
  const char* plain;
  const char* listed;
};

// The tabs after the byte column shrink as it grows: three after 2 or 4 hex digits, two after 8,
// one after 16. With tab stops of eight, the text starts at column 32 in all these cases.
TEST(OutputLine, FieldsAndListingColumns) {
  const LineCase cases[] = {
      {{"MOVE", "", "#I_12", "A"}, {0x86, 0x12}, 0x1000, "\tMOVE\t#I_12,A", "1000\t8612\t\t\tMOVE\t#I_12,A"},
      {{"JUMP", "EQ", "R8^A_1034", ""},
       {0x27, 0x32},
       0x1000,
       "\tJUMP,EQ\tR8^A_1034",
       "1000\t2732\t\t\tJUMP,EQ\tR8^A_1034"},
      {{".8", "", "16'41\t; A", ""}, {0x41}, 0x2000, "\t.8\t16'41\t; A", "2000\t41\t\t\t.8\t16'41\t; A"},
      {{"RET", "", "", ""}, {0x39}, 0x00FF, "\tRET", "00FF\t39\t\t\tRET"},
      {{"JUMP", "NE", "", ""}, {0x05}, 0, "\tJUMP,NE", "0000\t05\t\t\tJUMP,NE"},
      {{"MOVE", "", "", "A"}, {0x10, 0xAE, 0x89, 0x12}, 0x1234, "\tMOVE,A", "1234\t10AE8912\t\tMOVE,A"},
      {{".8", "", "1", ""}, {1, 2, 3, 4, 5, 6, 7, 8}, 0xFFFF, "\t.8\t1", "FFFF\t0102030405060708\t.8\t1"},
  };
  for (const LineCase& c : cases) {
    MemoryConsole console;
    MemoryFileSystem files;
    RunState state(console, files);
    state.fields = c.fields;
    state.instructionAddress = c.address;
    state.byteCount = static_cast<int>(c.bytes.size());
    // The engine's byte array is filled from index 1 here.
    for (std::size_t i = 0; i < c.bytes.size(); ++i) state.instructionBytes[i + 1] = c.bytes[i];
    BuildOutputLine(state);
    EXPECT_EQ(state.lineBuffer, c.plain);
    // The second build reuses the state, so it must replace the text in lineBuffer, not append to
    // it.
    state.listing = true;
    BuildOutputLine(state);
    EXPECT_EQ(state.lineBuffer, c.listed);
  }
}

}  // namespace
}  // namespace vorndis

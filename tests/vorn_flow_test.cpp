// vorn dis in flow mode as a whole: the vectors as named .16 lines, jump
// tables as .16 lines of names, entries given with -e, and every name the
// output uses defined in it.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "image_generators.h"
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

std::string FlowOutput(const std::vector<std::uint8_t>& image, std::vector<std::string> options) {
  MemoryFrontEnd platform;
  platform.AddFile("rom.bin", image);
  std::vector<std::string> arguments{"dis"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("rom.bin");
  EXPECT_EQ(RunVorn(arguments, platform), 0) << platform.Err();
  return platform.Out();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An 8 KB ROM at E000: RESET at E000, an IRQ routine at E010, the other
// vectors at a lone RTI; a jump table at E100 used through JSR [A,X].
std::vector<std::uint8_t> RomWithVectors() {
  std::vector<std::uint8_t> rom(0x2000, 0xFF);
  const std::vector<std::uint8_t> reset{
      0x8E, 0xE1, 0x00,  // E000 LDX #E100
      0x86, 0x02,        // E003 LDA #2
      0xAD, 0x96,        // E005 JSR [A,X]
      0x20, 0xF7,        // E007 BRA E000
  };
  std::copy(reset.begin(), reset.end(), rom.begin());
  rom[0x10] = 0x3B;                                                  // E010 RTI
  const std::vector<std::uint8_t> routines{0x4F, 0x39, 0x5F, 0x39};  // E020 CLRA RTS, E022 CLRB RTS
  std::copy(routines.begin(), routines.end(), rom.begin() + 0x20);
  const std::vector<std::uint8_t> table{0xE0, 0x20, 0xE0, 0x22};  // E100
  std::copy(table.begin(), table.end(), rom.begin() + 0x100);
  for (int vector = 0; vector < 7; ++vector) {
    const std::size_t at = 0x1FF2 + 2 * static_cast<std::size_t>(vector);
    const bool reset = vector == 6;
    rom[at] = 0xE0;
    rom[at + 1] = reset ? 0x00 : 0x10;
  }
  return rom;
}

TEST(VornFlow, VectorsAndJumpTables) {
  const std::string out = FlowOutput(RomWithVectors(), {"-a", "0xE000"});
  EXPECT_TRUE(Has(out, "A_E000:\n\tMOVE\t#I16^A_E100,IX\n")) << out;
  EXPECT_TRUE(Has(out, "A_E010:\n\tRETI\n")) << out;
  EXPECT_TRUE(Has(out, "\t.16\tA_E020,A_E022\n")) << out;
  EXPECT_TRUE(Has(out, "A_E020:\n\tCLR\tA\n\tRET\nA_E022:\n\tCLR\tB\n\tRET\n")) << out;
  EXPECT_TRUE(Has(out, "\t.16\tA_E010 ; SWI3\n")) << out;
  EXPECT_TRUE(Has(out, "\t.16\tA_E010 ; NMI\n\t.16\tA_E000 ; RESET\n")) << out;
  EXPECT_FALSE(Has(out, "\t.8\t16'E0,16'10")) << "the vectors are words";
}

TEST(VornFlow, EntriesGivenOnTheCommandLine) {
  // Without an entry only the first byte is followed; -e adds code at 1010.
  std::vector<std::uint8_t> image(0x20, 0x01);
  image[0] = 0x39;                                             // RTS
  image[0x10] = 0x86, image[0x11] = 0x41, image[0x12] = 0x39;  // LDA #$41; RTS
  const std::string plain = FlowOutput(image, {"-a", "0x1000"});
  EXPECT_FALSE(Has(plain, "MOVE\t#I_41,A")) << plain;
  const std::string entered = FlowOutput(image, {"-a", "0x1000", "-e", "0x1010"});
  EXPECT_TRUE(Has(entered, "A_1010:\n\tMOVE\t#16'41,A\t; A\n\tRET\n")) << entered;
  const std::string twice = FlowOutput(image, {"-a", "0x1000", "-e", "0x1010", "-e", "$1000"});
  EXPECT_TRUE(Has(twice, "A_1000:\n\tRET\n")) << twice;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The generated names (A_, V_, I_, O_ and hexadecimal digits) in a line.
std::vector<std::string> GeneratedNames(const std::string& line) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (std::string_view("AVIO").find(line[i]) == std::string_view::npos || line[i + 1] != '_') continue;
    if (i > 0 && IsNameCharacter(line[i - 1])) continue;
    std::size_t end = i + 2;
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])) != 0) ++end;
    if (end == i + 2 || (end < line.size() && IsNameCharacter(line[end]))) continue;
    names.push_back(line.substr(i, end - i));
    i = end;
  }
  return names;
}

// Every generated name an operand or a .16 line uses is defined: by a label
// line or a line of the definitions section.
void ExpectEveryNameDefined(const std::string& out, const std::string& what) {
  std::set<std::string> defined;
  std::set<std::string> used;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    const std::vector<std::string> names = GeneratedNames(line);
    const bool definition = !names.empty() && line.starts_with(names.front()) &&
                            (line[names.front().size()] == ':' || line[names.front().size()] == '\t');
    if (definition) {
      defined.insert(names.front());
    } else {
      used.insert(names.begin(), names.end());
    }
  }
  for (const std::string& name : used) EXPECT_TRUE(defined.count(name) == 1) << name << " undefined in " << what;
}

TEST(VornFlow, EveryNameIsDefined) {
  ExpectEveryNameDefined(FlowOutput(RomWithVectors(), {"-a", "0xE000"}), "the ROM with vectors");
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    const std::string what = "plausible image " + std::to_string(seed);
    ExpectEveryNameDefined(FlowOutput(testing::PlausibleImage(seed, 3000, 0xC000), {"-a", "0xC000"}), what);
    ExpectEveryNameDefined(FlowOutput(testing::RandomImage(seed, 3000), {"-a", "0x4000"}), "random " + what);
  }
}

}  // namespace
}  // namespace vorndis

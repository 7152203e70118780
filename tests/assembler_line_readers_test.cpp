// The assembler's two line readers side by side: for every line of the
// texts vorndis writes (every mode, plain and listing), of the fuzz corpus
// and of mutated copies of them, the short reading either declines the line
// or takes it apart exactly as the general reading does, operands included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "assembler/operands.h"
#include "assembler/short_line.h"
#include "assembler/source_line.h"
#include "assembler/text_scan.h"
#include "assembler_support.h"
#include "image_generators.h"

namespace vorndis {
namespace {

using assembler::InstructionLine;
using assembler::Operand;
using assembler::SourceLine;
using assembler::StatementText;
using assembler::SymbolValues;

constexpr int kBase = 10;

// One line with its LF, and room after it as the assembler keeps it.
std::string Padded(std::string line) {
  line.push_back('\n');
  line.append(assembler::kReadAhead, '\0');
  return line;
}

// An operand as text, its name by its characters: the two readings enter
// names in tables of their own.
std::string Described(const Operand& op, const SymbolValues& names) {
  std::string text = std::to_string(static_cast<int>(op.kind)) + " " + std::to_string(static_cast<int>(op.reg)) + " " +
                     std::to_string(op.registers) + " " + std::to_string(op.postByte) + " " +
                     std::to_string(static_cast<int>(op.offset)) + " " + std::to_string(op.negative) +
                     std::to_string(op.wide) + std::to_string(op.addressOf) + std::to_string(op.undefinedForm) +
                     std::to_string(op.distance) + std::to_string(op.targetComment) + " ";
  return text + (op.term.IsName() ? std::string(names.Name(op.term.symbol)) : std::to_string(op.term.number));
}

std::string Described(const StatementText& statement) {
  return std::string(statement.mnemonic) + "|" + std::string(statement.condition) + "|" +
         std::string(statement.operands) + "|" + std::string(statement.comment);
}

std::string Described(const SourceLine& line) {
  return std::to_string(line.hasColumns) + " " + std::to_string(line.address) + " " + std::string(line.byteColumn) +
         "|" + std::string(line.label) + "|" + std::string(line.definedName) + "|" + Described(line.statement);
}

// The operands as the assembler reads those of a line the short reading
// did not take.
std::string GeneralOperands(std::string_view operands, SymbolValues& names) {
  Operand first;
  Operand second;
  const std::size_t comma = assembler::FindShort(operands, ',');
  assembler::ParseOperand(operands.substr(0, comma), kBase, names, first);
  if (comma != std::string_view::npos) assembler::ParseOperand(operands.substr(comma + 1), kBase, names, second);
  return Described(first, names) + " / " + Described(second, names);
}

// "" when the readings agree on the line (or the short one declines it),
// else what differs; `taken` counts the short readings that took it.
std::string Disagreement(const std::string& text, std::size_t& taken) {
  const std::string padded = Padded(text);
  SymbolValues shortNames;
  std::vector<InstructionLine> instructions;
  const assembler::OperandReading reading{kBase, shortNames, instructions};
  SourceLine general;
  const char* generalEnd = padded.data();
  std::string generalOperands;
  bool generalFails = false;
  SymbolValues generalNames;
  try {
    assembler::SplitGeneralLine(generalEnd, general);
  } catch (const assembler::LineFault&) {
    generalFails = true;
  }
  const auto compare = [&](const std::string& shortLine, const char* shortEnd,
                           const StatementText& statement) -> std::string {
    if (generalFails) return "the general reading fails, the short one takes it";
    if (shortEnd != generalEnd) return "they end at different places";
    if (shortLine != Described(general)) return "short " + shortLine + ", general " + Described(general);
    if (!statement.operandsRead) return "";
    std::string operands;
    try {
      operands = GeneralOperands(general.statement.operands, generalNames);
    } catch (const assembler::LineFault& fault) {
      return "the general operands fail: " + fault.message;
    }
    const std::string shortOperands =
        Described(instructions.back().first, shortNames) + " / " + Described(instructions.back().second, shortNames);
    return operands == shortOperands ? "" : "operands: short " + shortOperands + ", general " + operands;
  };
  // The reading of a line of TAB and an instruction alone.
  const char* cursor = padded.data();
  StatementText statement;
  if (assembler::MayBeShortInstruction(cursor) && assembler::SplitShortInstruction(cursor, statement, reading)) {
    ++taken;
    SourceLine asLine;
    asLine.statement = statement;
    const std::string result = compare(Described(asLine), cursor, statement);
    if (!result.empty()) return "statement: " + result;
  }
  // The reading of the short shapes.
  instructions.clear();
  cursor = padded.data();
  SourceLine line;
  if (!assembler::SplitShortLine(cursor, line, reading)) return "";
  ++taken;
  return compare(Described(line), cursor, line.statement);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(VORNDIS_SOURCE_DIR "/fuzz/corpus/assembler")) {
    std::ifstream file(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const std::vector<std::uint8_t> images[] = {testing::RandomImage(seed, 700),
                                                testing::PlausibleImage(seed, 700, 0x8000)};
    for (const std::vector<std::uint8_t>& image : images) {
      for (const testing::Mode mode : testing::kModes) {
        for (const bool listing : {false, true}) texts.push_back(testing::Disassemble(image, 0x8000, mode, listing));
      }
    }
  }
  return texts;
}

// A line with a few of its characters replaced by ones that often matter
// to a reading: field separators, signs, quotes, digits, letters.
std::string Mutated(const std::string& line, std::mt19937& random) {
  static constexpr char kCharacters[] = "\t ;,:=\"'+-^{}[]#.?_0159AFZaz\r";
  std::string mutated = line;
  if (mutated.empty()) return mutated;
  for (unsigned count = 1 + random() % 3; count > 0; --count) {
    mutated[random() % mutated.size()] = kCharacters[random() % (sizeof kCharacters - 1)];
  }
  return mutated;
}

TEST(AssemblerLineReaders, TheShortReadingDeclinesOrAgreesWithTheGeneralOne) {
  std::mt19937 random(21);
  std::size_t lines = 0;
  std::size_t taken = 0;
  for (const std::string& text : Texts()) {
    for (const std::string& line : Lines(text)) {
      for (const std::string& variant : {line, Mutated(line, random), Mutated(line, random)}) {
        ++lines;
        const std::string disagreement = Disagreement(variant, taken);
        ASSERT_EQ(disagreement, "") << "line \"" << variant << "\"";
      }
    }
  }
  EXPECT_GT(lines, 10000U);
  EXPECT_GT(taken, lines / 4) << "the short readings compared";
}

}  // namespace
}  // namespace vorndis

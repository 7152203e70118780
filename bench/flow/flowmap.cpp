// Prints the flow analysis of an image as a byte map (bench/flow/README.md):
//   flowmap [--model FILE] [--without RULE]... IMAGE BASE [ENTRY...]     (addresses in hexadecimal)
// RULE: a name of the table in SwitchOff (inline-strings, evidence-tables,
// argument-votes, scored-stretches, ...), to measure what each rule brings.
// FILE: a code model from learn_code_model.py --model-out instead of the learned one.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/code_model.h"
#include "flow/flow_map.h"

namespace {

// An instruction shows as one capital followed by small letters, so three bytes of code print as
// "Ccc" and the boundary between neighbouring instructions stays visible.
char ClassChar(vorndis::ByteClass kind) {
  switch (kind) {
    case vorndis::ByteClass::kInstructionStart: return 'C';
    case vorndis::ByteClass::kInstructionByte: return 'c';
    case vorndis::ByteClass::kWords: return 'W';
    case vorndis::ByteClass::kString: return 'S';
    case vorndis::ByteClass::kFill: return 'F';
    // No default label here, so a compiler that checks switches over enums can point out a class
    // added later; until then it would print as 'D'.
    case vorndis::ByteClass::kData: break;
  }
  return 'D';
}

// Clears the one flag whose table name equals the given name exactly and leaves the others as they
// were. False means no row matched, which main turns into exit status 2.
bool SwitchOff(vorndis::FlowRules& rules, const std::string& name) {
  // Each row pairs a command line name with a pointer to a bool member, so one loop serves them
  // all. A rule without a row here cannot be switched off by --without.
  const std::pair<const char*, bool vorndis::FlowRules::*> switches[] = {
      {"inline-strings", &vorndis::FlowRules::inlineStrings},
      {"trap-arguments", &vorndis::FlowRules::trapArguments},
      {"dispatch-tables", &vorndis::FlowRules::dispatchTables},
      {"code-addresses", &vorndis::FlowRules::codeAddresses},
      {"data-pointers", &vorndis::FlowRules::dataPointers},
      {"code-behind-code", &vorndis::FlowRules::codeBehindCode},
      {"data-reads", &vorndis::FlowRules::dataReads},
      {"installed-handlers", &vorndis::FlowRules::installedHandlers},
      {"record-tables", &vorndis::FlowRules::recordTables},
      {"scored-stretches", &vorndis::FlowRules::scoredStretches},
      {"trusted-entries", &vorndis::FlowRules::trustedEntries},
      {"argument-votes", &vorndis::FlowRules::argumentVotes},
      {"evidence-tables", &vorndis::FlowRules::evidenceTables},
      {"jump-blocks", &vorndis::FlowRules::jumpBlocks},
      {"text-is-no-table", &vorndis::FlowRules::textIsNoTable},
      {"routine-places", &vorndis::FlowRules::routinePlaces},
      {"table-boundaries", &vorndis::FlowRules::tableBoundaries},
      {"skip-bytes", &vorndis::FlowRules::skipBytes},
      {"keyword-records", &vorndis::FlowRules::keywordRecords},
      {"fill-is-data", &vorndis::FlowRules::fillIsData},
      {"data-before-routines", &vorndis::FlowRules::dataBeforeRoutine},
      {"tests-need-flags", &vorndis::FlowRules::testsNeedFlags},
  };
  for (const auto& [text, rule] : switches) {
    if (name == text) {
      rules.*rule = false;
      return true;
    }
  }
  return false;
}

// A code model as learn_code_model.py --model-out writes it: the kind scores, then the pair scores.
struct ModelFile {
  // Owns the scores that the spans in model look into. After Read it must not grow, and a copy of
  // this struct would still view the vector of the source.
  std::vector<std::int16_t> numbers;
  vorndis::CodeModel model;
  bool Read(const char* path) {
    std::ifstream file(path);
    int value = 0;
    while (file >> value) numbers.push_back(static_cast<std::int16_t>(value));
    constexpr std::size_t kKinds = vorndis::kInstructionKinds;
    constexpr std::size_t kPairs = std::size_t{vorndis::kOperationGroups} * vorndis::kOperationGroups;
    // Reading stops at the end or at the first text that is no integer. A file that did not open
    // yields no numbers, so this exact count catches that case as well as a short or overlong
    // file.
    if (numbers.size() != kKinds + kPairs) return false;
    model.kinds = std::span<const std::int16_t>(numbers).first(kKinds);
    model.pairs = std::span<const std::int16_t>(numbers).subspan(kKinds);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  vorndis::FlowRules rules;
  int first = 1;
  // Declared at this level because rules keeps a pointer into it, which must stay valid until
  // AnalyzeFlow has run.
  ModelFile model;
  if (first + 1 < argc && std::string(argv[first]) == "--model") {
    if (!model.Read(argv[first + 1])) {
      std::cerr << "flowmap: cannot read the model " << argv[first + 1] << "\n";
      return 2;
    }
    rules.codeModel = &model.model;
    first += 2;
  }
  // --model is looked for only before this loop, so it has to come first.
  while (first + 1 < argc && std::string(argv[first]) == "--without") {
    if (!SwitchOff(rules, argv[first + 1])) {
      std::cerr << "flowmap: no rule " << argv[first + 1] << "\n";
      return 2;
    }
    first += 2;
  }
  // Drops the options so that IMAGE is argv[1]. With "--without data-reads a.bin 8000", first is
  // 3, both shift by 2 and argc falls from 5 to 3.
  argv += first - 1;
  argc -= first - 1;
  if (argc < 3) {
    std::cerr << "usage: flowmap [--without RULE]... IMAGE BASE [ENTRY...]\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "flowmap: cannot open " << argv[1] << "\n";
    return 2;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  vorndis::FlowInput input;
  input.rules = rules;
  input.image = image;
  input.base = static_cast<std::uint16_t>(std::stoul(argv[2], nullptr, 16));
  for (int k = 3; k < argc; ++k) input.entries.push_back(static_cast<std::uint16_t>(std::stoul(argv[k], nullptr, 16)));
  const vorndis::FlowMap map = vorndis::AnalyzeFlow(input);
  std::string text = "# byte map base=";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", input.base);
  text += digits;
  text += " size=" + std::to_string(image.size()) + "\n";
  for (std::size_t k = 0; k < map.classes.size(); ++k) {
    text += ClassChar(map.classes[k]);
    // Rows hold 64 letters. The second test ends a shorter last row: 130 classes break after k =
    // 63, 127 and 129, while 128 classes get no empty row.
    if (k % 64 == 63 || k + 1 == map.classes.size()) text += '\n';
  }
  std::cout << text;
  return 0;
}

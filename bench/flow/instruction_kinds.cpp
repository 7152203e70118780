// Prints, for every byte of an image, the instruction that starts there as
// the code model sees it (bench/flow/learn_code_model.py reads it):
//   instruction_kinds IMAGE BASE            (BASE in hexadecimal)
// One line per byte: the kind (-1 when the instruction is undefined), the
// length, and 1 when a path ends there (a jump or a return), else 0.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/code_model.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: instruction_kinds IMAGE BASE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "instruction_kinds: cannot open " << argv[1] << "\n";
    return 2;
  }
  const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto base = static_cast<std::uint16_t>(std::stoul(argv[2], nullptr, 16));
  std::string text;
  for (std::size_t offset = 0; offset < image.size(); ++offset) {
    const vorndis::InstructionInfo info = vorndis::DecodeInstructionInfo(image, base, offset);
    const int kind = info.defined ? vorndis::InstructionKind(info) : -1;
    const bool ends = info.flow == vorndis::FlowKind::kJump || info.flow == vorndis::FlowKind::kReturn;
    text += std::to_string(kind) + ' ' + std::to_string(info.length) + (ends ? " 1\n" : " 0\n");
  }
  std::cout << text;
  return 0;
}

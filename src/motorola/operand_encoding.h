// The bytes of one Motorola instruction line: the mode its operand field
// chooses (the shortest form, as the common assemblers take it, unless a
// forcing mark < << > says otherwise), and its encoding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "motorola/expression.h"
#include "motorola/mnemonic_table.h"

namespace vorndis::motorola {

// What an instruction's values are read against: the names, the counter of
// its first byte, the direct page, and whether a name still unknown may be
// taken as the longest form (every pass but the last).
struct EncodingContext {
  const NameTable& names;
  std::uint32_t counter = 0;
  int directPage = 0;
  bool final = false;
  std::string_view firstUnknown;  // set by the encoder: a name met undefined
  bool sizeByValue = false;       // set by the encoder: the length was chosen by a value
};

// The bytes of one instruction, at most five, kept without an allocation.
struct InstructionBytes {
  std::array<std::uint8_t, 8> bytes{};
  std::size_t count = 0;
  void push_back(std::uint8_t value) { bytes[count++] = value; }
  std::size_t size() const { return count; }
  std::span<const std::uint8_t> view() const { return {bytes.data(), count}; }
};

// The bytes of `row` with the operand field `operand` (trimmed, no comment).
InstructionBytes EncodeInstruction(const MnemonicRow& row, std::string_view operand, EncodingContext& context);

}  // namespace vorndis::motorola

// How a routine reads the inline arguments behind its call: it takes its
// return address off the stack into an index register and loads through it
// with auto-increment, a byte (`LDA ,X+`) or a word (`LDD ,X++`) at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "flow/instruction_info.h"

namespace vorndis {

// The index register (X, Y, U) that takes the return address off the stack:
// a pull without PC (the stack bits of X, Y and, from S, U), or an LDX, LDY,
// LDU from ,S or ,S++; kNone for any other instruction.
CpuRegister PulledReturnRegister(const InstructionInfo& info);

// The sizes (1 or 2 bytes) of the routine's first reads through its return
// address, in the order it makes them; `count` is 0 when it reads none.
struct ArgumentReads {
  static constexpr std::size_t kMost = 8;
  std::array<std::uint8_t, kMost> sizes{};
  std::size_t count = 0;
};
ArgumentReads ReadsBehindReturn(std::span<const std::uint8_t> image, std::uint16_t base, std::uint16_t routine);
// The same of a software-interrupt handler that loads the stacked program
// counter (`LDX 10,S`) and reads through it.
ArgumentReads ReadsBehindTrap(std::span<const std::uint8_t> image, std::uint16_t base, std::uint16_t handler);

}  // namespace vorndis

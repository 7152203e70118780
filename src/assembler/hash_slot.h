// The slots of the assembler's hash tables (the names, the mnemonics, the
// forms chosen): the key multiplied by 2^64 divided by the golden ratio,
// the slot in the top bits of the product, which every bit of the key
// reaches (a product's low bits depend on the key's low bits only).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorndis::assembler {

inline constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ULL;

constexpr std::uint64_t MixedKey(std::uint64_t key) { return key * kHashMultiplier; }

// The slot of a mixed key in a table of 2^bits slots (bits 1 to 63).
constexpr std::size_t SlotOfMixed(std::uint64_t mixed, unsigned bits) {
  return static_cast<std::size_t>(mixed >> (64 - bits));
}

constexpr std::size_t HashSlot(std::uint64_t key, unsigned bits) { return SlotOfMixed(MixedKey(key), bits); }

}  // namespace vorndis::assembler

// Growing the symbol indexes: rare, so kept out of the recording's path.
#include "vorndis/symbol_index.h"

#include <bit>

namespace vorndis {

// Both indexes hold pool positions plus one, so 0 can mark an empty slot. Growing doubles the
// array, from 4096 at first, and places each entry afresh, since its home slot depends on the
// array's size.
void ListIndex::Grow(const SymbolPool& pool) {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 4096 : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint32_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = Home(pool[slot - 1].value, mask);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void AddressEntryIndex::Grow(const Pool& pool) {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 4096 : old.size() * 2, 0);
  // 4096 slots are 2^12, giving a shift of 52.
  homeShift_ = 64 - std::countr_zero(slots_.size());
  for (const std::uint32_t slot : old) {
    if (slot != 0) Place(AddressKey(pool[slot - 1]), slot);
  }
}

}  // namespace vorndis

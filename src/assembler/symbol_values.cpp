/*
 * Builds and grows the hash table of names and words the faults of their definitions. Entries keep
 * their place in the order of entry, so a symbol number stays valid for good; growing rebuilds
 * only the slots that point to them. The entries view the text, which must outlive the table.
 */
#include "assembler/symbol_values.h"

#include <algorithm>
#include <bit>

namespace vorndis::assembler {
namespace {

constexpr std::size_t kSmallestTable = 1024;

}  // namespace

// The slot count is a power of two, as the mask and the shift require: 3000 expected names give
// 4096 slots and a shift of 20.
SymbolValues::SymbolValues(std::size_t expectedNames)
    : slots_(std::bit_ceil(std::max(kSmallestTable, expectedNames))),
      mask_(slots_.size() - 1),
      slotShift_(32 - std::countr_zero(slots_.size())) {
  entries_.reserve(expectedNames);
}

std::uint32_t SymbolValues::Enter(std::string_view name) { return Enter(name, KeyOfName(name)); }

std::uint32_t SymbolValues::Add(std::string_view name, NameKey key, std::size_t slot) {
  const auto symbol = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{name.data(), key.head, key.hash, static_cast<std::uint32_t>(name.size()), 0, 0, false});
  slots_[slot] = symbol + 1;
  // Free slots must remain, since a search for a new name ends at one.
  if (2 * entries_.size() > slots_.size()) Grow();
  return symbol;
}

void SymbolValues::Grow() {
  slots_.assign(slots_.size() * 2, 0);
  mask_ = slots_.size() - 1;
  slotShift_ = 32 - std::countr_zero(slots_.size());
  // The names are already distinct, so a free slot is sought without comparing them.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = entries_[i].hash >> slotShift_;  // as SlotOf
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

void SymbolValues::FailRedefined(const Entry& entry, std::uint16_t value) {
  Fail(std::string(entry.Name()) + " defined twice with different values: " + NumberText(value) + " here, " +
       NumberText(entry.value) + " on line " + std::to_string(entry.lineNumber));
}

void SymbolValues::FailUndefined(const Term& term) const { Fail("undefined name " + std::string(Name(term.symbol))); }

}  // namespace vorndis::assembler

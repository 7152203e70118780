#include "assembler/symbol_values.h"

namespace vorndis::assembler {
namespace {

constexpr std::size_t kInitialSlots = 1024;

std::size_t HashName(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

SymbolValues::SymbolValues() : slots_(kInitialSlots) {}

const SymbolValues::Entry* SymbolValues::Find(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = HashName(name) & mask;; slot = (slot + 1) & mask) {
    const Entry& entry = slots_[slot];
    if (entry.name.empty()) return nullptr;
    if (entry.name == name) return &entry;
  }
}

void SymbolValues::Grow() {
  std::vector<Entry> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.name.empty()) continue;
    std::size_t slot = HashName(entry.name) & mask;
    while (!slots_[slot].name.empty()) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

void SymbolValues::Define(std::string_view name, std::uint16_t value, std::uint32_t lineNumber) {
  if (const Entry* known = Find(name)) {
    if (known->value == value) return;
    Fail(std::string(name) + " defined twice with different values: " + NumberText(value) + " here, " +
         NumberText(known->value) + " on line " + std::to_string(known->lineNumber));
  }
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = HashName(name) & mask;
  while (!slots_[slot].name.empty()) slot = (slot + 1) & mask;
  slots_[slot] = Entry{name, value, lineNumber};
  ++used_;
}

std::int32_t SymbolValues::Value(const Term& term) const {
  if (!term.IsName()) return term.number;
  const Entry* entry = Find(term.name);
  if (entry == nullptr) Fail("undefined name " + std::string(term.name));
  return entry->value;
}

}  // namespace vorndis::assembler

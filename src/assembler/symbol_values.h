// The names of a text and their values: labels and definitions. A name is
// entered once, when it is first read, and its terms then carry the entry's
// number, so that pass 2 finds values without looking names up again. The
// table hashes views into the text: defining and finding a name allocates
// nothing beyond the table itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

// The hash of a name, made a character at a time as the name is read.
class NameHash {
 public:
  void Add(char c) { hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 16777619U; }
  std::uint32_t Value() const { return hash_ ^ (hash_ >> 15); }

 private:
  std::uint32_t hash_ = 2166136261U;
};

class SymbolValues {
 public:
  // `expectedNames`, a generous guess (the table grows when half of it is
  // taken), sizes the table so that it seldom has to grow.
  explicit SymbolValues(std::size_t expectedNames = 0);

  // The entry of `name`, made (undefined) when the name is new.
  std::uint32_t Enter(std::string_view name);
  // The same when the name's hash is known.
  std::uint32_t Enter(std::string_view name, std::uint32_t hash);
  // Defines the entry; a second definition must give the same value.
  void Define(std::uint32_t symbol, std::uint16_t value, std::uint32_t lineNumber);
  bool IsDefined(std::uint32_t symbol) const { return entries_[symbol].defined; }
  bool IsKnown(const Term& term) const { return !term.IsName() || IsDefined(term.symbol); }
  // The value of a name (a fault when nothing defines it) or of a number.
  std::int32_t Value(const Term& term) const {
    if (!term.IsName()) return term.number;
    const Entry& entry = entries_[term.symbol];
    if (!entry.defined) FailUndefined(term);
    return entry.value;
  }

 private:
  struct Entry {
    std::string_view name;
    std::uint32_t hash = 0;
    std::uint32_t lineNumber = 0;
    std::uint16_t value = 0;
    bool defined = false;
  };
  void Grow();
  [[noreturn]] static void FailUndefined(const Term& term);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // 1 + the entry's number; 0 for a free slot
};

}  // namespace vorndis::assembler

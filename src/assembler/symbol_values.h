// The names of a text and their values: labels and definitions, found by
// an open-addressing table over views into the text, so that defining and
// looking up a name allocates nothing beyond the table itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/text_scan.h"

namespace vorndis::assembler {

class SymbolValues {
 public:
  SymbolValues();

  // Defines `name`; a second definition must give the same value.
  void Define(std::string_view name, std::uint16_t value, std::uint32_t lineNumber);
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The value of a name (a fault when nothing defines it) or of a number.
  std::int32_t Value(const Term& term) const;

 private:
  struct Entry {
    std::string_view name;  // empty: a free slot
    std::uint16_t value = 0;
    std::uint32_t lineNumber = 0;
  };
  const Entry* Find(std::string_view name) const;
  void Grow();

  std::vector<Entry> slots_;
  std::size_t used_ = 0;
};

}  // namespace vorndis::assembler

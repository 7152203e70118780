// The directives: which word names which, and the bytes of the data lines.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/symbol_values.h"

namespace vorndis::assembler {

enum class Directive : std::uint8_t {
  unknown,
  title,      // .TITLE name: nothing to do
  processor,  // .PROC M6809
  base,       // .BASE 10'10: the base of numbers without one
  location,   // .LOC address
  bytes,      // .8 items: bytes, numbers, names or quoted characters
  words,      // .16 items: words, high byte first
  fill,       // .FILL.8 count,byte
  text,       // .ASCII "text<16'D>"
  reserve8,   // .BLK.8 count: bytes reserved, none placed
  reserve16,  // .BLK.16 count: words reserved
  end,        // .END: the rest of the text is not read
};

Directive FindDirective(std::string_view word);

bool PlacesBytes(Directive directive);

// The values of terms; in pass 1 a name not yet defined gives 0 and is noted.
class TermValues {
 public:
  TermValues(SymbolValues& values, bool final) : values_(values), final_(final) {}
  std::int32_t operator()(const Term& term) {
    if (!final_ && !values_.IsKnown(term)) {
      missing_ = true;
      return 0;
    }
    return values_.Value(term);
  }
  bool missing() const { return missing_; }
  SymbolValues& symbols() { return values_; }

 private:
  SymbolValues& values_;
  bool final_;
  bool missing_ = false;
};

// The bytes of a data line (.8, .16, .FILL.8, .ASCII), replacing `out`.
void DataBytes(Directive directive, std::string_view operands, int defaultBase, TermValues& values,
               std::vector<std::uint8_t>& out);

// "16'" and one to eight hexadecimal digits, the way the counts and
// addresses of directives are written, read without a Scanner.
inline bool ReadHexNumber(std::string_view operands, std::int32_t& value) {
  constexpr std::size_t kPrefix = 3;
  constexpr std::size_t kMaxDigits = 8;
  if (operands.size() <= kPrefix || operands.size() > kPrefix + kMaxDigits || operands[0] != '1' ||
      operands[1] != '6' || operands[2] != '\'') {
    return false;
  }
  std::uint32_t number = 0;
  for (std::size_t i = kPrefix; i < operands.size(); ++i) {
    const int digit = DigitValue(operands[i]);
    if (digit >= 16) return false;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  value = static_cast<std::int32_t>(number);
  return true;
}

// One to eight decimal digits, a number in the default base (of 10 to 16,
// so that every digit belongs to it and eight never overflow).
inline bool ReadPlainNumber(std::string_view operands, int defaultBase, std::int32_t& value) {
  constexpr std::size_t kMaxDigits = 8;
  if (operands.empty() || operands.size() > kMaxDigits || defaultBase < 10) return false;
  std::uint32_t number = 0;
  for (const char c : operands) {
    if (!IsDecimalDigit(c)) return false;
    number = number * static_cast<std::uint32_t>(defaultBase) + static_cast<std::uint32_t>(c - '0');
  }
  value = static_cast<std::int32_t>(number);
  return true;
}

// A number that must be known where it stands (.LOC, .BLK counts, .BASE);
// the plain numbers, which most are, inline.
std::int32_t KnownTermValue(std::string_view operands, int defaultBase, SymbolValues& values);
inline std::int32_t KnownValue(std::string_view operands, int defaultBase, SymbolValues& values) {
  std::int32_t value = 0;
  if (ReadHexNumber(operands, value) || ReadPlainNumber(operands, defaultBase, value)) return value;
  return KnownTermValue(operands, defaultBase, values);
}

}  // namespace vorndis::assembler

// Addresses and address ranges typed on a command line.
//
// An address is one of
//   0xE000 0XE000   $E000   E000h E000H e000h   16'E000   (hexadecimal)
//   57344                                                 (decimal)
// with any number of digits of either case, and nothing else: no white space,
// no sign, no text after it. A range is BEGIN-END, END included, BEGIN <= END.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorndis/types.h"

namespace vorndis {

// A value read from a text, or why the text gives none. The problem does not
// repeat the text, so the caller names it as it likes ("vorn: TEXT: problem").
template <typename Value>
struct TextReading {
  std::optional<Value> value;
  std::string problem;  // empty when value holds one

  explicit operator bool() const { return value.has_value(); }
};

// `highest`: the largest address the caller takes (16'FFFF for a 6809 image;
// a range holds 16-bit addresses).
TextReading<std::uint32_t> ParseAddress(std::string_view text, std::uint32_t highest = 0xFFFF);
TextReading<AddressRange> ParseAddressRange(std::string_view text, std::uint32_t highest = 0xFFFF);

}  // namespace vorndis

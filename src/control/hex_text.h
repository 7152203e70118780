// Hexadecimal text of bytes and words, without a base prefix.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorndis {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// |form| 2: four digits, 1: the two digits of the low byte; a negative form
// removes leading zeros but keeps at least one digit.
std::string FormatHex(std::uint16_t value, int form);

// The two digits of every byte, the first in the low byte.
inline constexpr std::array<std::uint16_t, 256> kHexPairs = [] {
  std::array<std::uint16_t, 256> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = static_cast<std::uint16_t>(kHexDigits[i >> 4] | (kHexDigits[i & 0xF] << 8));
  }
  return pairs;
}();

// The digits of FormatHex, from the start of `buffer`.
inline std::string_view HexDigits(char (&buffer)[4], std::uint16_t value, int form) {
  const bool word = form == 2 || form == -2;
  const unsigned digits = word ? value : (value & 0xFFU);
  int count = word ? 4 : 2;
  int skipped = 0;
  if (form < 0) {
    const int needed = (static_cast<int>(std::bit_width(digits)) + 3) / 4;
    skipped = count - (needed == 0 ? 1 : needed);
    count -= skipped;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // All digits in one word, the leading zeros shifted out: no loop, no branch.
    std::uint32_t text =
        word ? kHexPairs[digits >> 8] | (std::uint32_t{kHexPairs[digits & 0xFF]} << 16) : kHexPairs[digits];
    text >>= 8 * skipped;
    std::memcpy(buffer, &text, sizeof text);
  } else {
    unsigned rest = digits;
    for (int i = count - 1; i >= 0; --i, rest >>= 4) buffer[i] = kHexDigits[rest & 0xF];
  }
  return std::string_view(buffer, static_cast<std::size_t>(count));
}

// The same digits, appended to `text`.
template <typename Text>
void AppendHex(Text& text, std::uint16_t value, int form) {
  char buffer[4];
  text.append(HexDigits(buffer, value, form));
}

// Appends the two digits of a byte.
template <typename Text>
void AppendHexByte(Text& text, std::uint8_t value) {
  text.push_back(kHexDigits[value >> 4]);
  text.push_back(kHexDigits[value & 0xF]);
}

}  // namespace vorndis

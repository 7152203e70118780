// Hexadecimal text of bytes and words, without a base prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorndis {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// |form| 2: four digits, 1: the two digits of the low byte; a negative form
// removes leading zeros but keeps at least one digit.
std::string FormatHex(std::uint16_t value, int form);

// The digits of FormatHex, in `buffer`.
inline std::string_view HexDigits(char (&buffer)[4], std::uint16_t value, int form) {
  int length = 0;
  if (form == 2 || form == -2) {
    buffer[length++] = kHexDigits[(value >> 12) & 0xF];
    buffer[length++] = kHexDigits[(value >> 8) & 0xF];
  }
  buffer[length++] = kHexDigits[(value >> 4) & 0xF];
  buffer[length++] = kHexDigits[value & 0xF];
  int start = 0;
  if (form < 0) {
    while (start < length - 1 && buffer[start] == '0') ++start;
  }
  return std::string_view(buffer + start, static_cast<std::size_t>(length - start));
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

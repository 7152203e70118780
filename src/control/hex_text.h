// Hexadecimal text of bytes and words, without a base prefix.
#pragma once

#include <cstdint>
#include <string>

namespace vorndis {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// |form| 2: four digits, 1: the two digits of the low byte; a negative form
// removes leading zeros but keeps at least one digit.
std::string FormatHex(std::uint16_t value, int form);
// The same digits, appended to `text`.
void AppendHex(std::string& text, std::uint16_t value, int form);

// Appends the two digits of a byte.
void AppendHexByte(std::string& text, std::uint8_t value);

}  // namespace vorndis

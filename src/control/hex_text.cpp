#include "control/hex_text.h"

namespace vorndis {

void AppendHex(std::string& text, std::uint16_t value, int form) {
  char digits[4];
  int length = 0;
  if (form == 2 || form == -2) {
    digits[length++] = kHexDigits[(value >> 12) & 0xF];
    digits[length++] = kHexDigits[(value >> 8) & 0xF];
  }
  digits[length++] = kHexDigits[(value >> 4) & 0xF];
  digits[length++] = kHexDigits[value & 0xF];
  int start = 0;
  if (form < 0) {
    while (start < length - 1 && digits[start] == '0') ++start;
  }
  text.append(digits + start, digits + length);
}

std::string FormatHex(std::uint16_t value, int form) {
  std::string text;
  AppendHex(text, value, form);
  return text;
}

void AppendHexByte(std::string& text, std::uint8_t value) {
  text.push_back(kHexDigits[value >> 4]);
  text.push_back(kHexDigits[value & 0xF]);
}

}  // namespace vorndis

/*
 * Turns typed addresses and ranges into numbers, or into a sentence that says what is wrong. The
 * base mark is split off first, then the digits are read in that base and held against the highest
 * address. A range is two such addresses around a dash, and a problem in either is passed on with
 * the end it belongs to.
 */
#include "formats/address_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formats/record_lines.h"

namespace vorndis {

namespace {

enum class Base { decimal = 10, hexadecimal = 16 };

struct Digits {
  Base base;
  std::string_view text;
};

// The marks of a hexadecimal address before its digits.
constexpr std::array<std::string_view, 4> kHexPrefixes = {"0x", "0X", "$", "16'"};

// Prefixes go before the suffix, and only one mark is removed: in 0x10h the h stays among the
// digits and is refused there.
Digits SplitBaseMark(std::string_view text) {
  for (const std::string_view prefix : kHexPrefixes) {
    if (text.starts_with(prefix)) return {Base::hexadecimal, text.substr(prefix.size())};
  }
  if (text.ends_with('h') || text.ends_with('H')) return {Base::hexadecimal, text.substr(0, text.size() - 1)};
  return {Base::decimal, text};
}

int DigitValue(char c, Base base) {
  if (base == Base::hexadecimal) return records::HexDigitValue(c);
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

bool AllDigits(std::string_view text, Base base) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return DigitValue(c, base) >= 0; });
}

std::string NotADigit(char c, Base base) {
  const auto code = static_cast<unsigned char>(c);
  // Control and non-ASCII characters are shown by number, which keeps the message printable.
  const std::string shown = code >= 0x20 && code < 0x7F ? std::string("'") + c + "'" : records::HexNumber(code);
  return shown + (base == Base::hexadecimal ? " is not a hexadecimal digit" : " is not a decimal digit");
}

TextReading<std::uint32_t> Problem(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

TextReading<std::uint32_t> ParseAddress(std::string_view text, std::uint32_t highest) {
  if (text.empty()) return Problem("an empty address");
  const Digits digits = SplitBaseMark(text);
  // Catches a lone $ or h, which would otherwise read as 0.
  if (digits.text.empty()) return Problem("no digits after the base mark");
  // Hexadecimal digits without a mark are a likely slip; say which forms would do.
  if (digits.base == Base::decimal && !AllDigits(text, Base::decimal) && AllDigits(text, Base::hexadecimal)) {
    const std::string d(text);
    return Problem("hexadecimal digits need a base mark: 0x" + d + ", $" + d + ", " + d + "h or 16'" + d);
  }
  std::uint64_t value = 0;
  // The digits are checked to the end even when the value is already too high, so 99999x is
  // refused for its x, not for its size.
  for (const char c : digits.text) {
    const int digit = DigitValue(c, digits.base);
    if (digit < 0) return Problem(NotADigit(c, digits.base));
    // Once above the highest address it stays above; stop before it overflows.
    if (value <= highest) value = value * static_cast<int>(digits.base) + static_cast<std::uint64_t>(digit);
  }
  if (value > highest) return Problem("above the highest address " + records::HexNumber(highest));
  return {static_cast<std::uint32_t>(value), {}};
}

TextReading<AddressRange> ParseAddressRange(std::string_view text, std::uint32_t highest) {
  // The first dash splits; a second one falls into the end and is refused as a digit.
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return {std::nullopt, "a range is BEGIN-END"};
  const TextReading<std::uint32_t> begin = ParseAddress(text.substr(0, dash), highest);
  if (!begin) return {std::nullopt, "its beginning: " + begin.problem};
  const TextReading<std::uint32_t> end = ParseAddress(text.substr(dash + 1), highest);
  if (!end) return {std::nullopt, "its end: " + end.problem};
  // Equal ends are allowed and make a range of one byte.
  if (*begin.value > *end.value) {
    return {std::nullopt, "the range begins at " + records::HexNumber(*begin.value) + ", after its end " +
                              records::HexNumber(*end.value)};
  }
  // The casts keep the values whole as long as `highest` is at most 0xFFFF.
  return {AddressRange{static_cast<std::uint16_t>(*begin.value), static_cast<std::uint16_t>(*end.value)}, {}};
}

}  // namespace vorndis

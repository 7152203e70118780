#include "html/html_text.h"

#include <array>

namespace vorndis {

namespace {

// The character reference of a character that needs one, else empty.
constexpr std::string_view ReferenceOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
  }
}

constexpr std::array<bool, 256> kNeedsReference = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = !ReferenceOf(static_cast<char>(c)).empty();
  return table;
}();

}  // namespace

// The text goes over in runs between the characters that need a reference.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!kNeedsReference[static_cast<unsigned char>(text[i])]) continue;
    out.append(text.substr(run, i - run)).append(ReferenceOf(text[i]));
    run = i + 1;
  }
  out.append(text.substr(run));
}

std::string HexWord(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
    value = static_cast<std::uint16_t>(value >> 4U);
  }
  return text;
}

std::string AddressId(std::uint16_t address) {
  std::string id;
  AppendAddressId(id, address);
  return id;
}

void AppendAddressId(std::string& out, std::uint16_t address) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const std::array<char, 6> id = {'a',
                                  '-',
                                  kDigits[address >> 12],
                                  kDigits[(address >> 8) & 0xFU],
                                  kDigits[(address >> 4) & 0xFU],
                                  kDigits[address & 0xFU]};
  out.append(id.data(), id.size());
}

}  // namespace vorndis

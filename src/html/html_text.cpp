#include "html/html_text.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Whether one of the eight characters of `word` needs a reference: the
// usual test for a zero byte, on the word with each such character taken
// out of it in turn.
bool WordNeedsReference(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::uint64_t found = 0;
  for (const char c : {'&', '<', '>', '"'}) {
    const std::uint64_t rest = word ^ (kOnes * static_cast<unsigned char>(c));
    found |= (rest - kOnes) & ~rest;
  }
  return (found & kHighs) != 0;
}

}  // namespace

// The text goes over in runs between the characters that need a reference;
// eight characters of which none needs one are passed with one test.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word = 0;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!WordNeedsReference(word)) {
        i += sizeof word;
        continue;
      }
    }
    const std::size_t stop = std::min(text.size(), i + sizeof word);
    for (; i < stop; ++i) {
      if (!kNeedsReference[static_cast<unsigned char>(text[i])]) continue;
      out.append(text.substr(run, i - run)).append(ReferenceOf(text[i]));
      run = i + 1;
    }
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

// Text for HTML: every character that could end a text or an attribute value.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorndis {

// Appends `text` with & < > " as character references (attribute values are always in double quotes).
void AppendEscaped(std::string& out, std::string_view text);

// Appends AddressId(address) without making a string of it.
void AppendAddressId(std::string& out, std::uint16_t address);

// AddressId(address) written at `out`, which has room for six characters;
// returns its end.
char* PutAddressId(char* out, std::uint16_t address);

namespace escaping {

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

inline constexpr std::array<bool, 256> kNeedsReference = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = !ReferenceOf(static_cast<char>(c)).empty();
  return table;
}();

// Whether one of the eight characters of `word` needs a reference: the
// usual test for a zero byte, on the word with each such character taken
// out of it in turn.
inline bool WordNeedsReference(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::uint64_t found = 0;
  for (const char c : {'&', '<', '>', '"'}) {
    const std::uint64_t rest = word ^ (kOnes * static_cast<unsigned char>(c));
    found |= (rest - kOnes) & ~rest;
  }
  return (found & kHighs) != 0;
}

}  // namespace escaping

// `text` escaped as AppendEscaped does, written at `out`, which has room for
// six characters for each of it; returns its end. Inline: the page calls it
// for every piece of every line.
// Eight characters that need no reference go over as one word.
inline char* PutEscaped(char* out, std::string_view text) {
  std::size_t i = 0;
  for (std::uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if (escaping::WordNeedsReference(word)) break;
    std::memcpy(out, &word, sizeof word);
    out += sizeof word;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (!escaping::kNeedsReference[static_cast<unsigned char>(c)]) {
      *out++ = c;
      continue;
    }
    const std::string_view reference = escaping::ReferenceOf(c);
    std::memcpy(out, reference.data(), reference.size());
    out += reference.size();
  }
  return out;
}

// `text` with what must not reach a page replaced by U+FFFD: bytes that are
// no valid UTF-8 (a comment may come in any encoding) and the characters
// that override or isolate the direction of text, which would make a line
// show other than it reads.
std::string PageSafeText(std::string_view text);

// The id of the listing line at `address`: "a-" and four hex digits (a
// name never holds '-', so it cannot meet a label's id).
std::string AddressId(std::uint16_t address);

// Four upper-case hex digits.
std::string HexWord(std::uint16_t value);

}  // namespace vorndis

// The lines of a listing as the HTML page needs them: which line is an
// instruction or data line at an address, which defines a name, and where
// the text that may name labels starts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorndis {

enum class ListingLineKind : std::uint8_t {
  kAddressed,   // ADDR TAB BYTES TAB... MNEMONIC TAB OPERANDS
  kLabel,       // TAB TAB TAB NAME: (a comment or a .BLK may follow)
  kDefinition,  // TAB TAB TAB NAME TAB = TAB VALUE
  kOther,       // headers, directives, comments, blank lines, the count line
};

// The parts of a line are kept as places in its text: a page holds one
// record per line, 40 bytes.
struct ListingLine {
  std::string_view text;  // the whole line, without its line end
  // Where the text that may name labels starts (operands, a value, a
  // comment); text.size() when the line has none.
  std::uint32_t linkableBegin = 0;
  std::uint16_t address = 0;  // kAddressed
  ListingLineKind kind = ListingLineKind::kOther;
  std::uint8_t addressLength = 0;  // kAddressed
  std::uint32_t bytesLength = 0;   // kAddressed: its hex digits, after the address and a TAB
  std::uint32_t partBegin = 0;     // kAddressed: the mnemonic; kLabel, kDefinition: the name defined
  std::uint32_t partLength = 0;

  std::string_view bytes() const { return text.substr(addressLength + std::size_t{1}, bytesLength); }
  std::string_view mnemonic() const { return text.substr(partBegin, partLength); }
  std::string_view name() const { return text.substr(partBegin, partLength); }
  std::size_t nameBegin() const { return partBegin; }
};

// One line (without its line end).
ListingLine ParseListingLine(std::string_view text);

// Every line of `listing`; a CR before an LF is left out of the line.
std::vector<ListingLine> ParseListing(std::string_view listing);

// A letter, or a letter, digit or '_' after the first character.
constexpr bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace vorndis

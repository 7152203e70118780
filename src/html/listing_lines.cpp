/*
 * Splits a listing into lines and sorts each into one of four kinds by its layout alone, noting
 * where its parts lie. ParseListingLine starts from a record of the kind kOther and tries the
 * addressed form, then the named form; a parser that fails leaves the record untouched, so the
 * next can use it. The records refer to the caller's text without owning it, so that text must
 * outlive them.
 */
#include "html/listing_lines.h"

#include <array>

#include "vorndis/text_lines.h"

namespace vorndis {
namespace {

// The three TABs in front of a label or definition (instruction lines
// keep their address there).
constexpr std::string_view kNameIndent = "\t\t\t";

constexpr std::array<bool, 256> kHexDigits = [] {
  std::array<bool, 256> digits{};
  for (const char c : std::string_view("0123456789ABCDEFabcdef")) digits[static_cast<unsigned char>(c)] = true;
  return digits;
}();

// The cast matters: where char is signed, a byte from 0x80 up would otherwise be a negative index.
bool IsHexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// Only for characters that passed IsHexDigit; others are not detected.
unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// Returns the place of the first character not kept, or text.size() when there is none, so callers
// must check before they read there.
template <typename Keep>
std::size_t SkipWhile(std::string_view text, std::size_t at, Keep keep) {
  while (at < text.size() && keep(text[at])) ++at;
  return at;
}

bool IsTab(char c) { return c == '\t'; }
bool IsNotTab(char c) { return c != '\t'; }

// ADDR TAB BYTES TABs MNEMONIC [TAB OPERANDS]; false when `text` is not such a line.
bool ParseAddressed(std::string_view text, ListingLine& line) {
  const std::size_t addressEnd = SkipWhile(text, 0, [](char c) { return IsHexDigit(c); });
  // At most four digits, so the value fits the 16-bit address; the size test comes before the read
  // of the TAB.
  if (addressEnd == 0 || addressEnd > 4 || addressEnd >= text.size() || text[addressEnd] != '\t') return false;
  unsigned address = 0;
  for (std::size_t i = 0; i < addressEnd; ++i) address = address * 16 + HexValue(text[i]);
  // The byte column may be empty. In 0100 TAB 1234 TAB TAB .16 TAB NAME the address ends at 4, the
  // bytes at 9, and the mnemonic runs from 11 to 14, where the linkable text begins.
  const std::size_t bytesEnd = SkipWhile(text, addressEnd + 1, [](char c) { return IsHexDigit(c); });
  const std::size_t mnemonicBegin = SkipWhile(text, bytesEnd, [](char c) { return IsTab(c); });
  const std::size_t mnemonicEnd = SkipWhile(text, mnemonicBegin, [](char c) { return IsNotTab(c); });
  line.kind = ListingLineKind::kAddressed;
  line.address = static_cast<std::uint16_t>(address);
  line.addressLength = static_cast<std::uint8_t>(addressEnd);
  line.bytesLength = static_cast<std::uint32_t>(bytesEnd - addressEnd - 1);
  line.partBegin = static_cast<std::uint32_t>(mnemonicBegin);
  line.partLength = static_cast<std::uint32_t>(mnemonicEnd - mnemonicBegin);
  line.linkableBegin = static_cast<std::uint32_t>(mnemonicEnd);
  return true;
}

// TAB TAB TAB NAME: ... or TAB TAB TAB NAME TAB = ...; false otherwise.
bool ParseNamed(std::string_view text, ListingLine& line) {
  if (text.substr(0, kNameIndent.size()) != kNameIndent) return false;
  const std::size_t begin = kNameIndent.size();
  if (begin >= text.size() || !IsNameStart(text[begin])) return false;
  // The page's markup copies names into ids and links unescaped, which relies on only letters,
  // digits and '_' being accepted here.
  const std::size_t end = SkipWhile(text, begin + 1, [](char c) { return IsNameChar(c); });
  const std::string_view rest = text.substr(end);
  const bool label = rest.substr(0, 1) == ":" && (rest.size() == 1 || rest[1] == '\t' || rest[1] == ' ');
  const bool definition = rest.substr(0, 2) == "\t=";
  if (!label && !definition) return false;
  line.kind = label ? ListingLineKind::kLabel : ListingLineKind::kDefinition;
  line.partBegin = static_cast<std::uint32_t>(begin);
  line.partLength = static_cast<std::uint32_t>(end - begin);
  // Skips the colon, or the TAB and '='. For three TABs and LOOP: the name ends at 7 and the
  // linkable text starts at 8, the end of the line, so it is empty.
  line.linkableBegin = static_cast<std::uint32_t>(label ? end + 1 : end + 2);
  return true;
}

}  // namespace

ListingLine ParseListingLine(std::string_view text) {
  ListingLine line;
  line.text = text;
  // Stands for a line of neither form: no linkable text, so the markup escapes the whole line and
  // puts no links in it.
  line.linkableBegin = static_cast<std::uint32_t>(text.size());
  if (!ParseAddressed(text, line)) ParseNamed(text, line);
  return line;
}

std::vector<ListingLine> ParseListing(std::string_view listing) {
  std::vector<ListingLine> lines;
  // A listing line is about 30 characters long.
  lines.reserve(listing.size() / 24 + 1);
  ForEachLine(listing, [&](std::string_view text) { lines.push_back(ParseListingLine(text)); });
  return lines;
}

}  // namespace vorndis

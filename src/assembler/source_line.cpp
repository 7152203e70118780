/*
 * Takes a line of VORN text apart into views of its own characters, copying none. SplitGeneralLine
 * takes off the listing columns, if there are some, and ReadLineRest then judges by the first word
 * whether a label, a definition or a statement stands there. One pointer moves forward through
 * Word and Field; these scans carry no length and stop only because the text ends with an LF.
 * ReadColumns and ListingSourcePart work within a bounded view instead.
 */
#include "assembler/source_line.h"

#include "assembler/text_scan.h"

namespace vorndis::assembler {
namespace {

// Also the index of the TAB after the address. SplitGeneralLine writes the same layout as literal
// positions, so the two must change together.
constexpr std::size_t kAddressDigits = 4;

}  // namespace

// The shortest fit is seven characters: four digits, a TAB and two byte digits. Both results are
// written only once the whole shape fits, so false leaves them as they were.
bool ReadColumns(std::string_view line, std::uint16_t& address, std::string_view& byteColumn) {
  if (line.size() < kAddressDigits + 3 || line[kAddressDigits] != '\t') return false;
  unsigned value = 0;
  for (std::size_t i = 0; i < kAddressDigits; ++i) {
    if (!IsHexDigit(line[i])) return false;
    value = value * 16 + static_cast<unsigned>(DigitValue(line[i]));
  }
  std::size_t end = kAddressDigits + 1;
  while (end < line.size() && IsHexDigit(line[end])) ++end;
  const std::size_t digits = end - (kAddressDigits + 1);
  if (digits < 2 || (end < line.size() && !IsBlank(line[end]))) return false;
  address = static_cast<std::uint16_t>(value);
  byteColumn = line.substr(kAddressDigits + 1, digits);
  return true;
}

std::string_view ListingSourcePart(std::string_view line) {
  std::uint16_t address = 0;
  std::string_view byteColumn;
  if (!ReadColumns(line, address, byteColumn)) return line;
  std::string_view rest = line.substr(kAddressDigits + 1 + byteColumn.size());
  const std::size_t count = byteColumn.size() / 2;
  // Up to three bytes are padded with two TABs, four to seven with one, eight or more with none.
  // After 8601, two bytes, two TABs go and a third stays as part of the source.
  const std::size_t padding = (count < 4 ? 1 : 0) + (count < 8 ? 1 : 0);
  for (std::size_t i = 0; i < padding && !rest.empty() && rest.front() == '\t'; ++i) rest.remove_prefix(1);
  return rest;
}

namespace {

const char* SkipBlanks(const char* at) {
  while (IsBlank(*at)) ++at;
  return at;
}

// Back over the blanks before `end`, not before `start`.
const char* TrimBlanks(const char* start, const char* end) {
  while (end > start && IsBlank(end[-1])) --end;
  return end;
}

// Up to a blank, a ";" or the line's end.
std::string_view Word(const char*& at) {
  const char* start = at;
  while (!HasClass(*at, kBlank | kLineEnd | kComment)) ++at;
  return std::string_view(start, static_cast<std::size_t>(at - start));
}

// From `at` to a ";" outside double quotes or the line's end, without the
// blanks before it; the comment after the ";" goes to `comment`. Leaves `at`
// on the LF. The characters between the stops are passed over in a loop of
// their own: most fields have no stop but their end.
std::string_view Field(const char*& at, std::string_view& comment) {
  // With "A;B" ; note the first semicolon is passed over as quoted, the second ends the field, and
  // the comment is note. An LF ends the field even when a quote is still open.
  const char* start = at;
  const char* p = at;
  bool quoted = false;
  for (;; ++p) {
    while (!HasClass(*p, kLineEnd | kComment | kQuote)) ++p;
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (*p == '\n' || !quoted) break;
  }
  const char* last = TrimBlanks(start, p);
  if (*p == ';') {
    const char* text = SkipBlanks(p + 1);
    for (p = text; *p != '\n';) ++p;
    comment = std::string_view(text, static_cast<std::size_t>(TrimBlanks(text, p) - text));
  }
  at = p;
  return std::string_view(start, static_cast<std::size_t>(last - start));
}

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text.front())) return false;
  for (const char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// The mnemonic with its condition, then the operands and the comment.
void ReadStatement(const char*& at, std::string_view word, SourceLine& line) {
  // Without a comma the whole word is the mnemonic and the condition is not touched, which is why
  // the line must be empty on entry.
  const std::size_t comma = FindShort(word, ',');
  line.statement.mnemonic = word.substr(0, comma);
  if (comma != std::string_view::npos) line.statement.condition = word.substr(comma + 1);
  at = SkipBlanks(at);
  line.statement.operands = Field(at, line.statement.comment);
}

bool StartsComment(const char* at) { return *at == ';'; }

void ReadLineRest(const char*& at, SourceLine& line) {
  at = SkipBlanks(at);
  if (*at == '\n') return;
  if (StartsComment(at)) {
    Field(at, line.statement.comment);
    return;
  }
  std::string_view word = Word(at);
  // A lone colon is no label and is read on as an ordinary word. After a label the next word is
  // taken as a mnemonic without a test for a definition.
  if (word.size() > 1 && word.back() == ':') {
    word.remove_suffix(1);
    if (!IsName(word)) Fail("bad label name " + Shown(word));
    line.label = word;
    at = SkipBlanks(at);
    if (*at == '\n') return;
    if (StartsComment(at)) {
      Field(at, line.statement.comment);
      return;
    }
    word = Word(at);
    ReadStatement(at, word, line);
    return;
  }
  const std::size_t equals = FindShort(word, '=');
  const char* next = SkipBlanks(at);
  // Covers NAME=5, where the sign is inside the word, and NAME =5 or NAME = 5, where it comes
  // after blanks. One of the two tests has found a sign, so the search for it below must end.
  if (equals != std::string_view::npos || *next == '=') {
    const std::string_view name = word.substr(0, equals);
    if (!IsName(name)) Fail("bad name " + Shown(name));
    line.definedName = name;
    // The value begins after the "=", in the word or after it.
    const char* value = name.data() + name.size();
    while (*value != '=') ++value;
    at = SkipBlanks(value + 1);
    line.statement.operands = Field(at, line.statement.comment);
    return;
  }
  ReadStatement(at, word, line);
}

}  // namespace

void SplitGeneralLine(const char*& cursor, SourceLine& line) {
  const char* at = cursor;
  // The tests run left to right and stop at the first that fails, so a short line is not read past
  // its LF. ADDA, TAB, B passes them all, but its single byte digit falls short of the seven
  // characters below, and ADDA is read as a mnemonic.
  if (IsHexDigit(at[0]) && IsHexDigit(at[1]) && IsHexDigit(at[2]) && IsHexDigit(at[3]) && at[4] == '\t' &&
      IsHexDigit(at[5])) {
    const char* end = at + 5;
    while (IsHexDigit(*end)) ++end;
    if (end - at >= 7 && (IsBlank(*end) || *end == '\n')) {
      line.hasColumns = true;
      line.address = static_cast<std::uint16_t>(DigitValue(at[0]) << 12 | DigitValue(at[1]) << 8 |
                                                DigitValue(at[2]) << 4 | DigitValue(at[3]));
      line.byteColumn = std::string_view(at + 5, static_cast<std::size_t>(end - at - 5));
      at = end;
    }
  }
  ReadLineRest(at, line);
  while (*at != '\n') ++at;
  // Set last, so a fault raised on the way leaves the cursor at the start of the line.
  cursor = at + 1;
}

}  // namespace vorndis::assembler

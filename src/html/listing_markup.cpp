#include "html/listing_markup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "html/html_text.h"

namespace vorndis {
namespace {

// The listing goes in blocks of this many lines that the browser lays out
// only when they come near the window (the page's style sheet gives a block
// its height from its line count): a 64 KB image's page loads in half the
// time.
constexpr std::size_t kLinesPerBlock = 256;

// The markup of a line is written through a pointer into room made for its
// worst case (a name of one character becomes a link of 17; the markup in
// front of a line is short), then goes into the page in one piece: the
// pieces of a line cost no call each.
constexpr std::size_t kMarkupPerCharacter = 18;
constexpr std::size_t kMarkupAroundLine = 160;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutBlockStart(char* out, std::size_t lineCount) {
  out = Put(out, "<span class=\"ch\" style=\"--lines:");
  out = std::to_chars(out, out + 20, lineCount).ptr;
  return Put(out, "\">");
}

// A link to a name, whose characters need no reference.
char* PutNameLink(char* out, std::string_view name) {
  out = Put(out, "<a href=\"#");
  out = Put(out, name);
  out = Put(out, "\">");
  out = Put(out, name);
  return Put(out, "</a>");
}

// A number as VORN writes it: RADIX'DIGITS (or bare digits); returns its end.
std::size_t NumberEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsNameChar(text[at])) ++at;
  if (at < text.size() && text[at] == '\'') {
    ++at;
    while (at < text.size() && IsNameChar(text[at])) ++at;
  }
  return at;
}

// The line that 16'HEX names, when there is one; else null.
const FirstLines::Entry* LineOfHexNumber(std::string_view number, const ListingIndex& index) {
  constexpr std::string_view kHexRadix = "16'";
  if (number.substr(0, kHexRadix.size()) != kHexRadix || number.size() == kHexRadix.size() ||
      number.size() > kHexRadix.size() + 4) {
    return nullptr;
  }
  unsigned value = 0;
  for (const char c : number.substr(kHexRadix.size())) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'A' && c <= 'F')) return nullptr;
    value = value * 16 + static_cast<unsigned>(digit ? c - '0' : c - 'A' + 10);
  }
  return index.firstLines.Find(static_cast<std::uint16_t>(value));
}

// What a character of linkable text starts outside a string.
enum class Start : std::uint8_t { nothing, name, number, quote, comment };
constexpr std::array<Start, 256> kStarts = [] {
  std::array<Start, 256> starts{};
  for (std::size_t c = 0; c < starts.size(); ++c) {
    const auto character = static_cast<char>(c);
    if (IsNameStart(character)) starts[c] = Start::name;
    if (IsNameChar(character) && !IsNameStart(character)) starts[c] = Start::number;
  }
  starts['"'] = Start::quote;
  starts[';'] = Start::comment;
  return starts;
}();

char* PutWord(char* out, std::string_view word, const ListingIndex& index) {
  return index.names.FirstLine(word) != DefinedNames::kNone ? PutNameLink(out, word) : Put(out, word);
}

char* PutNumber(char* out, std::string_view number, bool inComment, const ListingIndex& index) {
  const FirstLines::Entry* line = inComment ? LineOfHexNumber(number, index) : nullptr;
  if (line == nullptr) return Put(out, number);
  out = Put(out, "<a href=\"#");
  out = PutAddressId(out, line->address);
  out = Put(out, "\">");
  out = Put(out, number);
  return Put(out, "</a>");
}

// Operands, values and comments: names as links; strings and numbers as
// they are, but for 16'hex addresses in a comment that have a line. A ';'
// outside a string starts the comment.
char* PutLinkedText(char* out, std::string_view text, const ListingIndex& index) {
  bool inComment = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t run = at;
    while (at < text.size() && kStarts[static_cast<unsigned char>(text[at])] == Start::nothing) ++at;
    out = PutEscaped(out, text.substr(run, at - run));
    if (at == text.size()) break;
    switch (kStarts[static_cast<unsigned char>(text[at])]) {
      case Start::quote: {
        // The string as it is, to its closing quote or the end of the line.
        const std::size_t close = text.find('"', at + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
        out = PutEscaped(out, text.substr(at, end - at));
        at = end;
        break;
      }
      case Start::comment:
        inComment = true;
        *out++ = ';';
        ++at;
        break;
      case Start::name: {
        std::size_t end = at + 1;
        while (end < text.size() && IsNameChar(text[end])) ++end;
        out = PutWord(out, text.substr(at, end - at), index);
        at = end;
        break;
      }
      case Start::number:
      case Start::nothing: {
        const std::size_t end = NumberEnd(text, at);
        out = PutNumber(out, text.substr(at, end - at), inComment, index);
        at = end;
        break;
      }
    }
  }
  return out;
}

char* PutAddressed(char* out, const ListingLine& line, std::size_t lineIndex, const ListingIndex& index) {
  const std::string_view address = line.text.substr(0, line.addressLength);
  const bool first = index.firstAtAddress[lineIndex];
  if (first) {
    out = Put(out, "<span class=\"ad\" id=\"");
    out = PutAddressId(out, line.address);
    out = Put(out, "\">");
  }
  out = Put(out, address);
  if (first) out = Put(out, "</span>");
  // TAB, the hex digits of the bytes and the TABs need no reference; the
  // mnemonic may hold anything but a TAB.
  const std::size_t mnemonic = line.partBegin;
  out = Put(out, line.text.substr(line.addressLength, mnemonic - line.addressLength));
  return PutEscaped(out, line.text.substr(mnemonic, line.linkableBegin - mnemonic));
}

char* PutNamed(char* out, const ListingLine& line, std::size_t lineIndex, const ListingIndex& index) {
  out = Put(out, line.text.substr(0, line.nameBegin()));
  out = Put(out, "<a class=\"lb\"");
  if (index.names.FirstLine(line.name()) == lineIndex) {
    out = Put(out, " id=\"");
    out = Put(out, line.name());
    *out++ = '"';
  }
  out = Put(out, " href=\"#");
  out = Put(out, line.name());
  out = Put(out, "\">");
  out = Put(out, line.name());
  out = Put(out, "</a>");
  const std::size_t nameEnd = line.nameBegin() + line.name().size();
  return Put(out, line.text.substr(nameEnd, line.linkableBegin - nameEnd));
}

}  // namespace

bool FirstLines::Note(std::uint16_t address, std::uint32_t line) {
  // The addresses mostly grow from line to line.
  if (sorted_.empty() || sorted_.back().address < address) {
    sorted_.push_back({address, line});
    return true;
  }
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), address,
                                   [](const Entry& entry, std::uint16_t value) { return entry.address < value; });
  if (at->address == address) return false;
  sorted_.insert(at, {address, line});
  return true;
}

const FirstLines::Entry* FirstLines::AtOrAfter(std::uint16_t address) const {
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), address,
                                   [](const Entry& entry, std::uint16_t value) { return entry.address < value; });
  return at == sorted_.end() ? nullptr : &*at;
}

const FirstLines::Entry* FirstLines::Find(std::uint16_t address) const {
  const Entry* entry = AtOrAfter(address);
  return entry != nullptr && entry->address == address ? entry : nullptr;
}

DefinedNames::DefinedNames(const std::vector<ListingLine>& lines, std::size_t count)
    : lines_(lines), slots_(std::bit_ceil(std::max<std::size_t>(64, 2 * count)), kNone) {
  shift_ = 64 - std::countr_zero(slots_.size());
}

std::size_t DefinedNames::SlotOf(std::string_view name) const {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> shift_);
  while (slots_[slot] != kNone && lines_[slots_[slot]].name() != name) slot = (slot + 1) & mask;
  return slot;
}

void DefinedNames::Note(std::uint32_t line) {
  std::uint32_t& slot = slots_[SlotOf(lines_[line].name())];
  if (slot == kNone) slot = line;
}

ListingIndex IndexListing(const std::vector<ListingLine>& lines) {
  const auto names = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const ListingLine& line) {
    return line.kind == ListingLineKind::kLabel || line.kind == ListingLineKind::kDefinition;
  }));
  ListingIndex index(lines, names);
  index.firstAtAddress.assign(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListingLine& line = lines[i];
    const auto number = static_cast<std::uint32_t>(i);
    if (line.kind == ListingLineKind::kAddressed) index.firstAtAddress[i] = index.firstLines.Note(line.address, number);
    if (line.kind == ListingLineKind::kLabel || line.kind == ListingLineKind::kDefinition) index.names.Note(number);
  }
  return index;
}

void AppendListingMarkup(std::string& out, const std::vector<ListingLine>& lines, const ListingIndex& index,
                         OutputFile* sink) {
  std::vector<char> room;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListingLine& line = lines[i];
    const std::size_t needed = line.text.size() * kMarkupPerCharacter + kMarkupAroundLine;
    if (room.size() < needed) room.resize(needed);
    char* const start = room.data();
    char* at = start;
    if (i % kLinesPerBlock == 0) at = PutBlockStart(at, std::min(kLinesPerBlock, lines.size() - i));
    switch (line.kind) {
      case ListingLineKind::kAddressed: at = PutAddressed(at, line, i, index); break;
      case ListingLineKind::kLabel:
      case ListingLineKind::kDefinition: at = PutNamed(at, line, i, index); break;
      case ListingLineKind::kOther: at = PutEscaped(at, line.text.substr(0, line.linkableBegin)); break;
    }
    at = PutLinkedText(at, line.text.substr(line.linkableBegin), index);
    *at++ = '\n';
    if (i % kLinesPerBlock == kLinesPerBlock - 1 || i + 1 == lines.size()) at = Put(at, "</span>");
    out.append(start, static_cast<std::size_t>(at - start));
    if (sink != nullptr && out.size() >= kPageBlock) {
      sink->Write(out);
      out.clear();
    }
  }
}

}  // namespace vorndis

#include "html/listing_markup.h"

#include <algorithm>
#include <bit>

#include "html/html_text.h"

namespace vorndis {
namespace {

// The listing goes in blocks of this many lines that the browser lays out
// only when they come near the window (the page's style sheet gives a block
// its height from its line count): a 64 KB image's page loads in half the
// time.
constexpr std::size_t kLinesPerBlock = 256;

void AppendBlockStart(std::string& out, std::size_t lineCount) {
  out += "<span class=\"ch\" style=\"--lines:";
  out += std::to_string(lineCount);
  out += "\">";
}

void AppendLink(std::string& out, std::string_view id, std::string_view text) {
  out += "<a href=\"#";
  AppendEscaped(out, id);
  out += "\">";
  AppendEscaped(out, text);
  out += "</a>";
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

// Operands, values and comments: names as links; strings and numbers as
// they are, but for 16'hex addresses in a comment that have a line.
void AppendLinkedText(std::string& out, std::string_view text, const ListingIndex& index) {
  bool inString = false;
  bool inComment = false;
  std::size_t at = 0;
  while (at < text.size()) {
    // The characters that are no name or number go over as one run.
    const std::size_t run = at;
    for (; at < text.size() && (inString || !IsNameChar(text[at])); ++at) {
      const char c = text[at];
      if (c == '"') inString = !inString;
      if (c == ';' && !inString) inComment = true;
    }
    AppendEscaped(out, text.substr(run, at - run));
    if (at == text.size()) break;
    const char c = text[at];
    if (IsNameStart(c)) {
      std::size_t end = at + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      const std::string_view word = text.substr(at, end - at);
      if (index.names.FirstLine(word) != DefinedNames::kNone) {
        AppendLink(out, word, word);
      } else {
        AppendEscaped(out, word);
      }
      at = end;
      continue;
    }
    const std::size_t end = NumberEnd(text, at);
    const std::string_view number = text.substr(at, end - at);
    const FirstLines::Entry* line = inComment ? LineOfHexNumber(number, index) : nullptr;
    if (line != nullptr) {
      out += "<a href=\"#";
      AppendAddressId(out, line->address);
      out += "\">";
      AppendEscaped(out, number);
      out += "</a>";
    } else {
      AppendEscaped(out, number);
    }
    at = end;
  }
}

void AppendAddressed(std::string& out, const ListingLine& line, std::size_t lineIndex, const ListingIndex& index) {
  const std::string_view address = line.text.substr(0, line.addressLength);
  const bool first = index.firstLines.Find(line.address)->line == lineIndex;
  if (first) {
    out += "<span class=\"ad\" id=\"";
    AppendAddressId(out, line.address);
    out += "\">";
  }
  AppendEscaped(out, address);
  if (first) out += "</span>";
  AppendEscaped(out, line.text.substr(line.addressLength, line.linkableBegin - line.addressLength));
}

void AppendNamed(std::string& out, const ListingLine& line, std::size_t lineIndex, const ListingIndex& index) {
  AppendEscaped(out, line.text.substr(0, line.nameBegin));
  out += "<a class=\"lb\"";
  if (index.names.FirstLine(line.name) == lineIndex) {
    out += " id=\"";
    AppendEscaped(out, line.name);
    out += '"';
  }
  out += " href=\"#";
  AppendEscaped(out, line.name);
  out += "\">";
  AppendEscaped(out, line.name);
  out += "</a>";
  const std::size_t nameEnd = line.nameBegin + line.name.size();
  AppendEscaped(out, line.text.substr(nameEnd, line.linkableBegin - nameEnd));
}

}  // namespace

void FirstLines::Note(std::uint16_t address, std::uint32_t line) {
  // The addresses mostly grow from line to line.
  if (sorted_.empty() || sorted_.back().address < address) {
    sorted_.push_back({address, line});
    return;
  }
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), address,
                                   [](const Entry& entry, std::uint16_t value) { return entry.address < value; });
  if (at->address != address) sorted_.insert(at, {address, line});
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
  while (slots_[slot] != kNone && lines_[slots_[slot]].name != name) slot = (slot + 1) & mask;
  return slot;
}

void DefinedNames::Note(std::uint32_t line) {
  std::uint32_t& slot = slots_[SlotOf(lines_[line].name)];
  if (slot == kNone) slot = line;
}

ListingIndex IndexListing(const std::vector<ListingLine>& lines) {
  const auto names = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const ListingLine& line) {
    return line.kind == ListingLineKind::kLabel || line.kind == ListingLineKind::kDefinition;
  }));
  ListingIndex index(lines, names);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListingLine& line = lines[i];
    const auto number = static_cast<std::uint32_t>(i);
    if (line.kind == ListingLineKind::kAddressed) index.firstLines.Note(line.address, number);
    if (line.kind == ListingLineKind::kLabel || line.kind == ListingLineKind::kDefinition) index.names.Note(number);
  }
  return index;
}

void AppendListingMarkup(std::string& out, const std::vector<ListingLine>& lines, const ListingIndex& index) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerBlock == 0) AppendBlockStart(out, std::min(kLinesPerBlock, lines.size() - i));
    const ListingLine& line = lines[i];
    switch (line.kind) {
      case ListingLineKind::kAddressed: AppendAddressed(out, line, i, index); break;
      case ListingLineKind::kLabel:
      case ListingLineKind::kDefinition: AppendNamed(out, line, i, index); break;
      case ListingLineKind::kOther: AppendEscaped(out, line.text.substr(0, line.linkableBegin)); break;
    }
    AppendLinkedText(out, line.text.substr(line.linkableBegin), index);
    out += '\n';
    if (i % kLinesPerBlock == kLinesPerBlock - 1 || i + 1 == lines.size()) out += "</span>";
  }
}

}  // namespace vorndis

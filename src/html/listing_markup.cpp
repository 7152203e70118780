#include "html/listing_markup.h"

#include <algorithm>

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

// The line that 16'HEX names, when there is one; else the end of `firstLines`.
auto LineOfHexNumber(std::string_view number, const ListingIndex& index) {
  constexpr std::string_view kHexRadix = "16'";
  if (number.substr(0, kHexRadix.size()) != kHexRadix || number.size() == kHexRadix.size() ||
      number.size() > kHexRadix.size() + 4) {
    return index.firstLines.end();
  }
  unsigned value = 0;
  for (const char c : number.substr(kHexRadix.size())) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'A' && c <= 'F')) return index.firstLines.end();
    value = value * 16 + static_cast<unsigned>(digit ? c - '0' : c - 'A' + 10);
  }
  return index.firstLines.find(static_cast<std::uint16_t>(value));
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
      if (index.names.count(word) != 0) {
        AppendLink(out, word, word);
      } else {
        AppendEscaped(out, word);
      }
      at = end;
      continue;
    }
    const std::size_t end = NumberEnd(text, at);
    const std::string_view number = text.substr(at, end - at);
    const auto line = inComment ? LineOfHexNumber(number, index) : index.firstLines.end();
    if (line != index.firstLines.end()) {
      out += "<a href=\"#";
      AppendAddressId(out, line->first);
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
  const bool first = index.firstLines.at(line.address) == lineIndex;
  if (first) {
    out += "<span class=\"ad\" id=\"";
    AppendAddressId(out, line.address);
    out += "\">";
  }
  AppendEscaped(out, address);
  if (first) out += "</span>";
  AppendEscaped(out, line.text.substr(line.addressLength, line.linkableBegin - line.addressLength));
}

void AppendNamed(std::string& out, const ListingLine& line, std::unordered_set<std::string_view>& anchored) {
  AppendEscaped(out, line.text.substr(0, line.nameBegin));
  out += "<a class=\"lb\"";
  if (anchored.insert(line.name).second) {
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

ListingIndex IndexListing(const std::vector<ListingLine>& lines) {
  ListingIndex index;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListingLine& line = lines[i];
    // The addresses mostly grow from line to line: the hint makes most
    // insertions constant time.
    if (line.kind == ListingLineKind::kAddressed)
      index.firstLines.emplace_hint(index.firstLines.end(), line.address, i);
    if (line.kind == ListingLineKind::kLabel || line.kind == ListingLineKind::kDefinition) {
      index.names.insert(line.name);
    }
  }
  return index;
}

void AppendListingMarkup(std::string& out, const std::vector<ListingLine>& lines, const ListingIndex& index) {
  std::unordered_set<std::string_view> anchored;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerBlock == 0) AppendBlockStart(out, std::min(kLinesPerBlock, lines.size() - i));
    const ListingLine& line = lines[i];
    switch (line.kind) {
      case ListingLineKind::kAddressed: AppendAddressed(out, line, i, index); break;
      case ListingLineKind::kLabel:
      case ListingLineKind::kDefinition: AppendNamed(out, line, anchored); break;
      case ListingLineKind::kOther: AppendEscaped(out, line.text.substr(0, line.linkableBegin)); break;
    }
    AppendLinkedText(out, line.text.substr(line.linkableBegin), index);
    out += '\n';
    if (i % kLinesPerBlock == kLinesPerBlock - 1 || i + 1 == lines.size()) out += "</span>";
  }
}

}  // namespace vorndis

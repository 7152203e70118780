#include "assembler/source_line.h"

#include "assembler/text_scan.h"

namespace vorndis::assembler {
namespace {

constexpr std::size_t kAddressDigits = 4;

bool IsHexDigit(char c) { return DigitValue(c) < 16; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first ";" outside double quotes, or npos.
std::size_t CommentStart(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == ';' && !quoted) {
      return i;
    }
  }
  return std::string_view::npos;
}

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text.front())) return false;
  for (const char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

std::size_t TokenEnd(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return end;
}

void SplitStatement(std::string_view code, SourceLine& line) {
  const std::size_t end = TokenEnd(code);
  const std::string_view word = code.substr(0, end);
  const std::size_t comma = word.find(',');
  line.mnemonic = word.substr(0, comma);
  if (comma != std::string_view::npos) line.condition = word.substr(comma + 1);
  line.operands = TrimBlanks(code.substr(end));
}

}  // namespace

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
  const std::size_t padding = (count < 4 ? 1 : 0) + (count < 8 ? 1 : 0);
  for (std::size_t i = 0; i < padding && !rest.empty() && rest.front() == '\t'; ++i) rest.remove_prefix(1);
  return rest;
}

SourceLine SplitLine(std::string_view text) {
  SourceLine line;
  std::string_view code = text;
  if (ReadColumns(text, line.address, line.byteColumn)) {
    line.hasColumns = true;
    code = text.substr(kAddressDigits + 1 + line.byteColumn.size());
  }
  const std::size_t comment = CommentStart(code);
  if (comment != std::string_view::npos) {
    line.comment = TrimBlanks(code.substr(comment + 1));
    code = code.substr(0, comment);
  }
  code = TrimBlanks(code);
  if (code.empty()) return line;
  const std::size_t end = TokenEnd(code);
  std::string_view first = code.substr(0, end);
  if (first.size() > 1 && first.back() == ':') {
    first.remove_suffix(1);
    if (!IsName(first)) Fail("bad label name " + Shown(first));
    line.label = first;
    code = TrimBlanks(code.substr(end));
    if (!code.empty()) SplitStatement(code, line);
    return line;
  }
  const std::string_view rest = TrimBlanks(code.substr(end));
  const std::size_t equals = first.find('=');
  if (equals != std::string_view::npos || (!rest.empty() && rest.front() == '=')) {
    const std::string_view name = first.substr(0, equals);
    if (!IsName(name)) Fail("bad name " + Shown(name));
    line.definedName = name;
    line.operands = TrimBlanks(code.substr(code.find('=') + 1));
    return line;
  }
  SplitStatement(code, line);
  return line;
}

}  // namespace vorndis::assembler

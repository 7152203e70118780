#include "frontend/plain_text.h"

#include <cstring>

#include "vorndis/run_state.h"

namespace vorndis {
namespace {

constexpr std::string_view kIndent = "\t\t\t";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The text's line in the listing line `line`: behind the indent, or behind
// ADDR TAB BYTES and the TABs up to the one in front of the mnemonic.
std::string_view TextOfLine(std::string_view line) {
  if (line.starts_with(kIndent)) return line.substr(kIndent.size());
  if (line.empty() || !IsHexDigit(line[0])) return line;
  std::size_t at = line.find('\t');
  if (at == std::string_view::npos) return line;
  ++at;
  while (at < line.size() && IsHexDigit(line[at])) ++at;
  while (at + 1 < line.size() && line[at + 1] == '\t') ++at;
  return line.substr(at);
}

// The end of the line from `begin`: its LF, or the end of the listing.
std::size_t LineEnd(std::string_view listing, std::size_t begin) {
  const void* found = std::memchr(listing.data() + begin, '\n', listing.size() - begin);
  return found == nullptr ? listing.size() : static_cast<std::size_t>(static_cast<const char*>(found) - listing.data());
}

}  // namespace

bool KeepsWholeLines(std::string_view listing) {
  for (std::size_t begin = 0; begin < listing.size();) {
    const std::size_t end = LineEnd(listing, begin);
    if (end - begin >= kLineBufferCapacity) return false;
    begin = end + 1;
  }
  return true;
}

std::string PlainFromListing(std::string_view listing, std::string_view lineEnd) {
  std::string text;
  text.reserve(listing.size());
  for (std::size_t begin = 0; begin < listing.size();) {
    const std::size_t end = LineEnd(listing, begin);
    text.append(TextOfLine(listing.substr(begin, end - begin)));
    if (end == listing.size()) break;
    text.append(lineEnd);
    begin = end + 1;
  }
  return text;
}

}  // namespace vorndis

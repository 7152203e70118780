// The lines of a text without their line ends: the one splitter of every
// reader of lines (records, hints, listings, the assembler's listing, the
// round-trip check).
#pragma once

#include <string_view>

namespace vorndis {

// Removes the next line from `text` and returns it without its LF or CR LF.
// A last line without LF is a line; an empty text has none.
inline std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Calls `visit` with every line of `text`, as TakeLine gives them.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) visit(TakeLine(text));
}

}  // namespace vorndis

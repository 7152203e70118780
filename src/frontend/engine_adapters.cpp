#include "frontend/engine_adapters.h"

#include <algorithm>
#include <cstring>

namespace vorndis {

void AppendWithLineFeeds(std::string& out, std::string_view text) {
  // Blocks between line ends are copied whole: the output is mostly short
  // lines, and a byte-by-byte copy would cost more than the rest of a run.
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\r', text.size());
    if (found == nullptr) {
      out.append(text);
      return;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const bool lineEnd = at + 1 < text.size() && text[at + 1] == '\n';
    out.append(text.substr(0, lineEnd ? at : at + 1));
    text.remove_prefix(at + 1);
  }
}

void RecordConsole::Write(std::string_view text) {
  if (!verbose_) return;
  std::string converted;
  AppendWithLineFeeds(converted, text);
  platform_.WriteError(converted);
}

namespace {

constexpr std::string_view kNewSymbol = "New symbol in 2nd pass: ";
constexpr std::size_t kNewSymbolsShown = 5;

std::string_view WithoutLineEnds(std::string_view text) {
  // The engine puts a line end in front to close a line of progress marks.
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

}  // namespace

void RecordConsole::WriteWarning(std::string_view text) {
  const std::string_view warning = WithoutLineEnds(text);
  if (!verbose_ && warning.starts_with(kNewSymbol)) {
    const std::string address(warning.substr(kNewSymbol.size()));
    // The page of --html runs the engine again: the same warnings once more.
    if (std::find(newSymbols_.begin(), newSymbols_.end(), address) == newSymbols_.end()) newSymbols_.push_back(address);
    return;
  }
  std::string line = "vorn: warning: ";
  AppendWithLineFeeds(line, warning);
  line += '\n';
  platform_.WriteError(line);
}

void RecordConsole::WriteNewSymbolSummary() {
  if (newSymbols_.empty()) return;
  std::string line = "vorn: warning: " + std::string(kNewSymbol);
  if (newSymbols_.size() > 1) line += std::to_string(newSymbols_.size()) + " symbols, at ";
  const std::size_t shown = std::min(newSymbols_.size(), kNewSymbolsShown);
  for (std::size_t i = 0; i < shown; ++i) line += (i == 0 ? "" : ", ") + newSymbols_[i];
  if (newSymbols_.size() > shown)
    line += " and " + std::to_string(newSymbols_.size() - shown) + " more (-v lists them all)";
  platform_.WriteError(line + "\n");
  newSymbols_.clear();
}

std::size_t SpanImage::Read(std::uint8_t* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace vorndis

#include "frontend/engine_adapters.h"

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

void RecordConsole::WriteWarning(std::string_view text) {
  // The engine puts a line end in front to close a line of progress marks.
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  std::string line = "vorn: warning: ";
  AppendWithLineFeeds(line, text);
  platform_.WriteError(line);
}

std::size_t SpanImage::Read(std::uint8_t* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace vorndis

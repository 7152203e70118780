#include <cstdio>

#include "vorndis/posix_platform.h"

namespace vorndis {

void StdioConsole::Write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    throw IoError("Error: cannot write the console");
  }
}

void StdioConsole::Flush() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw IoError("Error: cannot write the console");
}

bool StdioConsole::ReadLine(std::string& line) {
  Flush();  // the prompt stands on the console before the answer is read
  line.clear();
  // One character more than is kept, so that the CR of a CR LF line of
  // exactly the capacity is still seen as its line end.
  constexpr std::size_t kKept = kConsoleLineCapacity + 1;
  int c = 0;
  while ((c = getc_unlocked(stdin)) != EOF && c != '\n') {
    if (line.size() < kKept) line.push_back(static_cast<char>(c));
  }
  if (c == EOF && std::ferror(stdin)) throw IoError("Error: cannot read the console");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kConsoleLineCapacity) line.resize(kConsoleLineCapacity);
  return c != EOF || !line.empty();
}

void StdioConsole::WriteErrorLine(std::string_view line) noexcept {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace vorndis

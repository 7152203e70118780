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
  int c = 0;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && std::ferror(stdin)) throw IoError("Error: cannot read the console");
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}

}  // namespace vorndis

// The real console (standard input and output) and file system.
#pragma once

#include <string>

#include "vorndis/platform.h"

namespace vorndis {

class StdioConsole : public Console {
 public:
  void Write(std::string_view text) override;
  bool ReadLine(std::string& line) override;
  void Flush() override;
};

// Names use "\" (or "/") between directories. A name that does not exist as
// written is matched against the directory entries ignoring case, one
// directory at a time, the first match in byte order winning.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ImageFile> OpenImage(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateOutput(const std::string& name) override;
};

// The path on disk for a name: every part matched ignoring case where the
// part as written does not exist; with `keepLast` the last part stays as
// written (a file about to be created).
std::string ResolveCaseInsensitive(const std::string& name, bool keepLast);

}  // namespace vorndis

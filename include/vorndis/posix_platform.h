// The real console (standard input and output) and file system.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "vorndis/platform.h"

namespace vorndis {

class StdioConsole : public Console {
 public:
  void Write(std::string_view text) override;
  bool ReadLine(std::string& line) override;
  void Flush() override;
  void WriteErrorLine(std::string_view line) noexcept override;
};

// What makes two names the same file: its device and inode.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Names use "\" (or "/") between directories. A name that does not exist as
// written is matched against the directory entries ignoring case, one
// directory at a time, the first match in byte order winning. An output that
// is the same file as an image opened before (through a link, another
// spelling or a cut name) is refused, and the image is left untouched.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ImageFile> OpenImage(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateOutput(const std::string& name) override;

 private:
  std::vector<FileIdentity> openedImages_;
};

// The path on disk for a name: every part matched ignoring case where the
// part as written does not exist; with `keepLast` the last part stays as
// written (a file about to be created).
std::string ResolveCaseInsensitive(const std::string& name, bool keepLast);

}  // namespace vorndis

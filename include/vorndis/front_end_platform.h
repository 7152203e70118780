// What the front end vorn needs of its surroundings, as a small interface so
// that a whole command runs in memory in the tests and on the real streams
// and files in the executable.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/platform.h"

namespace vorndis {

// A file that cannot be read or written: `file` names it, `cause` says why
// (the system's message where there is one).
class FileFault : public std::runtime_error {
 public:
  FileFault(std::string file, std::string cause)
      : std::runtime_error(file + ": " + cause), file_(std::move(file)), cause_(std::move(cause)) {}
  const std::string& file() const { return file_; }
  const std::string& cause() const { return cause_; }

 private:
  std::string file_;
  std::string cause_;
};

// An output written whole or not at all: its text goes to a temporary file
// beside the target, which Commit() renames over the target. Destroyed
// without Commit(), it leaves the target as it was.
class ReplacingOutput : public OutputFile {
 public:
  // Throws FileFault when the temporary file cannot be renamed.
  virtual void Commit() = 0;
};

class FrontEndPlatform {
 public:
  virtual ~FrontEndPlatform() = default;
  // The whole file; "-" is standard input. Throws FileFault.
  virtual std::vector<std::uint8_t> ReadWhole(const std::string& path) = 0;
  // True when the file exists (links followed).
  virtual bool Exists(const std::string& path) = 0;
  // True when both names exist and are the same file (links followed).
  virtual bool SameFile(const std::string& first, const std::string& second) = 0;
  // A replacing output for `path`; throws FileFault when it cannot be made.
  virtual std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) = 0;
  // Standard output as an output file; throws IoError on a failed write.
  virtual OutputFile& StandardOutput() = 0;
  // Standard error; never throws (there is nowhere left to report to).
  virtual void WriteError(std::string_view text) noexcept = 0;
};

// One whole run of vorn: `arguments` are the words after the program name.
// Returns the exit status (0 success, 1 failure, 2 usage error).
int RunVorn(const std::vector<std::string>& arguments, FrontEndPlatform& platform);

}  // namespace vorndis

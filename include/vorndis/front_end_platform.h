// What the front end vorn needs of its surroundings, as a small interface so
// that a whole command runs in memory in the tests and on the real streams
// and files in the executable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// Standard output's reader has gone (a closed pipe): the run ends quietly
// with kReaderGoneStatus, as a program ended by SIGPIPE would.
class ReaderGone : public IoError {
 public:
  using IoError::IoError;
};

inline constexpr int kReaderGoneStatus = 128 + 13;

// Which file a name stands for, links followed: a regular file by its device
// and node; a name that does not exist yet by its directory's device and node
// and its last part, so that two spellings of one new file are equal too.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t node = 0;
  std::string newName;  // empty for a file that exists
  bool operator==(const FileIdentity&) const = default;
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
  // The file `path` stands for ("-": standard input); none for a device, a
  // FIFO or a name that cannot be looked up, which cannot be replaced.
  virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
  // The file standard output writes, when it is one.
  virtual std::optional<FileIdentity> IdentifyStandardOutput() = 0;
  // A replacing output for `path`; throws FileFault when it cannot be made,
  // also when the user could not open an existing `path` for writing.
  virtual std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) = 0;
  // Commit() of each output, in order, with nothing in between that could
  // stop the program (the signals that would end it wait until all are done).
  virtual void CommitTogether(const std::vector<ReplacingOutput*>& outputs) {
    for (ReplacingOutput* output : outputs) output->Commit();
  }
  // Standard output as an output file; throws IoError on a failed write.
  virtual OutputFile& StandardOutput() = 0;
  // Standard error; never throws (there is nowhere left to report to).
  virtual void WriteError(std::string_view text) noexcept = 0;
};

// One whole run of vorn: `arguments` are the words after the program name.
// Returns the exit status (0 success, 1 failure, 2 usage error,
// kReaderGoneStatus when standard output's reader has gone).
int RunVorn(const std::vector<std::string>& arguments, FrontEndPlatform& platform);

}  // namespace vorndis

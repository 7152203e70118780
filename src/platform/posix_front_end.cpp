// The front end's files: whole files read at once, outputs written beside
// their target and renamed over it, so that a failure leaves the old file.
#include "vorndis/posix_front_end.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/temporary_files.h"

namespace vorndis {
namespace {

// More than any 6809 image or record file of one can need: a device that
// never ends (/dev/zero) is refused instead of taking all memory.
constexpr std::size_t kLargestInput = std::size_t{64} << 20;

std::string SystemCause() { return std::strerror(errno); }

// Standard output's reader gone is no fault of the run (`vorn dis | head`);
// on any other file it is.
enum class ClosedReader { failure, quietEnd };

void WriteAll(int fd, std::string_view text, const std::string& name, ClosedReader closedReader) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EPIPE && closedReader == ClosedReader::quietEnd) throw ReaderGone(name + ": reader gone");
    if (count <= 0) throw IoError(name + ": " + SystemCause());
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

[[noreturn]] void FailTooLarge(const std::string& name) {
  throw FileFault(name, "larger than 64 MB (67108864 bytes), the most vorn reads");
}

// The whole input. `expected` is a regular file's size, 0 for a pipe or a
// device: the bytes are read into a buffer of that size at once, with no
// growing and copying while the file is read.
std::vector<std::uint8_t> ReadDescriptor(int fd, const std::string& name, std::size_t expected = 0) {
  if (expected > kLargestInput) FailTooLarge(name);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(expected + 1);  // one more, to see the end without a second buffer
  std::uint8_t block[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw FileFault(name, SystemCause());
    if (count == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(count) > kLargestInput) FailTooLarge(name);
    bytes.insert(bytes.end(), block, block + count);
  }
}

// Writes to a descriptor it owns; Close() reports a failed close.
class DescriptorOutput : public ReplacingOutput {
 public:
  DescriptorOutput(int fd, std::string name, bool owned, ClosedReader closedReader = ClosedReader::failure)
      : fd_(fd), name_(std::move(name)), owned_(owned), closedReader_(closedReader) {}
  ~DescriptorOutput() override { Close(); }
  void Write(std::string_view text) override { WriteAll(fd_, text, name_, closedReader_); }
  bool Close() override {
    if (fd_ < 0 || !owned_) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }
  void Commit() override {}

 protected:
  int fd_;
  std::string name_;
  bool owned_;
  ClosedReader closedReader_;
};

// The temporary file beside the target, renamed over it by Commit(); a
// signal that ends the program before removes it (temporary_files.h).
// `shown` is the name the user gave, `target` the file it names.
class RenamedOutput : public DescriptorOutput {
 public:
  RenamedOutput(int fd, std::unique_ptr<char[]> temporary, const std::string& shown, std::string target)
      : DescriptorOutput(fd, shown, true), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~RenamedOutput() override {
    DescriptorOutput::Close();
    const temporary_files::SignalsHeld held;
    if (!committed_) ::unlink(temporary_.get());
    temporary_files::Forget(temporary_.get());
  }
  void Commit() override {
    const temporary_files::SignalsHeld held;
    if (::rename(temporary_.get(), target_.c_str()) != 0) throw FileFault(name_, SystemCause());
    committed_ = true;
    temporary_files::Forget(temporary_.get());
  }

 private:
  std::unique_ptr<char[]> temporary_;  // where the handler can read it: never moved
  std::string target_;
  bool committed_ = false;
};

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of symbolic links ends in (the name itself when it is
// no link); the file there need not exist. Throws FileFault on a loop.
std::string FinalName(const std::string& path) {
  std::string name = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), link, sizeof link);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof link) throw FileFault(path, SystemCause());
    const std::string target(link, static_cast<std::size_t>(length));
    if (target.starts_with('/')) {
      name = target;
    } else {
      name = DirectoryOf(name);
      name += '/';
      name += target;
    }
  }
  throw FileFault(path, std::strerror(ELOOP));
}

// A replaced file keeps its permissions, owner and group; a new one gets the
// usual permissions under the process's mask. Owner and group are kept as
// far as the system lets this user (root may give the file back to its
// owner, a user only to a group of their own).
void TakeOverAttributes(int fd, const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    // The owner first: a change of owner clears the set-user-ID and
    // set-group-ID bits, which the permissions then give back.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    ::fchmod(fd, info.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

std::optional<FileIdentity> IdentityOf(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
}

std::optional<FileIdentity> DescriptorIdentity(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() { temporary_files::RemoveOnSignals(); }

PosixFrontEnd::PosixFrontEnd()
    : standardOutput_(std::make_unique<DescriptorOutput>(1, "standard output", false, ClosedReader::quietEnd)) {}
PosixFrontEnd::~PosixFrontEnd() = default;

std::vector<std::uint8_t> PosixFrontEnd::ReadWhole(const std::string& path) {
  if (path == "-") return ReadDescriptor(0, "standard input");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileFault(path, SystemCause());
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FileFault(path, "is a directory");
  }
  try {
    const bool regular = S_ISREG(info.st_mode);
    std::vector<std::uint8_t> bytes = ReadDescriptor(fd, path, regular ? static_cast<std::size_t>(info.st_size) : 0);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

bool PosixFrontEnd::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::optional<FileIdentity> PosixFrontEnd::Identify(const std::string& path) {
  if (path == "-") return DescriptorIdentity(0);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return IdentityOf(info);
  if (errno != ENOENT) return std::nullopt;
  // Not there yet (or a link to a name not there yet): the directory it
  // would be made in and its last part.
  const std::string final = FinalName(path);
  struct stat directory {};
  if (::stat(DirectoryOf(final).c_str(), &directory) != 0) return std::nullopt;
  const std::size_t slash = final.find_last_of('/');
  return FileIdentity{static_cast<std::uint64_t>(directory.st_dev), static_cast<std::uint64_t>(directory.st_ino),
                      slash == std::string::npos ? final : final.substr(slash + 1)};
}

std::optional<FileIdentity> PosixFrontEnd::IdentifyStandardOutput() { return DescriptorIdentity(1); }

std::unique_ptr<ReplacingOutput> PosixFrontEnd::CreateReplacing(const std::string& path) {
  const std::string target = FinalName(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or FIFO is written as it is: it cannot be replaced.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileFault(path, SystemCause());
    return std::make_unique<DescriptorOutput>(fd, path, true);
  }
  // A rename ignores the target's permissions: refuse what a shell's
  // redirection would refuse.
  if (exists && ::access(target.c_str(), W_OK) != 0) throw FileFault(path, SystemCause());
  const std::string pattern = target + ".vorn-XXXXXX";
  auto temporary = std::make_unique<char[]>(pattern.size() + 1);
  std::memcpy(temporary.get(), pattern.c_str(), pattern.size() + 1);
  const temporary_files::SignalsHeld held;
  const int fd = ::mkostemp(temporary.get(), O_CLOEXEC);
  if (fd < 0) throw FileFault(path, SystemCause());
  temporary_files::Remember(temporary.get());
  TakeOverAttributes(fd, target);
  return std::make_unique<RenamedOutput>(fd, std::move(temporary), path, target);
}

void PosixFrontEnd::CommitTogether(const std::vector<ReplacingOutput*>& outputs) {
  const temporary_files::SignalsHeld held;
  for (ReplacingOutput* output : outputs) output->Commit();
}

OutputFile& PosixFrontEnd::StandardOutput() { return *standardOutput_; }

void PosixFrontEnd::WriteError(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t count = ::write(2, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace vorndis

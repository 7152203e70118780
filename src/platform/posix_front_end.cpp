// The front end's files: whole files read at once, outputs written beside
// their target and renamed over it, so that a failure leaves the old file.
#include "vorndis/posix_front_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorndis {
namespace {

// More than any 6809 image or record file of one can need: a device that
// never ends (/dev/zero) is refused instead of taking all memory.
constexpr std::size_t kLargestInput = std::size_t{64} << 20;

std::string SystemCause() { return std::strerror(errno); }

void WriteAll(int fd, std::string_view text, const std::string& name) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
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
  DescriptorOutput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
  ~DescriptorOutput() override { Close(); }
  void Write(std::string_view text) override { WriteAll(fd_, text, name_); }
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
};

// The temporary file beside the target, renamed over it by Commit().
class RenamedOutput : public DescriptorOutput {
 public:
  RenamedOutput(int fd, std::string temporary, std::string target)
      : DescriptorOutput(fd, target, true), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~RenamedOutput() override {
    DescriptorOutput::Close();
    if (!committed_) ::unlink(temporary_.c_str());
  }
  void Commit() override {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw FileFault(target_, SystemCause());
    committed_ = true;
  }

 private:
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// The permissions a new file gets: those of the file it replaces, or the
// usual ones under the process's mask.
mode_t NewFileMode(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PosixFrontEnd::PosixFrontEnd() : standardOutput_(std::make_unique<DescriptorOutput>(1, "standard output", false)) {}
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

bool PosixFrontEnd::SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::unique_ptr<ReplacingOutput> PosixFrontEnd::CreateReplacing(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // A device or FIFO is written as it is: it cannot be replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileFault(path, SystemCause());
    return std::make_unique<DescriptorOutput>(fd, path, true);
  }
  std::string temporary = path + ".vorn-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw FileFault(path, SystemCause());
  ::fchmod(fd, NewFileMode(path));
  return std::make_unique<RenamedOutput>(fd, temporary, path);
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

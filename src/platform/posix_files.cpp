// Image and output files on a POSIX file system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "vorndis/posix_platform.h"

namespace vorndis {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

// The entry of `directory` that equals `part` ignoring case, first in byte order.
std::optional<std::string> MatchIgnoringCase(const std::string& directory, const std::string& part) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::string wanted = Lower(part);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (Lower(candidate) == wanted && (!best || candidate < *best)) best = candidate;
  }
  ::closedir(dir);
  return best;
}

std::vector<std::string> SplitParts(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

std::string Describe(const std::string& path) { return path + ": " + std::strerror(errno); }

// Opened without blocking, so that a FIFO or a device named as the image is
// refused at once instead of waiting for a writer; only a regular file is an
// image.
int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FileIdentity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Opens the output without emptying it: only once it is known not to be an
// image of this run is a regular file emptied. A device or FIFO is written as
// it is. -1 on failure, the descriptor closed.
int OpenOutputKeepingImages(const std::string& path, const std::vector<FileIdentity>& images) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  bool usable = ::fstat(fd, &info) == 0;
  if (usable && S_ISREG(info.st_mode)) {
    for (const FileIdentity& image : images) usable = usable && !(image == IdentityOf(info));
    usable = usable && ::ftruncate(fd, 0) == 0;
  }
  if (!usable) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An open file descriptor, closed once: by Close, which says whether the
// close succeeded, or at the end of its holder.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  bool Close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

class PosixImage : public ImageFile {
 public:
  PosixImage(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
    if (!fd_.open()) return 0;
    for (;;) {
      const ssize_t count = ::read(fd_.get(), buffer, capacity);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw IoError("Error: cannot read " + Describe(path_));
    }
  }
  bool Reopen() override {
    fd_.Reset(OpenRegularFile(path_));
    return fd_.open();
  }
  bool Close() override { return fd_.Close(); }

 private:
  std::string path_;
  Descriptor fd_;
};

class PosixOutput : public OutputFile {
 public:
  PosixOutput(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  void Write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t count = fd_.open() ? ::write(fd_.get(), text.data(), text.size()) : -1;
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) throw IoError("Error: cannot write " + Describe(path_));
      text.remove_prefix(static_cast<std::size_t>(count));
    }
  }
  bool Close() override { return fd_.Close(); }

 private:
  std::string path_;
  Descriptor fd_;
};

}  // namespace

std::string ResolveCaseInsensitive(const std::string& name, bool keepLast) {
  const std::vector<std::string> parts = SplitParts(name);
  std::string path;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {
      if (i == 0) path.assign(1, '/');  // a name that starts with a separator
      continue;
    }
    std::string next = Join(path, part);
    const bool last = i + 1 == parts.size();
    if (!(last && keepLast) && !Exists(next)) {
      if (const auto match = MatchIgnoringCase(path, part)) next = Join(path, *match);
    }
    path = next;
  }
  return path;
}

std::unique_ptr<ImageFile> PosixFileSystem::OpenImage(const std::string& name) {
  const std::string path = ResolveCaseInsensitive(name, false);
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) == 0) openedImages_.push_back(IdentityOf(info));
  return std::make_unique<PosixImage>(path, fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateOutput(const std::string& name) {
  const std::string path = ResolveCaseInsensitive(name, true);
  const int fd = OpenOutputKeepingImages(path, openedImages_);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutput>(path, fd);
}

}  // namespace vorndis

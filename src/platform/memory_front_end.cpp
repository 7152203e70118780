/*
 * Keeps the front end's files, links and standard streams in memory. CreateReplacing hands out a
 * writer that gathers text and, on Commit, passes it back through Replace, so a file keeps its old
 * bytes until then. Reads, identities and replacements go through Resolve first, so a link and its
 * target act as one file.
 */
#include "vorndis/memory_front_end.h"

namespace vorndis {
namespace {

class StringOutput : public ReplacingOutput {
 public:
  explicit StringOutput(std::string& text) : text_(text) {}
  void Write(std::string_view text) override { text_.append(text); }
  bool Close() override { return true; }
  void Commit() override {}

 private:
  std::string& text_;
};

// Collects the text and puts it in place of the file only at Commit().
class MemoryReplacing : public ReplacingOutput {
 public:
  MemoryReplacing(std::string name, MemoryFrontEnd& owner, std::size_t limit)
      : name_(std::move(name)), owner_(owner), limit_(limit) {}
  void Write(std::string_view text) override {
    // The sum may equal the limit: with limit 10 and 8 bytes pending, 2 more fit, while 3 throw
    // and add nothing.
    if (pending_.size() + text.size() > limit_) throw IoError(name_ + ": No space left on device");
    pending_.append(text);
  }
  bool Close() override { return true; }
  void Commit() override { owner_.Replace(name_, pending_); }

 private:
  std::string name_;
  MemoryFrontEnd& owner_;
  std::string pending_;
  std::size_t limit_;
};

}  // namespace

MemoryFrontEnd::MemoryFrontEnd() : standardOutput_(std::make_unique<StringOutput>(out_)) {}
MemoryFrontEnd::~MemoryFrontEnd() = default;

// Follows one link only: with a to b and b to c, a gives b.
std::string MemoryFrontEnd::Resolve(const std::string& path) const {
  const auto link = links_.find(path);
  return link == links_.end() ? path : link->second;
}

std::string MemoryFrontEnd::Text(const std::string& path) const {
  const std::vector<std::uint8_t>& bytes = files_.at(Resolve(path));
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> MemoryFrontEnd::ReadWhole(const std::string& path) {
  if (path == "-") return standardInput_;
  const auto found = files_.find(Resolve(path));
  if (found == files_.end()) throw FileFault(path, "No such file or directory");
  return found->second;
}

std::optional<FileIdentity> MemoryFrontEnd::Identify(const std::string& path) {
  if (path == "-") return standardInputFile_;
  // Both numbers are 0 for every named file, so the resolved name alone tells them apart; the file
  // need not exist.
  return FileIdentity{0, 0, Resolve(path)};
}

std::unique_ptr<ReplacingOutput> MemoryFrontEnd::CreateReplacing(const std::string& path) {
  return std::make_unique<MemoryReplacing>(path, *this, writeLimit_);
}

void MemoryFrontEnd::Replace(const std::string& path, std::string_view text) {
  // Through a link, the file it names is replaced.
  AddFile(Resolve(path), text);
}

}  // namespace vorndis

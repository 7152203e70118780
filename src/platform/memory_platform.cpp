/*
 * Runs images, outputs and the console from memory, with failures switched on through shared fault
 * settings. OpenImage and CreateOutput return readers and writers that refer to the stored bytes
 * and text, so the file system must outlive them. Opening an image also records its name, which
 * CreateOutput later refuses.
 */
#include "vorndis/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace vorndis {
namespace {

class MemoryImage : public ImageFile {
 public:
  MemoryImage(const std::vector<std::uint8_t>& bytes, const MemoryFileSystem::Faults& faults)
      : bytes_(bytes), faults_(faults) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
    // The position never passes the size, so the subtraction cannot wrap: 10 bytes at position 8
    // with capacity 4 give 2, then 0 for the end.
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  bool Reopen() override {
    position_ = 0;
    return !faults_.failReopen;
  }
  bool Close() override { return !faults_.failImageClose; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  // Held by reference, so a fault switched on after opening still takes effect.
  const MemoryFileSystem::Faults& faults_;
  std::size_t position_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(std::string name, std::string& text, const MemoryFileSystem::Faults& faults)
      : name_(std::move(name)), text_(text), faults_(faults) {}
  void Write(std::string_view text) override {
    if (text_.size() + text.size() > faults_.outputLimit) throw IoError("Error: cannot write " + name_);
    text_.append(text);
  }
  bool Close() override { return !faults_.failOutputClose; }

 private:
  std::string name_;
  std::string& text_;
  const MemoryFileSystem::Faults& faults_;
};

}  // namespace

void MemoryConsole::Write(std::string_view text) {
  if (output_.size() + text.size() > writeLimit_) throw IoError("Error: cannot write the console");
  output_.append(text);
}

bool MemoryConsole::ReadLine(std::string& line) {
  line.clear();
  // When the input is used up, the caller gets false and an empty line.
  if (next_ >= input_.size()) return false;
  line = input_[next_++];
  return true;
}

std::unique_ptr<ImageFile> MemoryFileSystem::OpenImage(const std::string& name) {
  const auto found = images_.find(name);
  if (found == images_.end()) return nullptr;
  openedImages_.push_back(name);
  return std::make_unique<MemoryImage>(found->second, faults_);
}

std::unique_ptr<OutputFile> MemoryFileSystem::CreateOutput(const std::string& name) {
  if (faults_.failCreate) return nullptr;
  // Both refusals come before the lookup below, which would add an entry, and before the clearing
  // of earlier text.
  if (std::find(openedImages_.begin(), openedImages_.end(), name) != openedImages_.end()) return nullptr;
  std::string& text = outputs_[name];
  text.clear();
  return std::make_unique<MemoryOutput>(name, text, faults_);
}

}  // namespace vorndis

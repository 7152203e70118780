// The console and file system in memory: whole runs without touching the disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vorndis/platform.h"

namespace vorndis {

class MemoryConsole : public Console {
 public:
  explicit MemoryConsole(std::vector<std::string> inputLines = {}) : input_(std::move(inputLines)) {}
  void Write(std::string_view text) override;
  bool ReadLine(std::string& line) override;
  void WriteErrorLine(std::string_view line) noexcept override { failures_.append(line).push_back('\n'); }

  const std::string& Output() const { return output_; }
  // What went to the error stream: warnings, and reports the console could not take.
  const std::string& ErrorLines() const { return failures_; }
  // Makes every write fail once `limit` characters have been written.
  void FailWritesAfter(std::size_t limit) { writeLimit_ = limit; }

 private:
  std::vector<std::string> input_;
  std::size_t next_ = 0;
  std::string output_;
  std::string failures_;
  std::size_t writeLimit_ = SIZE_MAX;
};

class MemoryFileSystem : public FileSystem {
 public:
  struct Faults {
    bool failReopen = false;
    bool failImageClose = false;
    bool failCreate = false;
    bool failOutputClose = false;
    std::size_t outputLimit = SIZE_MAX;  // writes beyond this many bytes fail
  };

  void AddImage(const std::string& name, std::vector<std::uint8_t> bytes) { images_[name] = std::move(bytes); }
  std::unique_ptr<ImageFile> OpenImage(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateOutput(const std::string& name) override;

  bool HasOutput(const std::string& name) const { return outputs_.count(name) != 0; }
  const std::string& Output(const std::string& name) const { return outputs_.at(name); }
  const std::map<std::string, std::string>& Outputs() const { return outputs_; }
  Faults& faults() { return faults_; }

 private:
  std::map<std::string, std::vector<std::uint8_t>> images_;
  std::vector<std::string> openedImages_;  // an output of one of these names is refused
  std::map<std::string, std::string> outputs_;
  Faults faults_;
};

}  // namespace vorndis

// The front end's streams and files in memory: whole vorn commands in tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vorndis/front_end_platform.h"

namespace vorndis {

class MemoryFrontEnd : public FrontEndPlatform {
 public:
  MemoryFrontEnd();
  ~MemoryFrontEnd() override;

  void AddFile(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }
  void AddFile(const std::string& path, std::string_view text) { files_[path].assign(text.begin(), text.end()); }
  void SetStandardInput(std::vector<std::uint8_t> bytes) { standardInput_ = std::move(bytes); }
  // Standard input read from the file `path`, as `< path` makes it.
  void SetStandardInputFile(const std::string& path) {
    standardInput_ = files_.at(Resolve(path));
    standardInputFile_ = FileIdentity{0, 0, Resolve(path)};
  }
  // Standard output written into the file `path`, as `1<> path` makes it.
  void SetStandardOutputFile(const std::string& path) { standardOutputFile_ = FileIdentity{0, 0, Resolve(path)}; }
  // Two names of one file, as a link makes them.
  void AddLink(const std::string& link, const std::string& target) { links_[link] = target; }
  // Writes to replacing outputs fail once this many bytes have been written.
  void FailWritesAfter(std::size_t limit) { writeLimit_ = limit; }
  // What a replacing output does at its commit.
  void Replace(const std::string& path, std::string_view text);

  bool Has(const std::string& path) const { return files_.count(Resolve(path)) != 0; }
  std::string Text(const std::string& path) const;
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

  std::vector<std::uint8_t> ReadWhole(const std::string& path) override;
  bool Exists(const std::string& path) override { return Has(path); }
  // In memory a file is told by its name, links followed.
  std::optional<FileIdentity> Identify(const std::string& path) override;
  std::optional<FileIdentity> IdentifyStandardOutput() override { return standardOutputFile_; }
  std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) override;
  OutputFile& StandardOutput() override { return *standardOutput_; }
  void WriteError(std::string_view text) noexcept override { err_.append(text); }

 private:
  std::string Resolve(const std::string& path) const;

  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::map<std::string, std::string> links_;
  std::vector<std::uint8_t> standardInput_;
  std::optional<FileIdentity> standardInputFile_;
  std::optional<FileIdentity> standardOutputFile_;
  std::string out_;
  std::string err_;
  std::size_t writeLimit_ = SIZE_MAX;
  std::unique_ptr<OutputFile> standardOutput_;
};

}  // namespace vorndis

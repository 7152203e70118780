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
  bool SameFile(const std::string& first, const std::string& second) override;
  std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) override;
  OutputFile& StandardOutput() override { return *standardOutput_; }
  void WriteError(std::string_view text) noexcept override { err_.append(text); }

 private:
  std::string Resolve(const std::string& path) const;

  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::map<std::string, std::string> links_;
  std::vector<std::uint8_t> standardInput_;
  std::string out_;
  std::string err_;
  std::size_t writeLimit_ = SIZE_MAX;
  std::unique_ptr<OutputFile> standardOutput_;
};

}  // namespace vorndis

// The files one run of vorn reads and writes. Before anything is written,
// every output is compared with every input and with the other outputs: no
// run replaces what it reads, nor writes two outputs into one file. The
// outputs are then written to their temporary files and renamed together.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorndis/front_end_platform.h"

namespace vorndis {

class RunFiles {
 public:
  explicit RunFiles(FrontEndPlatform& platform) : platform_(platform) {}

  // `role` is what the file is to this run ("image", "hints file",
  // "listing"), as the clash message names it; "-" is standard input.
  void AddInput(const std::string& path, const std::string& role);
  void AddOutput(const std::string& path, const std::string& role);
  void AddStandardOutput(const std::string& role);

  // Throws UsageFault "NAME: is also the ROLE" at the first output that is
  // an input or an output named before it.
  void CheckNoClash() const;

  // The output for `path`, which AddOutput named; written in full, it waits
  // for CommitAll().
  OutputFile& Create(const std::string& path);
  // Closes every output made (IoError at a failed close), then renames them
  // all; before that, any failure leaves every target as it was.
  void CommitAll();

 private:
  struct Named {
    std::string shown;
    std::string role;
    std::optional<FileIdentity> identity;
  };

  FrontEndPlatform& platform_;
  std::vector<Named> inputs_;
  std::vector<Named> outputs_;
  std::vector<std::pair<std::string, std::unique_ptr<ReplacingOutput>>> made_;
};

}  // namespace vorndis

// The front end's standard streams and files on a POSIX system.
#pragma once

#include "vorndis/front_end_platform.h"

namespace vorndis {

class PosixFrontEnd : public FrontEndPlatform {
 public:
  PosixFrontEnd();
  ~PosixFrontEnd() override;
  std::vector<std::uint8_t> ReadWhole(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool SameFile(const std::string& first, const std::string& second) override;
  std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) override;
  OutputFile& StandardOutput() override;
  void WriteError(std::string_view text) noexcept override;

 private:
  std::unique_ptr<OutputFile> standardOutput_;
};

}  // namespace vorndis

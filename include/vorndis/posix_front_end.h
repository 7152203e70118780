// The front end's standard streams and files on a POSIX system.
#pragma once

#include "vorndis/front_end_platform.h"

namespace vorndis {

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary files of the
// outputs not yet committed and then end the program by the signal.
void RemoveTemporaryFilesOnSignals();

class PosixFrontEnd : public FrontEndPlatform {
 public:
  PosixFrontEnd();
  ~PosixFrontEnd() override;
  std::vector<std::uint8_t> ReadWhole(const std::string& path) override;
  bool Exists(const std::string& path) override;
  std::optional<FileIdentity> Identify(const std::string& path) override;
  std::optional<FileIdentity> IdentifyStandardOutput() override;
  std::unique_ptr<ReplacingOutput> CreateReplacing(const std::string& path) override;
  void CommitTogether(const std::vector<ReplacingOutput*>& outputs) override;
  OutputFile& StandardOutput() override;
  void WriteError(std::string_view text) noexcept override;

 private:
  std::unique_ptr<OutputFile> standardOutput_;
};

}  // namespace vorndis

// vorn's one entry point: the command line parsed, the subcommand run.
#include "frontend/asm_command.h"
#include "frontend/dis_command.h"
#include "frontend/vorn_command_line.h"
#include "vorndis/front_end_platform.h"

namespace vorndis {

int RunVorn(const std::vector<std::string>& arguments, FrontEndPlatform& platform) {
  const ParsedCommandLine parsed = ParseVornCommandLine(arguments);
  if (!parsed.command) {
    // With nothing to print, standard output is not touched. A failed write gives its own status
    // in place of the parsed one, and the error text below is then not written.
    if (!parsed.out.empty()) {
      try {
        platform.StandardOutput().Write(parsed.out);
      } catch (const ReaderGone&) {
        return kReaderGoneStatus;
      } catch (const IoError& failure) {
        platform.WriteError("vorn: " + std::string(failure.what()) + "\n");
        return kVornFailure;
      }
    }
    platform.WriteError(parsed.err);
    return parsed.status;
  }
  switch (parsed.command->subcommand) {
    case Subcommand::dis: return RunDisCommand(parsed.command->dis, platform);
    case Subcommand::assemble: return RunAsmCommand(parsed.command->assemble, platform);
  }
  // Both subcommands return above; this serves only a value outside the enum, and gives the
  // function a result on that path.
  return kVornUsageError;
}

}  // namespace vorndis

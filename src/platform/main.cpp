#include <fcntl.h>

#include <csignal>
#include <string>
#include <vector>

#include "vorndis/posix_platform.h"
#include "vorndis/run.h"

namespace {

// A standard stream that is closed at the start keeps its descriptor taken by
// /dev/null opened the wrong way round, so that neither the image nor the
// output lands on it and every use of the stream fails as on a closed stream.
void HoldClosedStandardStreams() {
  if (::fcntl(0, F_GETFD) == -1) ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (::fcntl(1, F_GETFD) == -1) ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (::fcntl(2, F_GETFD) == -1) ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  // Past a file-size limit a write then fails with EFBIG and is reported like
  // any other write failure, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A closed pipe on the console or the output is a write failure like any
  // other, reported and ending the run with its status.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorndis::StdioConsole console;
  vorndis::PosixFileSystem files;
  return vorndis::Run(arguments, console, files);
}

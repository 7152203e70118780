#include <csignal>
#include <string>
#include <vector>

#include "vorndis/posix_front_end.h"

int main(int argc, char** argv) {
  // A closed pipe or a file-size limit is a failed write, seen by the
  // writer (which ends quietly when standard output's reader has gone),
  // instead of a signal ending the program with the temporary files left.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  vorndis::RemoveTemporaryFilesOnSignals();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorndis::PosixFrontEnd platform;
  return vorndis::RunVorn(arguments, platform);
}

#include <csignal>
#include <string>
#include <vector>

#include "vorndis/posix_front_end.h"

int main(int argc, char** argv) {
  // A closed pipe or a file-size limit is a write failure, reported with
  // its cause, instead of a signal ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorndis::PosixFrontEnd platform;
  return vorndis::RunVorn(arguments, platform);
}

#include <string>
#include <vector>

#include "vorndis/posix_platform.h"
#include "vorndis/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  vorndis::StdioConsole console;
  vorndis::PosixFileSystem files;
  return vorndis::Run(arguments, console, files);
}

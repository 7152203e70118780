// Runs a program several times and prints its times: the wall time from fork
// to exit, the user and system time and the peak resident memory of each run
// as the kernel counts them for the child.
//
//   run_timed REPEATS PROGRAM [ARGUMENT...]
//
// Standard input and output of the child are /dev/null. Prints one line per
// run: "status wall_ms user_ms system_ms peak_kb". The timer itself is small,
// so the peak it passes on to the child through fork stays below any peak of
// the program measured.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

[[noreturn]] void RunChild(char** argv) {
  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0) _exit(126);
  execv(argv[0], argv);
  _exit(127);
}

bool RunOnce(char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) RunChild(argv);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%d %.3f %.3f %.3f %ld\n", exitStatus, wall.count(), Milliseconds(usage.ru_utime),
              Milliseconds(usage.ru_stime), usage.ru_maxrss);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_timed REPEATS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const int repeats = std::atoi(argv[1]);
  for (int i = 0; i < repeats; ++i) {
    if (!RunOnce(argv + 2)) {
      std::perror("run_timed");
      return 1;
    }
  }
  return 0;
}

// The real executable as a child process with its standard streams set up
// by the test: a standard output whose reader is gone, a standard input fed
// from memory, and the child's peak memory from the kernel's accounting.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vorndis::testing {

struct ChildResult {
  int status = -1;         // the exit status, or -1 when a signal ended it
  int signal = 0;          // the signal that ended it
  long peakKilobytes = 0;  // the child's largest resident set
};

enum class ChildOutput {
  discarded,   // /dev/null
  brokenPipe,  // a pipe whose reading end is closed before the child starts
};

// VmHWM of a running process, in KB; 0 when it cannot be read.
inline long HighWaterKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Runs `program` with `arguments` in `directory`. Standard input is a pipe
// that `feed` writes into (then closed); standard error goes to `errorFile`.
inline ChildResult RunChild(const std::string& directory, const std::string& program,
                            const std::vector<std::string>& arguments, ChildOutput output, const std::string& errorFile,
                            const std::function<void(int)>& feed) {
  int input[2];
  int out[2] = {-1, -1};
  if (::pipe(input) != 0) return {};
  if (output == ChildOutput::brokenPipe) {
    if (::pipe(out) != 0) return {};
    ::close(out[0]);  // nobody will ever read: the first write fails
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(input[0], 0);
    const int sink = output == ChildOutput::brokenPipe ? out[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(sink, 1);
    const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(error, 2);
    ::close(input[0]);
    ::close(input[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  if (out[1] >= 0) ::close(out[1]);
  // The child may stop reading early: the feed's writes must fail, not kill the test.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  if (feed) feed(input[1]);
  ::close(input[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  // The child's own peak is the high-water mark of its memory since its
  // exec, read until it ends; the kernel's ru_maxrss would also count the
  // pages of this test process that the fork copied (tens of MB under the
  // sanitizers).
  long highWater = 0;
  for (siginfo_t ended{}; ::waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != pid;) {
    highWater = std::max(highWater, HighWaterKilobytes(pid));
    ::usleep(1000);
  }
  ChildResult result;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return result;
  result.peakKilobytes = highWater > 0 ? highWater : usage.ru_maxrss;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Writes `count` bytes of `fill` in large blocks; stops when the reader is gone.
inline void WriteRepeated(int fd, char fill, std::size_t count) {
  const std::string block(1 << 20, fill);
  while (count > 0) {
    const std::size_t size = count < block.size() ? count : block.size();
    const ssize_t written = ::write(fd, block.data(), size);
    if (written <= 0) return;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace vorndis::testing

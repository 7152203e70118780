#include "platform/temporary_files.h"

#include <unistd.h>

#include <array>
#include <atomic>

namespace vorndis::temporary_files {
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// The one mutable global of the program, and why: a signal handler gets no
// argument but the signal, so the names it must remove have to be where it
// can reach them. It is kept to the least a handler can use safely: a few
// slots of lock-free atomic pointers (a run writes at most three files),
// read by the handler, which calls nothing but unlink() and raise().
constexpr std::size_t kSlots = 8;
std::array<std::atomic<const char*>, kSlots> registry{};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void RemoveAndEnd(int signal) {
  for (const std::atomic<const char*>& slot : registry) {
    const char* name = slot.load();
    if (name != nullptr) ::unlink(name);
  }
  // The handler was reset to the default action on entry (SA_RESETHAND):
  // the signal, raised again, ends the program once the handler returns.
  ::raise(signal);
}

sigset_t EndingSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signal : kEndingSignals) ::sigaddset(&set, signal);
  return set;
}

}  // namespace

void RemoveOnSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_mask = EndingSignals();
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

void Remember(const char* name) {
  for (std::atomic<const char*>& slot : registry) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, name)) return;
  }
}

void Forget(const char* name) {
  for (std::atomic<const char*>& slot : registry) {
    const char* expected = name;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vorndis::temporary_files

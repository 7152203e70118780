// The temporary files of the outputs being written, removed when SIGINT,
// SIGTERM or SIGHUP ends the program, which then ends by that signal.
#pragma once

#include <signal.h>

namespace vorndis::temporary_files {

// Installs the handlers (a signal ignored at the start stays ignored).
void RemoveOnSignals();

// `name` is removed by the handler until Forget(name); it must stay valid
// until then. Call both with the signals held (SignalsHeld), so that a
// signal never meets a file made but not yet remembered.
void Remember(const char* name);
void Forget(const char* name);

// While it lives, SIGINT, SIGTERM and SIGHUP wait.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace vorndis::temporary_files

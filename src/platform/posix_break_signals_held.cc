// The break signals held back from worker threads on a POSIX system: a new
// thread takes the signal mask of the thread that starts it, and the kernel
// gives a process's signal only to a thread that does not block it.
#include <pthread.h>

#include <csignal>
#include <new>

#include "platform/break_signals_held.h"

namespace dravolin {

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8);

BreakSignalsHeld::BreakSignalsHeld() {
  sigset_t breaks;
  sigemptyset(&breaks);
  sigaddset(&breaks, SIGINT);
  sigaddset(&breaks, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &breaks, new (saved_) sigset_t);
}

BreakSignalsHeld::~BreakSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, std::launder(reinterpret_cast<sigset_t*>(saved_)), nullptr);
}

}  // namespace dravolin

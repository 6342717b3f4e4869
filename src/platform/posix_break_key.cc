// The break key on a POSIX system: SIGINT and SIGTERM set a flag that the run
// polls at the points where no file call is in progress.
#include "platform/posix_break_key.h"

#include <pthread.h>

#include <atomic>
#include <csignal>

namespace dravolin {
namespace {

// The one piece of global state of the program: a signal handler can reach
// nothing else. An atomic that needs no lock, because the handler may run on
// any thread while the run reads the flag on its own.
std::atomic<bool> breakPressed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteBreak(int) { breakPressed.store(true, std::memory_order_relaxed); }

}  // namespace

void SignalBreakKey::Install() {
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a file call waiting on a pipe or a device is interrupted
  // and fails, and the DOS layer then finds the key pressed and stops.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  IgnoreWriteSignals();
  // A break signal that came before, held back by the mask the program was
  // started with, arrives now.
  sigset_t breaks;
  sigemptyset(&breaks);
  sigaddset(&breaks, SIGINT);
  sigaddset(&breaks, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &breaks, nullptr);
}

void SignalBreakKey::IgnoreWriteSignals() {
  // A reader that has gone and a file past the size limit are failed writes
  // the program reports, not the end of the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

SignalBreakKey::SignalBreakKey() { Install(); }

bool SignalBreakKey::Pressed() { return breakPressed.load(std::memory_order_relaxed); }

}  // namespace dravolin

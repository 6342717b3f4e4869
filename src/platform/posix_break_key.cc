// The break key on a POSIX system: SIGINT and SIGTERM set a flag that the run
// polls at the points where no file call is in progress.
#include "platform/posix_break_key.h"

#include <csignal>

namespace dravolin {
namespace {

// The one piece of global state of the program: a signal handler can reach
// nothing else, and only a volatile sig_atomic_t is safe to set from one.
volatile std::sig_atomic_t breakPressed = 0;

extern "C" void NoteBreak(int) { breakPressed = 1; }

}  // namespace

SignalBreakKey::SignalBreakKey() {
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  // A file call that the signal interrupts is restarted rather than failed:
  // the break only counts between calls.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool SignalBreakKey::Pressed() { return breakPressed != 0; }

}  // namespace dravolin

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
  // No SA_RESTART: a file call waiting on a pipe or a device is interrupted
  // and fails, and the DOS layer then finds the key pressed and stops.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool SignalBreakKey::Pressed() { return breakPressed != 0; }

}  // namespace dravolin

// The break key on the Windows console.
#include "platform/windows_break_key.h"

#include <windows.h>

#include <atomic>

namespace dravolin {
namespace {

// The one piece of global state of the program: the console's handler can
// reach nothing else.
std::atomic<bool> breakPressed{false};

BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  breakPressed = true;
  // Handled: the program ends by its own stop, not by the system's.
  return TRUE;
}

}  // namespace

ConsoleBreakKey::ConsoleBreakKey() { SetConsoleCtrlHandler(NoteBreak, TRUE); }

bool ConsoleBreakKey::Pressed() { return breakPressed; }

}  // namespace dravolin

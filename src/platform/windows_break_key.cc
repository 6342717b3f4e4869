// The break key on the Windows console.
#include "platform/windows_break_key.h"

#include <windows.h>

#include <atomic>

namespace dravolin {
namespace {

// The one piece of global state of the program: the console's handler can
// reach nothing else.
std::atomic<bool> breakPressed{false};
// The thread that makes the file calls.
HANDLE runThread = nullptr;

BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  breakPressed = true;
  // A file call waiting on a pipe or a device fails at once, and the DOS
  // layer then finds the key pressed and stops.
  if (runThread != nullptr) CancelSynchronousIo(runThread);
  // Handled: the program ends by its own stop, not by the system's.
  return TRUE;
}

}  // namespace

void ConsoleBreakKey::Install() {
  if (runThread != nullptr) return;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &runThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(NoteBreak, TRUE);
}

ConsoleBreakKey::ConsoleBreakKey() { Install(); }

bool ConsoleBreakKey::Pressed() { return breakPressed; }

}  // namespace dravolin

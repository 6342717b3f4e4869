// The real machine on Windows: Win32 files, the console, the console's
// break keys and Windows processes.
#include "platform/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "platform/mouse.h"
#include "platform/tick_clock.h"
#include "platform/windows_break_key.h"
#include "platform/windows_command_tail.h"
#include "platform/windows_console_video.h"
#include "platform/windows_dos.h"
#include "platform/windows_handler_runner.h"

namespace dravolin {

void WatchBreakKey() { ConsoleBreakKey::Install(); }

void WriteWithoutWaiting(std::string_view text) {
  // A Windows pipe has no way to ask for room; a reader that has gone fails
  // the write, which is all the program needs of it at its end.
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
}

std::unique_ptr<Dos> MakeSystemDos() { return std::make_unique<WindowsDos>(); }

void MakeStandardStreamsBinary() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::unique_ptr<CommandTail> MakeSystemCommandTail(int, char**) {
  // The C run-time's arguments have lost the blanks, commas and quotes as
  // typed; the tail is taken from the command line itself, in the OEM code
  // page as DOS handed it over and as the file names are read.
  return std::make_unique<FixedCommandTail>(TailOfCommandLine(ToDosText(GetCommandLineW())));
}

struct SystemMachine::Services {
  explicit Services(CommandTail& tail) : commandTail(tail) {
    // The stop text is CR LF already: standard output takes the bytes as
    // they are, as on DOS.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
  }

  ConsoleBreakKey breakKey;
  WindowsDos dos{&breakKey};
  WindowsConsoleVideo video;
  MonotonicTickClock clock;
  WindowsHandlerRunner handlers;
  NoMouse mouse;
  CommandTail& commandTail;
  Machine machine{dos, video, clock, handlers, mouse, commandTail, breakKey, std::cerr};
};

SystemMachine::SystemMachine(CommandTail& commandTail)
    : services_(std::make_unique<Services>(commandTail)) {}

SystemMachine::~SystemMachine() = default;

Machine& SystemMachine::machine() { return services_->machine; }

void SystemMachine::RestoreScreen() { services_->video.Restore(); }

}  // namespace dravolin

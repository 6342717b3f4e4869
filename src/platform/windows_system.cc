// The real machine on Windows: Win32 files, the console, the console's
// break keys and Windows processes.
#include "platform/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/mouse.h"
#include "platform/tick_clock.h"
#include "platform/windows_break_key.h"
#include "platform/windows_command_tail.h"
#include "platform/windows_console_video.h"
#include "platform/windows_dos.h"
#include "platform/windows_handler_runner.h"

namespace dravolin {

void WatchBreakKey() { ConsoleBreakKey::Install(); }

void ReportFailedWrites() {}  // Windows fails such writes without a signal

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
  // Messages for the console the screen is drawn on wait until the screen
  // is put back, so that they stand below its lines, not among them; a
  // standard error that is a file or a pipe gets each one at once.
  std::ostringstream heldMessages;
  std::ostream& messages = video.Drawing() && _isatty(_fileno(stderr))
                               ? static_cast<std::ostream&>(heldMessages)
                               : std::cerr;
  Machine machine{dos, video, clock, handlers, mouse, commandTail, breakKey, messages};
};

SystemMachine::SystemMachine(CommandTail& commandTail)
    : services_(std::make_unique<Services>(commandTail)) {}

SystemMachine::~SystemMachine() { RestoreScreen(); }

Machine& SystemMachine::machine() { return services_->machine; }

void SystemMachine::RestoreScreen() {
  services_->video.Restore();
  std::cerr << services_->heldMessages.str() << std::flush;
  services_->heldMessages.str("");
}

}  // namespace dravolin

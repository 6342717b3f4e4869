// The real machine on a POSIX system: files, a terminal, signals and child
// processes.
#include "platform/system.h"

#include <poll.h>
#include <unistd.h>

#include <climits>
#include <iostream>
#include <sstream>

#include "platform/command_tail.h"
#include "platform/mouse.h"
#include "platform/posix_break_key.h"
#include "platform/posix_dos.h"
#include "platform/posix_handler_runner.h"
#include "platform/posix_terminal_video.h"
#include "platform/tick_clock.h"

namespace dravolin {

void WatchBreakKey() { SignalBreakKey::Install(); }

void ReportFailedWrites() { SignalBreakKey::IgnoreWriteSignals(); }

void WriteWithoutWaiting(std::string_view text) {
  // A pipe that polls writable has room for a short text (up to PIPE_BUF
  // bytes go in whole); a terminal or a file takes it at once anyway.
  struct pollfd out {STDOUT_FILENO, POLLOUT, 0};
  while (!text.empty() && poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0) {
    ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::unique_ptr<Dos> MakeSystemDos() { return std::make_unique<PosixDos>(); }

void MakeStandardStreamsBinary() {}  // POSIX streams translate nothing

std::unique_ptr<CommandTail> MakeSystemCommandTail(int argc, char** argv) {
  // Each argument is one parameter, as the shell split and unquoted it.
  return std::make_unique<FixedCommandTail>(ArgumentsAfterProgram(argc, argv), PATH_MAX - 1);
}

struct SystemMachine::Services {
  explicit Services(CommandTail& tail) : commandTail(tail) {}

  SignalBreakKey breakKey;
  PosixDos dos{&breakKey};
  TerminalVideo video;
  MonotonicTickClock clock;
  PosixHandlerRunner handlers;
  NoMouse mouse;
  CommandTail& commandTail;
  // Messages for the terminal the screen is drawn on wait until the screen
  // is put back, so that they stand below its lines, not among them; a
  // standard error that is a file or a pipe gets each one at once.
  std::ostringstream heldMessages;
  std::ostream& messages = video.Drawing() && isatty(STDERR_FILENO)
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

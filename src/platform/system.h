// The real machine of the system the program is built for: the build picks
// posix_system.cc or windows_system.cc, so the program above it is the same
// on every system.
#pragma once

#include <memory>
#include <string_view>

#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace dravolin {

// Sets what the process answers to the system's signals, the break key
// first: the first thing the program does, so that a break at any moment of
// a run ends it with its stop. Safe to call again.
void WatchBreakKey();

// For the programs beside the converter, which keep the system's break: a
// write to a pipe without a reader or past the file size limit fails with
// its reason instead of ending the process, so that the program can say so
// and take back what it had begun. Safe to call again.
void ReportFailedWrites();

// Writes text to standard output as far as it goes at once, and drops it
// when it cannot: a standard output that is stalled, or has no reader, must
// not keep the program from ending.
void WriteWithoutWaiting(std::string_view text);

// The system's own file services as DOS file calls.
std::unique_ptr<Dos> MakeSystemDos();

// Standard input and output move bytes as they are: no line ends are
// translated on a system that would otherwise translate them.
void MakeStandardStreamsBinary();

// The text typed after the program name, as the system hands it over.
std::unique_ptr<CommandTail> MakeSystemCommandTail(int argc, char** argv);

// One of each real service, made in the order the program's modules start:
// break key, DOS layer, screen, clock, handler runner, mouse. The command
// tail is the caller's and must outlive the machine.
class SystemMachine {
 public:
  explicit SystemMachine(CommandTail& commandTail);
  ~SystemMachine();
  SystemMachine(const SystemMachine&) = delete;
  SystemMachine& operator=(const SystemMachine&) = delete;

  Machine& machine();
  // Puts the screen back as the user had it before the program drew on it,
  // so that text written after it lands below the program's lines. Safe to
  // call more than once; the end of the machine does it too.
  void RestoreScreen();

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace dravolin

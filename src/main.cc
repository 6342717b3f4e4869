// Builds the real machine and runs one conversion.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>

#include "driver/gnu_options.h"
#include "driver/run.h"
#include "platform/command_tail.h"
#include "platform/run_time.h"
#include "platform/system.h"

namespace {

// Written without asking for memory, when there is none.
int OutOfMemory() {
  std::fputs("dravolin: out of memory\n", stderr);
  return 1;
}

// Whether the run has memory enough to begin. Under a limit that leaves
// the program's code room to load and none for the heap, the run library
// cannot even make the exception that says memory ran out, and aborts; so
// more than any step before the run's first files takes is asked for and
// given back first.
bool RoomToBegin() {
  constexpr std::size_t kRoomToBegin = 256 * 1024;
  void* room = std::malloc(kRoomToBegin);
  std::free(room);
  return room != nullptr;
}

int Main(int argc, char** argv) {
  std::unique_ptr<dravolin::CommandTail> commandTail = dravolin::MakeSystemCommandTail(argc, argv);
  // Answered before the screen is touched, so the text can go through a pipe.
  if (dravolin::AnswerGnuOption(*commandTail, std::cout)) {
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "dravolin: cannot write to standard output\n";
    return 1;
  }
  dravolin::RunEnvironment environment;
  if (const char* encoding = std::getenv(dravolin::kEncodingVariable)) {
    environment.encoding = encoding;
  }
  if (const char* threads = std::getenv(dravolin::kThreadsVariable)) environment.threads = threads;
  dravolin::SystemMachine system(*commandTail);
  try {
    return dravolin::RunConversion(system.machine(), environment);
  } catch (const dravolin::RunTimeStop& stop) {
    // The screen is put back first, so the reason lands below the screen's lines.
    system.RestoreScreen();
    dravolin::WriteWithoutWaiting(dravolin::RunTimeStopText(stop));
    return stop.status;
  } catch (const std::bad_alloc&) {
    // By now the run has given back what it held, so the screen can be put
    // back before the message.
    system.RestoreScreen();
    return OutOfMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that no moment of a run is without its break.
  dravolin::WatchBreakKey();
  if (!RoomToBegin()) return OutOfMemory();
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the screen was touched, or while it was put back.
    return OutOfMemory();
  }
}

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
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the screen was touched, or while it was put back.
    return OutOfMemory();
  }
}

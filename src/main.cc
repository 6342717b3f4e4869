// Builds the real machine and runs one conversion.
#include <iostream>

#include "driver/gnu_options.h"
#include "driver/run.h"
#include "platform/break_key.h"
#include "platform/command_tail.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/posix_dos.h"
#include "platform/process_handler_runner.h"
#include "platform/run_time.h"
#include "platform/terminal_video.h"
#include "platform/tick_clock.h"

int main(int argc, char** argv) {
  dravolin::FixedCommandTail commandTail(dravolin::TailFromArguments(argc, argv));
  // Answered before the screen is touched, so the text can go through a pipe.
  if (dravolin::AnswerGnuOption(commandTail, std::cout)) {
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "dravolin: cannot write to standard output\n";
    return 1;
  }
  dravolin::SignalBreakKey breakKey;
  dravolin::PosixDos dos;
  dravolin::TerminalVideo video;
  dravolin::MonotonicTickClock clock;
  dravolin::ProcessHandlerRunner handlers;
  dravolin::NoMouse mouse;
  dravolin::Machine machine{dos, video, clock, handlers, mouse, commandTail, breakKey, std::cerr};
  try {
    return dravolin::RunConversion(machine);
  } catch (const dravolin::RunTimeStop& stop) {
    // The terminal is put back first, so the reason lands below the screen's lines.
    video.Restore();
    std::cout << dravolin::RunTimeStopText(stop) << std::flush;
    return stop.status;
  }
}

// A whole machine of fakes: files in memory, a screen buffer, a clock that
// advances as it is read, a handler runner that records its calls, and a
// command line given as typed text or as an argument list. Tests read their state after a run.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/command_tail.h"
#include "platform/machine.h"
#include "platform/screen_buffer.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"
#include "testing/recording_handler_runner.h"
#include "testing/recording_mouse.h"
#include "testing/stepping_clock.h"

namespace dravolin {

struct FakeMachine {
  // A typed command line, as on Windows.
  explicit FakeMachine(std::string tail = "") : commandTail(std::move(tail)) {}
  // An argument list, as on POSIX systems.
  explicit FakeMachine(std::vector<std::string> arguments) : commandTail(std::move(arguments)) {}

  MemoryDos dos;
  ScreenBuffer video;
  SteppingClock clock;
  RecordingHandlerRunner handlers;
  RecordingMouse mouse;
  FixedCommandTail commandTail;
  FakeBreakKey breakKey;
  std::ostringstream diagnostics;
  Machine machine{dos, video, clock, handlers, mouse, commandTail, breakKey, diagnostics};
};

}  // namespace dravolin

// The machine beneath the program: one of each service, real or fake.
#pragma once

#include <ostream>

#include "platform/break_key.h"
#include "platform/command_tail.h"
#include "platform/dos.h"
#include "platform/handler_runner.h"
#include "platform/mouse.h"
#include "platform/tick_clock.h"
#include "platform/video_bios.h"

namespace dravolin {

struct Machine {
  Dos& dos;
  VideoBios& video;
  TickClock& clock;
  HandlerRunner& handlers;
  Mouse& mouse;
  CommandTail& commandTail;
  BreakKey& breakKey;
  // One-line messages that say what failed and with which file.
  std::ostream& diagnostics;
};

}  // namespace dravolin

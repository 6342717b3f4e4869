// The modules the programs are built of, from the DOS calls to the emission
// physics: one instance of each, started in the order the program always
// started them, since their starts act on the machine (the console hides the
// cursor, the text screen switches the VGA to bright backgrounds). The
// conversion, the signature program and the tests' fixtures all take their
// modules from here.
#pragma once

#include "errors/delays.h"
#include "errors/error_reports.h"
#include "errors/text_screen.h"
#include "platform/break_key.h"
#include "platform/dos.h"
#include "platform/handler_runner.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/tick_clock.h"
#include "platform/video_bios.h"
#include "records/emission.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"

namespace dravolin {

struct ModuleChain {
  // The console and the text screen both write through video.
  ModuleChain(Dos& dos, BreakKey& breakKey, VideoBios& video, TickClock& clock, Mouse& mouse,
              HandlerRunner& handlers)
      : dosCalls(dos, breakKey),
        files(dosCalls),
        console(video),
        pathFile(files),
        textScreen(video),
        delays(clock, mouse),
        reports(textScreen, delays, pathFile, handlers),
        emission(reports) {}
  explicit ModuleChain(Machine& machine)
      : ModuleChain(machine.dos, machine.breakKey, machine.video, machine.clock, machine.mouse,
                    machine.handlers) {}
  ModuleChain(const ModuleChain&) = delete;
  ModuleChain& operator=(const ModuleChain&) = delete;

  // In the order of their starts; each refers to those above it.
  DosCalls dosCalls;
  FileAccess files;
  Console console;
  PathFile pathFile;
  TextScreen textScreen;
  Delays delays;
  ErrorReports reports;
  Emission emission;
};

}  // namespace dravolin

// The error reports on a machine of fakes, for tests of modules that report:
// files in memory (no path file unless a test adds one), a screen buffer to
// read the notices from, a stepping clock so the waits cost no time, and a
// handler runner that records what it was asked to run.
#pragma once

#include "errors/delays.h"
#include "errors/error_reports.h"
#include "errors/text_screen.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"
#include "testing/fake_machine.h"

namespace dravolin {

struct ReportFixture {
  FakeMachine machine;
  DosCalls dosCalls{machine.dos, machine.breakKey};
  FileAccess files{dosCalls};
  PathFile pathFile{files};
  TextScreen screen{machine.video};
  Delays delays{machine.clock, machine.mouse};
  ErrorReports reports{screen, delays, pathFile, machine.handlers};
};

}  // namespace dravolin

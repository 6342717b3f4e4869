// Error reports with the real handler runner: a handler program in a
// directory that the path file names, started as a child process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "errors/error_reports.h"
#include "platform/posix_handler_runner.h"
#include "platform/screen_buffer.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"
#include "testing/path_file_image.h"
#include "testing/recording_mouse.h"
#include "testing/stepping_clock.h"

namespace dravolin {
namespace {

const char kPathFileName[] = "\\PATH.0IA";

// The real runner, with the handler directory named by the path file.
TEST(ErrorReportsTest, RealHandlerNamedByThePathFile) {
  char pattern[] = "/tmp/dravolin-report-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::filesystem::path directory(pattern);
  std::filesystem::path handler = directory / "tremmate.ovl";
  {
    std::ofstream script(handler);
    script << "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" > \"$(dirname \"$0\")/got\"\n";
  }
  ASSERT_EQ(chmod(handler.c_str(), 0755), 0);

  std::string dosDirectory = "C:" + directory.string();
  for (char& ch : dosDirectory) {
    if (ch == '/') ch = '\\';
  }
  MemoryDos dos;
  dos.files[kPathFileName] = PathFileOf({"", "", dosDirectory});
  FakeBreakKey breakKey;
  DosCalls calls(dos, breakKey);
  FileAccess files(calls);
  PathFile pathFile(files);
  ScreenBuffer buffer;
  TextScreen screen(buffer);
  SteppingClock clock;
  RecordingMouse mouse;
  Delays delays(clock, mouse);
  PosixHandlerRunner runner;
  ErrorReports reports(screen, delays, pathFile, runner);

  reports.ErrorRecord.text = Text<80>("Unobtainium $HOME; *");
  reports.ReportError(2, "TremMate", 3);

  std::ifstream got(directory / "got");
  std::stringstream content;
  content << got.rdbuf();
  EXPECT_EQ(content.str(), "2|Unobtainium $HOME; *\n");
  EXPECT_EQ(reports.LastErrorNumber, 0);
  EXPECT_TRUE(clock.reads.empty());
  EXPECT_EQ(buffer.Row(25), std::string(80, ' '));
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace dravolin

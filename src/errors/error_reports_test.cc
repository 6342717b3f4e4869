// Error reports on a machine of fakes: the path file in memory, the screen
// read back cell by cell, the waits off a stepping clock, and the handler
// runs as the recording runner saw them.
#include "errors/error_reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/screen_buffer.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"
#include "testing/path_file_image.h"
#include "testing/recording_handler_runner.h"
#include "testing/recording_mouse.h"
#include "testing/stepping_clock.h"

namespace dravolin {
namespace {

constexpr std::uint8_t kYellow = 0x0E;
constexpr std::uint8_t kYellowReversed = 0xE0;
const char kPathFileName[] = "\\PATH.0IA";

// A screen that also keeps, in order, every character written to it and how
// many clock reads had been made by then: the flash of the error number is
// overwritten at once, and the waits lie before and after the writes.
class TranscriptVideo final : public VideoBios {
 public:
  TranscriptVideo(ScreenBuffer& screen, SteppingClock& clock) : screen_(screen), clock_(clock) {}

  void SetVideoMode(std::uint16_t mode) override { screen_.SetVideoMode(mode); }
  std::uint16_t GetVideoMode() override { return screen_.GetVideoMode(); }
  void SetCursorShape(std::uint8_t start, std::uint8_t end) override {
    screen_.SetCursorShape(start, end);
  }
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override {
    screen_.SetCursorPosition(page, row, column);
  }
  void GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) override {
    screen_.GetCursorPosition(page, row, column);
  }
  void ScrollUp(std::uint8_t lines, std::uint8_t fill, std::uint8_t top, std::uint8_t left,
                std::uint8_t bottom, std::uint8_t right) override {
    screen_.ScrollUp(lines, fill, top, left, bottom, right);
  }
  void WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                     std::uint16_t count) override {
    if (!readsAtFirstWrite) readsAtFirstWrite = clock_.reads.size();
    readsAtLastWrite = clock_.reads.size();
    written.append(count, ch);
    screen_.WriteCharAttr(page, ch, attribute, count);
  }
  bool VgaPresent() override { return screen_.VgaPresent(); }
  void SetBlink(bool blink) override { screen_.SetBlink(blink); }

  void Forget() {
    written.clear();
    readsAtFirstWrite.reset();
  }

  std::string written;
  std::optional<std::size_t> readsAtFirstWrite;
  std::size_t readsAtLastWrite = 0;

 private:
  ScreenBuffer& screen_;
  SteppingClock& clock_;
};

struct Reports {
  Reports() {
    console.WriteString("Config  file name : DRAVOLIN.CON");
    video.Forget();
  }

  // Built in the order of the run: the console starts before the text screen.
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  PathFile pathFile{files};
  ScreenBuffer buffer;
  SteppingClock clock;
  TranscriptVideo video{buffer, clock};
  Console console{video};
  TextScreen screen{video};
  RecordingMouse mouse;
  Delays delays{clock, mouse};
  RecordingHandlerRunner handlers{kHandlerNotFound};
  ErrorReports reports{screen, delays, pathFile, handlers};

  void Report(std::string_view text, std::string_view module = "TremMate",
              std::uint16_t entry = 3) {
    reports.ErrorRecord.text = Text<80>(text);
    reports.ReportError(2, module, entry);
  }
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(ErrorReportsTest, NoPathFileFlashes650ThenShowsTheNotice) {
  Reports r;
  std::uint16_t consoleColumn = r.console.column();
  std::uint16_t consoleRow = r.console.row();

  r.Report("Unobtainium");

  ASSERT_EQ(r.handlers.calls.size(), 1u);
  EXPECT_EQ(r.handlers.calls[0].path, "\\TremMate");
  EXPECT_EQ(r.handlers.calls[0].code, 2);
  EXPECT_EQ(r.handlers.calls[0].text, "Unobtainium");
  EXPECT_FALSE(r.reports.ErrorRecord.flag);
  EXPECT_EQ(r.reports.LastErrorNumber, 652);
  EXPECT_EQ(r.reports.LastReportedNumber, 652);

  // The number line, the blanked row, then the notice.
  EXPECT_EQ(r.video.written,
            " 650  System is bad" + Blanks(61) + Blanks(80) + "\\TremMate not found ");
  EXPECT_EQ(r.buffer.Row(25), "\\TremMate not found " + Blanks(60));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(r.buffer.AttributeAt(column, 25), column <= 20 ? kYellowReversed : kYellow)
        << "column " << column;
  }

  // About one second before, about two after.
  const std::vector<std::uint16_t>& reads = r.clock.reads;
  ASSERT_TRUE(r.video.readsAtFirstWrite.has_value());
  std::size_t before = *r.video.readsAtFirstWrite;
  std::size_t after = r.video.readsAtLastWrite;
  ASSERT_GE(before, 2u);
  ASSERT_GE(reads.size(), after + 2);
  EXPECT_EQ(reads[before - 1] - reads[0], 18);
  EXPECT_EQ(reads.back() - reads[after], 36);

  // Cursor, colours and output mode are back: the console goes on where it stopped.
  EXPECT_EQ(r.buffer.CursorColumn(), consoleColumn);
  EXPECT_EQ(r.buffer.CursorRow(), consoleRow);
  EXPECT_EQ(r.screen.attribute(), 7);
  EXPECT_FALSE(r.screen.reverse());
  EXPECT_EQ(r.screen.outputMode(), 0);
  r.console.WriteString("!");
  EXPECT_EQ(r.buffer.Row(1), "Config  file name : DRAVOLIN.CON!" + Blanks(47));
  EXPECT_EQ(r.buffer.AttributeAt(33, 1), 7);
}

TEST(ErrorReportsTest, NumberShownIsTheOneBefore) {
  Reports r;
  r.dos.files[kPathFileName] = PathFileOf({"", "", "C:\\ERR"});

  r.Report("Unobtainium");
  EXPECT_EQ(r.video.written.substr(0, 19), "   0  System is bad");
  EXPECT_EQ(r.buffer.Row(25), "C:\\ERR\\TremMate not found " + Blanks(54));

  r.video.Forget();
  r.Report("Unobtainium");
  EXPECT_EQ(r.video.written.substr(0, 19), " 652  System is bad");
  EXPECT_EQ(r.reports.LastErrorNumber, 652);
  EXPECT_EQ(r.handlers.calls.size(), 2u);
  EXPECT_EQ(r.dos.OpenHandleCount(), 0u);
}

TEST(ErrorReportsTest, HandlerPath) {
  struct Case {
    std::optional<std::vector<std::string>> pathFile;
    std::string_view module;
    std::uint16_t entry;
    std::string path;
    std::uint16_t lastErrorNumber;
  } cases[] = {
      // Entry 0 names the handler itself; the path file is not read.
      {std::vector<std::string>{"", "", "C:\\ERR"}, "D:\\H\\TremMate", 0, "D:\\H\\TremMate", 0},
      {std::nullopt, "TremMate", 0, "TremMate", 0},
      {std::vector<std::string>{"", "", "C:\\ERR"}, "TremMate", 3, "C:\\ERR\\TremMate", 0},
      {std::vector<std::string>{"", "", "C:\\ERR\\"}, "TremMate", 3, "C:\\ERR\\TremMate", 0},
      {std::vector<std::string>{"A:\\ONE", "B:\\TWO"}, "TremFehl", 2, "B:\\TWO\\TremFehl", 0},
      // A module with a drive or from the root keeps its own path.
      {std::vector<std::string>{"", "", "C:\\ERR"}, "D:TremMate", 3, "D:TremMate", 0},
      {std::vector<std::string>{"", "", "C:\\ERR"}, "\\X\\TremMate", 3, "\\X\\TremMate", 0},
      // No path file, or too short a one: the root directory.
      {std::nullopt, "TremMate", 3, "\\TremMate", 650},
      {std::vector<std::string>{"C:\\ERR"}, "TremMate", 3, "\\TremMate", 0},
      {std::vector<std::string>{"", "", std::string(66, 'D')}, "T", 3, std::string(66, 'D') + "\\T",
       0},
  };
  for (const Case& c : cases) {
    Reports r;
    r.handlers.status = kHandlerRan;
    if (c.pathFile) r.dos.files[kPathFileName] = PathFileOf(*c.pathFile);
    r.Report("x", c.module, c.entry);
    ASSERT_EQ(r.handlers.calls.size(), 1u) << c.module;
    EXPECT_EQ(r.handlers.calls[0].path, c.path) << c.module << " entry " << c.entry;
    EXPECT_EQ(r.reports.LastErrorNumber, c.lastErrorNumber) << c.module << " entry " << c.entry;
    if (c.entry == 0) {
      EXPECT_TRUE(r.dos.log.empty()) << c.module;
    }
    // A handler that ran: no notice and no waits.
    EXPECT_EQ(r.video.written, "") << c.module;
    EXPECT_TRUE(r.clock.reads.empty()) << c.module;
  }
}

TEST(ErrorReportsTest, NoticeWordForEachStatus) {
  struct Case {
    std::uint16_t status;
    std::string notice;
  } cases[] = {
      {kHandlerNotDone, "\\TremMate not done "},
      {kHandlerNotFound, "\\TremMate not found "},
      {kHandlerBadFormat, "\\TremMate not format "},
      {kHandlerNoMemory, "\\TremMate not memory "},
      {kHandlerWrongVersion, "\\TremMate not version "},
      {6, "\\TremMate not "},
      {65535, "\\TremMate not "},
  };
  for (const Case& c : cases) {
    Reports r;
    r.handlers.status = c.status;
    r.Report("x");
    EXPECT_EQ(r.buffer.Row(25), c.notice + Blanks(80 - c.notice.size())) << "status " << c.status;
  }
}

TEST(ErrorReportsTest, LongPathEndsInColumn80) {
  Reports r;
  std::string path = "\\" + std::string(76, 'H') + "Z";  // 78, the longest path
  r.Report("x", path, 0);
  // The notice is 89 characters; from column 80 on they all land in column
  // 80, so it ends with the last blank of the notice, still reversed.
  EXPECT_EQ(r.buffer.Row(25), path + "  ");
  EXPECT_EQ(r.buffer.AttributeAt(80, 25), kYellowReversed);
  EXPECT_EQ(r.buffer.Row(24), Blanks(80));
}

TEST(ErrorReportsTest, ControlCharacterInNoticeIsAReversedLetter) {
  Reports r;
  r.Report("x", "\\Trem\x01Mate", 0);
  EXPECT_EQ(r.buffer.Row(25).substr(0, 21), "\\TremAMate not found ");
  // The letter is reversed like the text before it; after it reverse is off.
  for (int column = 1; column <= 21; ++column) {
    EXPECT_EQ(r.buffer.AttributeAt(column, 25), column <= 6 ? kYellowReversed : kYellow)
        << "column " << column;
  }
}

TEST(ErrorReportsTest, MouseIsRestoredOnlyOnRequest) {
  for (std::uint16_t request : {0, 1, 2}) {
    Reports r;
    r.handlers.status = kHandlerRan;
    r.delays.mouseState.present = true;
    r.delays.mouseState.restoreRequest = request;
    r.Report("x");
    EXPECT_EQ(r.mouse.calls.empty(), request != 1) << "request " << request;
  }
}

TEST(ErrorReportsTest, HighNumbersGoToTheNumberHandler) {
  struct Case {
    std::uint16_t handlerSwitch;
    bool screenTouched;
    std::uint16_t lastReported;
    std::uint16_t n;
    bool runs;
  } cases[] = {
      {0, true, 0, 700, false},  // the switch is off in every run of the program
      {1, true, 0, 655, false},  // below the reported numbers
      {1, true, 0, 656, true},
      {1, false, 700, 700, true},  // SetErrorNumber touches the screen first
  };
  for (const Case& c : cases) {
    Reports r;
    r.dos.files[kPathFileName] = PathFileOf({"", "", "C:\\ERR"});
    r.handlers.status = kHandlerRan;
    r.reports.HandlerSwitch = c.handlerSwitch;
    r.reports.LastReportedNumber = c.lastReported;
    r.screen.ScreenTouched = c.screenTouched;
    r.reports.SetErrorNumber(c.n);
    EXPECT_EQ(r.reports.LastErrorNumber, c.n);
    EXPECT_EQ(r.reports.LastReportedNumber, c.n);
    ASSERT_EQ(r.handlers.calls.size(), c.runs ? 1u : 0u) << "n " << c.n;
    if (c.runs) {
      EXPECT_EQ(r.handlers.calls[0].path, "C:\\ERR\\TremFehl");
      EXPECT_EQ(r.handlers.calls[0].code, c.n);
    }
  }
}

TEST(ErrorReportsTest, ReportNowSkipsANumberAlreadyReported) {
  struct Case {
    bool screenTouched;
    std::uint16_t n;
    bool runs;
  } cases[] = {
      {false, 700, false},
      {false, 701, true},
      {true, 700, true},
  };
  for (const Case& c : cases) {
    Reports r;
    r.handlers.status = kHandlerRan;
    r.reports.HandlerSwitch = 1;
    r.reports.LastReportedNumber = 700;
    r.screen.ScreenTouched = c.screenTouched;
    r.reports.ReportNow(c.n);
    ASSERT_EQ(r.handlers.calls.size(), c.runs ? 1u : 0u)
        << "touched " << c.screenTouched << " n " << c.n;
  }
}

}  // namespace
}  // namespace dravolin

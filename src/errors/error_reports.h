// Error reports: a module hands its error to ReportError, which runs the
// handler program named after the module; when that cannot be run, a notice
// stays on the bottom screen row for about two seconds. A report never ends
// the program and never waits for a key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "errors/delays.h"
#include "errors/text_screen.h"
#include "platform/handler_runner.h"
#include "support/path_file.h"
#include "support/text.h"

namespace dravolin {

// Shared with the handler programs.
struct ErrorRecordData {
  std::uint16_t code = 0;
  bool flag = false;
  Text<80> text;  // written by the reporting module before it reports
  std::uint16_t spareWord = 0;
  std::array<bool, 3> spareFlags{};
};

// Error numbers that occur.
inline constexpr std::uint16_t kPathFileFailed = 650;
inline constexpr std::uint16_t kHandlerNotRun = 652;
// From here on a number is reported to the error-number handler at once.
inline constexpr std::uint16_t kFirstReportedNumber = 656;

class ErrorReports {
 public:
  ErrorReports(TextScreen& screen, Delays& delays, PathFile& pathFile, HandlerRunner& handlers);

  ErrorRecordData ErrorRecord;
  std::uint16_t LastErrorNumber = 0;
  std::uint16_t LastReportedNumber = 0;
  // ReportNow runs the handler only while this is above 0; nothing sets it.
  std::uint16_t HandlerSwitch = 0;
  // Set at start and read nowhere.
  bool furtherFlag1 = false;
  std::uint16_t furtherWord = 0;
  bool furtherFlag2 = true;
  bool furtherFlag3 = false;

  // entry 0: module is the whole handler path; above 0: the path-file entry
  // that names the handler directory.
  void ReportError(std::uint16_t code, std::string_view module, std::uint16_t entry);
  // The notice for a handler that could not be run, between waits of about
  // one and two seconds.
  void ShowHandlerFailure(std::string_view path, std::uint16_t status);
  // Flashes the previous number and "System is bad", then stores n.
  void SetErrorNumber(std::uint16_t n);
  void ReportNow(std::uint16_t n);

 private:
  TextScreen& screen_;
  Delays& delays_;
  PathFile& pathFile_;
  HandlerRunner& handlers_;
};

}  // namespace dravolin

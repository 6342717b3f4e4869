// Error reports, the handler run and the failure notice on the message line.
#include "errors/error_reports.h"

#include "support/number_text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

// Every message line of the reports.
constexpr std::uint16_t kReportStyle = 7;
constexpr std::uint16_t kWholeLineLayout = 0;
constexpr std::uint16_t kAboutOneSecond = 1000;
constexpr std::uint16_t kAboutTwoSeconds = 2000;
constexpr char kCarriageReturn = 13;

// The word of the notice for a load status; none for statuses above 5.
std::string_view StatusWord(std::uint16_t status) {
  switch (status) {
    case kHandlerNotDone:
      return "done ";
    case kHandlerNotFound:
      return "found ";
    case kHandlerBadFormat:
      return "format ";
    case kHandlerNoMemory:
      return "memory ";
    case kHandlerWrongVersion:
      return "version ";
    default:
      return "";
  }
}

}  // namespace

ErrorReports::ErrorReports(TextScreen& screen, Delays& delays, PathFile& pathFile,
                           HandlerRunner& handlers)
    : screen_(screen), delays_(delays), pathFile_(pathFile), handlers_(handlers) {}

void ErrorReports::ReportError(std::uint16_t code, std::string_view module, std::uint16_t entry) {
  ErrorRecord.flag = false;
  ErrorRecord.code = code;

  FileName path;
  if (entry == 0) {
    StrAssign(module, path);
  } else {
    // Stays empty when the path file or its entry cannot be read, which puts
    // the handler in the root directory.
    Text<66> directory;
    pathFile_.ReadPathEntry(entry, directory, LastErrorNumber);
    JoinPath(directory.view(), module, path);
  }

  std::uint16_t status =
      handlers_.RunHandler(path.view(), ErrorRecord.code, ErrorRecord.text.view());
  if (delays_.mouseState.restoreRequest == 1) delays_.RestoreMouse();
  if (status != kHandlerRan) ShowHandlerFailure(path.view(), status);
}

void ErrorReports::ShowHandlerFailure(std::string_view path, std::uint16_t status) {
  delays_.Delay(kAboutOneSecond);
  SetErrorNumber(kHandlerNotRun);
  screen_.BeginMessageLine(kReportStyle);
  screen_.WinWriteChar(kCarriageReturn);
  screen_.ClearToLineEnd();
  screen_.ReverseOn();
  screen_.WinWriteString(path);
  screen_.WinWriteString(" not ");
  screen_.WinWriteString(StatusWord(status));
  screen_.EndMessageLine();
  delays_.Delay(kAboutTwoSeconds);
}

void ErrorReports::SetErrorNumber(std::uint16_t n) {
  // The number shown is the one stored before: 0 at the first failed report
  // of a run, 650 after a missing path file, 652 after a failed report.
  Text<8> number;
  CardToText(LastErrorNumber, number, 4);
  Text<24> text;
  StrConcat(number.view(), "  System is bad", text);
  screen_.ShowMessage(kReportStyle, kWholeLineLayout, text.view());
  if (n >= kFirstReportedNumber) {
    screen_.ScreenTouched = true;
    ReportNow(n);
  }
  LastErrorNumber = n;
  LastReportedNumber = n;
}

void ErrorReports::ReportNow(std::uint16_t n) {
  if (HandlerSwitch > 0 && (screen_.ScreenTouched || n != LastReportedNumber)) {
    ReportError(n, "TremFehl", 3);
  }
}

}  // namespace dravolin

// One run of the program: the banner, the three parameters, the help text,
// then configuration, library header, output file, header lines, records,
// footer lines, closing and the final console line, strictly in that order.
#pragma once

#include <cstdint>

#include "driver/cell_text.h"
#include "driver/settings.h"
#include "errors/delays.h"
#include "errors/error_reports.h"
#include "errors/text_screen.h"
#include "platform/machine.h"
#include "records/emission.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/path_file.h"

namespace dravolin {

// Exit statuses.
inline constexpr int kCompleteRun = 0;
inline constexpr int kFailedRun = 1;

class Run {
 public:
  // Starts the modules in the order the program always started them: the
  // DOS layer, the console, the text screen, the error reports.
  explicit Run(Machine& machine);

  // The whole run; gives the exit status: 0 for a complete run and for the
  // help text, 1 for a run that a failed step stopped or that could not
  // write or read everything it should have.
  int RunConversion();

 private:
  // Steps 1 to 6: screen, banner, parameters, help text, "Config  file name".
  // failed := TRUE only when the help text was shown.
  void ReadParameters(bool& failed);
  void Convert(std::uint16_t recordCount);
  void CloseFiles();

  Machine& machine_;
  DosCalls dosCalls_;
  FileAccess files_;
  Console console_;
  PathFile pathFile_;
  TextScreen textScreen_;
  Delays delays_;
  ErrorReports reports_;
  Emission emission_;

  FileNames names_;
  Settings settings_;
  FileRecord libraryFile_;
  FileRecord outputFile_;
  int status_ = kCompleteRun;
};

int RunConversion(Machine& machine);

}  // namespace dravolin

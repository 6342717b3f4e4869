// The run sequence.
#include "driver/run.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/cell_text.h"
#include "driver/configuration.h"
#include "driver/diagnostics.h"
#include "driver/help_text.h"
#include "driver/library_header.h"
#include "driver/record_loop.h"
#include "driver/settings.h"
#include "driver/table_output.h"
#include "platform/processors.h"
#include "records/emission.h"
#include "records/module_chain.h"
#include "support/code_pages.h"
#include "support/command_line.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {
namespace {

constexpr std::string_view kDefaultConfigName = "DRAVOLIN.CON";

// The refusal of the arguments after the third, naming the first of them.
std::string SurplusRefusal(const std::vector<std::string>& surplus) {
  std::string line = "too many parameters: " + Quoted(surplus.front(), kQuotedName);
  if (surplus.size() > 1) line += " and " + std::to_string(surplus.size() - 1) + " more";
  line +=
      " after the output file; the command line takes a configuration, a library and an "
      "output file";
  return line;
}

// What the parameter step led to.
enum class Parameters {
  kNamesTaken,  // the configuration name is set; the run goes on
  kHelpShown,   // the help text is on the screen; nothing else is done
  kRefused,     // the command line holds more than the run takes; said why
};

class Run {
 public:
  // Starts the modules in the order the program always started them: the
  // DOS layer, the console, the text screen, the error reports.
  Run(Machine& machine, const RunEnvironment& environment);

  int RunConversion();

 private:
  // Steps 1 to 6: screen, banner, parameters, help text, "Config  file name".
  Parameters ReadParameters();
  // The code page the output is converted from into UTF-8, when the
  // environment asks for it; FALSE, said why, for a name of no code page.
  bool TakeEncoding();
  // Step 9; FALSE when the output cannot be created, after saying why. An
  // output that is one of the run's inputs is refused like a create that
  // failed, and the input stays as it is.
  bool CreateOutput();
  // "configuration", "layout" or "library" when creating output would
  // replace that input of the run; empty for none.
  std::string_view InputRole(std::string_view output);
  void Convert(std::uint16_t recordCount);
  void CloseFiles();

  Machine& machine_;
  const RunEnvironment& environment_;
  std::optional<CodePage> utf8From_;
  ModuleChain modules_;
  // The modules the run uses by name.
  DosCalls& dosCalls_ = modules_.dosCalls;
  FileAccess& files_ = modules_.files;
  Console& console_ = modules_.console;
  Emission& emission_ = modules_.emission;

  FileNames names_;
  Settings settings_;
  FileRecord libraryFile_;
  FileRecord outputFile_;
  int status_ = kCompleteRun;
};

Run::Run(Machine& machine, const RunEnvironment& environment)
    : machine_(machine),
      environment_(environment),
      modules_(machine) {}

Parameters Run::ReadParameters() {
  console_.ClearScreen();
  console_.WriteString(kBanner);
  console_.WriteLn();

  const CommandParameters parameters = ReadCommandParameters(machine_.commandTail);
  if (parameters.help) {
    for (std::string_view line : kHelpLines) {
      console_.WriteString(line);
      console_.WriteLn();
    }
    return Parameters::kHelpShown;
  }
  if (!parameters.surplus.empty()) {
    Say(machine_.diagnostics, SurplusRefusal(parameters.surplus));
    return Parameters::kRefused;
  }

  // A name longer than the system takes is refused where it would be used,
  // whole in its message; the screen shows what fits.
  const std::size_t limit = std::min(machine_.commandTail.NameLimit(), RunFileName::capacity());
  auto take = [limit](std::string_view what, std::string_view name, RunFileName& kept,
                      std::string& unfit) {
    kept = RunFileName(name);
    unfit = NameTooLong(what, name, limit);
  };
  names_.fromCommandLine = true;
  if (parameters.configGiven) {
    take("configuration file", parameters.names[0], names_.configName, names_.configNameUnfit);
  } else {
    names_.configName = RunFileName(kDefaultConfigName);
  }
  take("library file", parameters.names[1], names_.libraryName, names_.libraryNameUnfit);
  take("output file", parameters.names[2], names_.outputName, names_.outputNameUnfit);
  console_.WriteString("Config  file name : ");
  console_.WriteString(OnScreen(names_.configName.view()));
  console_.WriteLn();
  return Parameters::kNamesTaken;
}

bool Run::TakeEncoding() {
  if (!environment_.encoding || environment_.encoding->empty()) return true;
  utf8From_ = CodePageNamed(*environment_.encoding);
  if (utf8From_) return true;
  Say(machine_.diagnostics, std::string(kEncodingVariable) + " " +
                                Quoted(*environment_.encoding, kQuotedName) +
                                " names no code page the output can be converted from; it takes "
                                "437, 850 or 1252 (cp437, cp850, cp1252)");
  return false;
}

std::string_view Run::InputRole(std::string_view output) {
  if (dosCalls_.SameFile(output, names_.configName.view())) return "configuration";
  if (dosCalls_.SameFile(output, names_.layoutName.view())) return "layout";
  if (dosCalls_.SameFile(output, names_.libraryName.view())) return "library";
  return {};
}

bool Run::CreateOutput() {
  std::string_view name = names_.outputName.view();
  if (!names_.outputNameUnfit.empty()) {
    Say(machine_.diagnostics, names_.outputNameUnfit);
    return false;
  }
  if (NamesStandardOutput(name)) {
    // The table goes down a pipe or into a redirection, and the screen stays
    // on the terminal; when standard output is that terminal, the screen
    // gives way and the table's lines follow below it.
    bool openFailed = false;
    files_.OpenStandardOutput(outputFile_, openFailed);
    if (openFailed) {
      Say(machine_.diagnostics,
          "cannot write to standard output: " + dosCalls_.DescribeError(outputFile_.error));
    } else {
      machine_.video.GiveWayToStandardOutput();
    }
    return !openFailed;
  }
  if (std::string_view role = InputRole(name); !role.empty()) {
    Say(machine_.diagnostics, "output file '" + std::string(name) + "' is the " +
                                  std::string(role) + " of this run; it was not overwritten");
    return false;
  }
  bool createFailed = false;
  files_.CreateFile(outputFile_, name, createFailed);
  if (createFailed) {
    Say(machine_.diagnostics,
        FileFailure("cannot create", "output file", name, dosCalls_, outputFile_.error));
  }
  return !createFailed;
}

int Run::RunConversion() {
  const Parameters parameters = ReadParameters();
  if (parameters == Parameters::kHelpShown) {
    // The help text: a complete run of its own.
    console_.ShowCursor();
    return kCompleteRun;
  }
  if (parameters == Parameters::kRefused || !TakeEncoding()) {
    console_.ShowCursor();
    return kFailedRun;
  }

  // The run stops at the first step that fails.
  std::uint16_t recordCount = 0;
  if (!ReadConfiguration(files_, console_, names_, settings_, machine_.diagnostics) ||
      !OpenLibrary(files_, names_, settings_, libraryFile_, machine_.diagnostics, recordCount) ||
      !CreateOutput()) {
    console_.ShowCursor();
    return kFailedRun;
  }

  Convert(recordCount);
  CloseFiles();

  console_.WriteString("Output  file name : ");
  console_.WriteString(OnScreen(names_.outputName.view()));
  console_.WriteLn();
  console_.ShowCursor();
  return status_;
}

void Run::Convert(std::uint16_t recordCount) {
  const Settings& settings = settings_;
  TableOutput table(files_, outputFile_, settings, utf8From_);
  CellTexts cells(settings, emission_);
  std::string warning;
  const unsigned threads =
      RowWorkers::ThreadsFor(environment_.threads ? environment_.threads->c_str() : nullptr,
                             UsableProcessors(), recordCount, warning);
  if (!warning.empty()) Say(machine_.diagnostics, warning);
  RecordLoop loop(files_, libraryFile_, settings, table, cells, emission_, threads);

  table.WriteConfiguredLines(settings.headerLineCount, settings.headerLines);
  std::uint16_t recordsRead = loop.ConvertRecords(recordCount);
  table.WriteConfiguredLines(settings.footerLineCount, settings.footerLines);

  if (recordsRead < recordCount) {
    // The end of the file before the record count, or a fault in the middle.
    if (libraryFile_.error == ShortTransfer) {
      Say(machine_.diagnostics, "library file '" + std::string(names_.libraryName.view()) +
                                    "' ends after " + std::to_string(recordsRead) + " of " +
                                    std::to_string(recordCount) + " records");
    } else {
      Say(machine_.diagnostics,
          FileFailure("cannot read", "library file", names_.libraryName.view(), dosCalls_,
                      libraryFile_.error));
    }
    status_ = kFailedRun;
  } else if (loop.SelectedCount() == 0) {
    // An empty table of a library read whole: the selection asked for what
    // the library does not hold.
    Say(machine_.diagnostics,
        "no record of '" + std::string(names_.libraryName.view()) + "' was selected");
  }
}

void Run::CloseFiles() {
  // A write error stays in the output file's record until the close
  // replaces it, so it is taken before the close; buffered bytes that do not
  // fit on the disk show only at the close. Either way the file is not
  // complete.
  std::uint16_t error = outputFile_.error;
  bool failed = false;
  files_.CloseFile(outputFile_, failed);
  if (error == 0) error = outputFile_.error;
  if (error != 0) {
    const std::string_view name = names_.outputName.view();
    Say(machine_.diagnostics,
        NamesStandardOutput(name)
            ? "cannot write to standard output: " + dosCalls_.DescribeError(error)
            : FileFailure("cannot write", "output file", name, dosCalls_, error));
    status_ = kFailedRun;
  }
  // The library was only read; how its close went changes nothing in the table.
  files_.CloseFile(libraryFile_, failed);
}

}  // namespace

int RunConversion(Machine& machine, const RunEnvironment& environment) {
  Run run(machine, environment);
  return run.RunConversion();
}

}  // namespace dravolin

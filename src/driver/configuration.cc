// Reads the configuration file and the layout file, line by line at their
// fixed line numbers, into the run's settings.
#include "driver/configuration.h"

#include <string>
#include <string_view>

#include "driver/configuration_lines.h"
#include "driver/diagnostics.h"
#include "records/columns.h"
#include "support/path_file.h"
#include "support/text_utilities.h"

namespace dravolin {
namespace {

// Most characters of a refused value that its message quotes.
constexpr std::size_t kQuotedValue = 20;

// The refusal of a count that would run off one of the settings' lists. The
// value is quoted as it stands: beyond 65535 the number read is another one.
void SayTooMany(const Diagnostics& diagnostics, std::string_view what, std::string_view name,
                std::uint16_t line, std::string_view value, std::string_view things,
                std::uint16_t limit) {
  std::string text;
  text.append(what).append(" '").append(name).append("' line ").append(std::to_string(line));
  text.append(": ").append(Quoted(value, kQuotedValue)).append(" ").append(things);
  text.append("; at most ").append(std::to_string(limit));
  Say(diagnostics, text);
}

// The warning for a line whose text the line does not take; nothing else
// changes.
// A line cut short by a fault of the file is no text to judge: the fault
// itself stops the run.
void WarnAboutLine(const Diagnostics& diagnostics, std::string_view what, std::string_view name,
                   const FileRecord& f, const LineRule& rule, std::uint16_t line,
                   std::string_view written, std::string_view reading) {
  if (f.error != 0 && f.error != ShortTransfer) return;
  const std::string problem = LineProblem(rule, written, reading);
  if (problem.empty()) return;
  Say(diagnostics, std::string(what) + " '" + std::string(name) + "' line " +
                       std::to_string(line) + ": " + problem);
}

// Reads the lines first to last of a file whose rules say where each goes,
// with a warning for each text its line does not take.
void ReadRuledLines(FileAccess& files, FileRecord& f, LineFile file, std::uint16_t first,
                    std::uint16_t last, std::string_view what, std::string_view name,
                    Settings& settings, const Diagnostics& diagnostics) {
  std::string written;
  for (const LineRule& rule : LineRules(file)) {
    if (rule.line < first || rule.line > last) continue;
    ReadRuledLine(files, f, rule, settings, written);
    WarnAboutLine(diagnostics, what, name, f, rule, rule.line, written, Reading(rule, settings));
  }
}

// TRUE when the reads of a line file went well: what stopped them, if
// anything, was the end of the file. A device or DOS fault in the middle
// would leave every later setting at 0 or empty, so it is said and the run
// stops.
bool ReadWhole(FileAccess& files, const FileRecord& f, std::string_view what,
               std::string_view name, const Diagnostics& diagnostics) {
  if (f.error == 0 || f.error == ShortTransfer) return true;
  Say(diagnostics, FileFailure("cannot read", what, name, files.Calls(), f.error));
  return false;
}

// Lines 4 and 5: a name of two characters or more replaces the one given
// on the command line; a shorter text (a blank line, a lone letter, only a
// comment) leaves that one in force. A name from the command line that is
// replaced is said, since the run then reads or writes another file than
// the one typed.
void ReadNameLine(FileAccess& files, FileRecord& f, std::uint16_t line, std::string_view what,
                  FileNames& names, RunFileName& name, std::string& unfit,
                  const Diagnostics& diagnostics) {
  Text<110> text;
  ReadCommentFreeLine(files, f, text);
  // A lone "-" on the output line is standard output, the one name that short.
  if (text.length() < 2 && !(line == 5 && NamesStandardOutput(text.view()))) return;
  const RunFileName given = name;
  name = RunFileName(FileName(text.view()).view());
  unfit = NameTooLong(what, text.view(), FileName::capacity());
  WarnAboutLine(diagnostics, "configuration file", names.configName.view(), f,
                RuleOfLine(LineFile::kConfiguration, line), line, text.view(),
                "the name of the " + std::string(what));
  if (names.fromCommandLine && !given.empty() && given.view() != name.view()) {
    Say(diagnostics, "line " + std::to_string(line) + " of '" +
                         std::string(names.configName.view()) + "' names the " +
                         std::string(what.substr(0, what.find(' '))) + " '" +
                         std::string(text.view()) + "'; '" + std::string(given.view()) +
                         "' from the command line is not used");
  }
}

// Lines 1 to 75 + columnCount. FALSE when the column count is refused; the
// line "Library file name : " is then not written.
bool ReadConfigurationLines(FileAccess& files, FileRecord& f, Console& console, FileNames& names,
                            Settings& settings, const Diagnostics& diagnostics) {
  files.SkipLines(f, 2);
  Text<110> layoutName;
  ReadCommentFreeLine(files, f, layoutName);
  names.layoutName = RunFileName(FileName(layoutName.view()).view());
  names.layoutNameUnfit = NameTooLong("layout file", layoutName.view(), FileName::capacity());
  WarnAboutLine(diagnostics, "configuration file", names.configName.view(), f,
                RuleOfLine(LineFile::kConfiguration, 3), 3, layoutName.view(),
                "the name of the layout file");
  ReadNameLine(files, f, 4, "library file", names, names.libraryName, names.libraryNameUnfit,
               diagnostics);
  ReadNameLine(files, f, 5, "output file", names, names.outputName, names.outputNameUnfit,
               diagnostics);

  const std::string_view configName = names.configName.view();
  ReadRuledLines(files, f, LineFile::kConfiguration, 6, 36, "configuration file", configName,
                 settings, diagnostics);
  if (settings.titlesFromConfig) {
    // Verbatim: a comment on a title line is part of the title.
    for (std::uint16_t n = 1; n <= kColumnNumbers; ++n) files.ReadLine(f, settings.ColumnTitles[n]);
  } else {
    // The columns of library fields get the field names later.
    files.SkipLines(f, kColumnNumbers);
    for (std::uint16_t n = 1; n <= kColumnNumbers; ++n) {
      if (!ColumnOf(n).titleIsFieldName) settings.ColumnTitles[n] = ColumnTitle(ColumnOf(n).title);
    }
  }

  files.SkipLines(f, 1);
  std::uint16_t columnCount = 0;
  Text<80> countLine;
  files.ReadCardinalLine(f, columnCount, countLine);
  if (columnCount > kMaxColumnCount) {
    SayTooMany(diagnostics, "configuration file", names.configName.view(), 75, countLine.view(),
               "columns", kMaxColumnCount);
    return false;
  }
  WarnAboutLine(diagnostics, "configuration file", configName, f,
                RuleOfLine(LineFile::kConfiguration, 75), 75, countLine.view(),
                std::to_string(columnCount));
  settings.columnCount = columnCount;
  const LineRule& columnRule = RuleOfLine(LineFile::kConfiguration, 76);
  for (std::uint16_t k = 1; k <= columnCount; ++k) {
    Text<80> columnLine;
    files.ReadCardinalLine(f, settings.columnList[k], columnLine);
    WarnAboutLine(diagnostics, "configuration file", configName, f, columnRule,
                  static_cast<std::uint16_t>(75 + k), columnLine.view(),
                  std::to_string(settings.columnList[k]));
  }
  if (!ReadWhole(files, f, "configuration file", names.configName.view(), diagnostics)) {
    return false;
  }

  console.WriteString("Library file name : ");
  console.WriteString(OnScreen(names.libraryName.view()));
  console.WriteLn();
  return true;
}

// Reads count lines verbatim into lines[1..count], after refusing a count
// above the ten lines there is room for.
bool ReadConfiguredLines(FileAccess& files, FileRecord& f, const FileNames& names,
                         std::uint16_t line, std::string_view things, std::uint16_t& count,
                         std::array<LayoutLine, kMaxConfiguredLines + 1>& lines,
                         const Diagnostics& diagnostics) {
  std::uint16_t n = 0;
  Text<80> countLine;
  files.ReadCardinalLine(f, n, countLine);
  if (n > kMaxConfiguredLines) {
    SayTooMany(diagnostics, "layout file", names.layoutName.view(), line, countLine.view(), things,
               kMaxConfiguredLines);
    return false;
  }
  WarnAboutLine(diagnostics, "layout file", names.layoutName.view(), f,
                RuleOfLine(LineFile::kLayout, line == 13 ? 13 : 14), line, countLine.view(),
                std::to_string(n));
  count = n;
  for (std::uint16_t i = 1; i <= n; ++i) files.ReadLine(f, lines[i]);
  return true;
}

bool ReadLayoutLines(FileAccess& files, FileRecord& f, const FileNames& names, Settings& settings,
                     const Diagnostics& diagnostics) {
  files.SkipLines(f, 2);
  ReadRuledLines(files, f, LineFile::kLayout, 3, 12, "layout file", names.layoutName.view(),
                 settings, diagnostics);
  if (!ReadConfiguredLines(files, f, names, 13, "header lines", settings.headerLineCount,
                           settings.headerLines, diagnostics)) {
    return false;
  }
  const auto footerLine = static_cast<std::uint16_t>(14 + settings.headerLineCount);
  if (!ReadConfiguredLines(files, f, names, footerLine, "footer lines", settings.footerLineCount,
                           settings.footerLines, diagnostics)) {
    return false;
  }
  if (!ReadWhole(files, f, "layout file", names.layoutName.view(), diagnostics)) return false;
  ExtractSeparator(settings.separator);
  return true;
}

}  // namespace

bool ReadConfigurationFile(FileAccess& files, Console& console, FileNames& names,
                           Settings& settings, const Diagnostics& diagnostics) {
  files.StripComments = true;
  FileRecord f;
  bool callFailed = false;
  bool read = false;
  if (!names.configNameUnfit.empty()) {
    Say(diagnostics, names.configNameUnfit);
  } else if (files.OpenFile(f, names.configName.view(), callFailed); callFailed) {
    std::string message = FileFailure("cannot open", "configuration file",
                                      names.configName.view(), files.Calls(), f.error);
    // "--hepl", "-h": an option mistyped rather than a file.
    if (names.fromCommandLine && names.configName.view().starts_with('-') &&
        (f.error == 2 || f.error == 3)) {
      message += " (try 'dravolin --help')";
    }
    Say(diagnostics, message);
  } else {
    const bool accepted = ReadConfigurationLines(files, f, console, names, settings, diagnostics);
    files.CloseFile(f, callFailed);
    // A refused line was said already; a close failure on top adds nothing.
    if (accepted && callFailed) {
      Say(diagnostics, FileFailure("cannot close", "configuration file", names.configName.view(),
                                   files.Calls(), f.error));
    }
    read = accepted && !callFailed;
  }
  files.StripComments = false;
  return read;
}

bool ReadConfiguration(FileAccess& files, Console& console, FileNames& names, Settings& settings,
                       const Diagnostics& diagnostics) {
  bool read = ReadConfigurationFile(files, console, names, settings, diagnostics);
  if (read) {
    files.StripComments = true;
    read = ReadLayout(files, names, settings, diagnostics);
    files.StripComments = false;
  }
  // Plain text has one table and no header or footer lines, whatever the
  // layout file says.
  if (settings.outputMode == 3) {
    settings.firstTableRows = 10000;
    settings.writeHeaderFooter = false;
  }
  return read;
}

bool ReadLayout(FileAccess& files, const FileNames& names, Settings& settings,
                const Diagnostics& diagnostics) {
  if (!names.layoutNameUnfit.empty()) {
    Say(diagnostics, names.layoutNameUnfit);
    return false;
  }
  FileRecord f;
  bool callFailed = false;
  files.OpenFile(f, names.layoutName.view(), callFailed);
  if (callFailed) {
    // An empty name is a line 3 that holds only a comment or nothing, most
    // often a line inserted above it: the line is what to look at.
    Say(diagnostics,
        names.layoutName.view().empty()
            ? "line 3 of '" + std::string(names.configName.view()) + "' names no layout file"
            : FileFailure("cannot open", "layout file", names.layoutName.view(), files.Calls(),
                          f.error));
    return false;
  }
  const bool accepted = ReadLayoutLines(files, f, names, settings, diagnostics);
  files.CloseFile(f, callFailed);
  if (accepted && callFailed) {
    Say(diagnostics, FileFailure("cannot close", "layout file", names.layoutName.view(),
                                 files.Calls(), f.error));
  }
  return accepted && !callFailed;
}

void ExtractSeparator(Text<20>& separator) {
  const std::string_view text = separator.view();
  const std::size_t open = text.find('<');
  const std::size_t close = text.rfind('>');
  // Also a single blank when every ">" stands before the first "<".
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    separator = Text<20>(" ");
    return;
  }
  separator = Text<20>(text.substr(open + 1, close - open - 1));
}

}  // namespace dravolin

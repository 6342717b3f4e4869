// Everything the configuration and layout files say, and the file names of
// the run. Filled once before the library is opened, then read through a
// const reference by the record loop, the table output and the cell texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/command_tail.h"
#include "support/text.h"

namespace dravolin {

inline constexpr std::uint16_t kColumnNumbers = 37;    // column numbers 1 to 37
inline constexpr std::uint16_t kMaxColumnCount = 37;   // entries of columnList
inline constexpr std::uint16_t kMaxConfiguredLines = 10;

using ColumnTitle = Text<20>;
using LayoutLine = Text<80>;

// A name of one of the run's files: as long as a command-line name may be.
// A name read from a configuration line holds at most the 78 characters of
// a FileName and is refused beyond.
using RunFileName = Text<kArgumentNameLimit + 1>;

// What of a name the screen shows after its 20-character label: a name that
// fits a FileName as it stands (the last screen column takes whatever runs
// past it), a longer one as much of it as fits the line.
inline std::string_view OnScreen(std::string_view name) {
  return name.size() <= FileName::capacity() ? name : name.substr(0, 60);
}

// TRUE for the output name that stands for standard output: "-", blanks
// around it dropped as around every name.
inline bool NamesStandardOutput(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  return first != std::string_view::npos && name.substr(first, name.find_last_not_of(' ') + 1 - first) == "-";
}

struct FileNames {
  RunFileName configName;
  RunFileName libraryName;
  RunFileName outputName;
  RunFileName layoutName;

  // For a name that did not fit where it was kept, and so is cut, the
  // refusal that stops the run at the step that would use it; empty for a
  // name that fits.
  std::string configNameUnfit;
  std::string libraryNameUnfit;
  std::string outputNameUnfit;
  std::string layoutNameUnfit;

  // TRUE when the configuration, library and output names came from the
  // program's own command line: a name there that lines 4 and 5 replace is
  // then said, and a configuration name that looks like an option gets a hint.
  bool fromCommandLine = false;
};

struct Settings {
  // Configuration file.
  std::uint16_t outputMode = 0;
  bool writeHeaderFooter = false;
  std::uint16_t column9Mode = 0;
  std::uint16_t column9Limit = 0;
  std::uint16_t column9Width = 0;
  std::uint16_t column12Width = 0;
  std::uint16_t column30Width = 0;
  std::uint16_t column13Width = 0;
  bool keepTrailingBlanks = false;
  bool column9CutAtSeparator = false;
  bool column12CutAtSeparator = false;
  bool column30CutAtSeparator = false;
  std::uint16_t energyMarkMode = 0;
  bool relationWords = false;
  bool techniqueWords = false;
  bool defectKindWords = false;
  std::uint16_t treatmentStyle = 0;
  std::uint16_t idSubValue = 0;
  std::uint16_t idSubTest = 0;
  Text<8> materialFilter;
  std::uint16_t carrierFilter = 0;
  std::uint16_t maxCode23 = 0;
  std::uint16_t maxRelation = 0;
  std::uint16_t minTechnique = 0;
  std::uint16_t methodFilter = 0;
  std::uint16_t defectKindSet = 0;
  std::uint16_t treatmentsRequired = 0;
  std::uint16_t treatmentsExcluded = 0;
  double tauTemperature = 0.0;
  double tmaxTimeConstant = 0.0;
  bool titlesFromConfig = false;
  // ColumnTitles[n] is the title of column number n; entry 0 stays empty.
  std::array<ColumnTitle, kColumnNumbers + 1> ColumnTitles{};
  std::uint16_t columnCount = 0;
  // columnList[k] for k = 1 to columnCount; entry 0 is unused.
  std::array<std::uint16_t, kMaxColumnCount + 1> columnList{};

  // Layout file.
  Text<20> separator;
  std::uint16_t firstTableRows = 0;
  std::uint16_t nextTableRows = 0;
  bool rowRules = false;
  bool columnRules = false;
  bool repeatHeaderRow = false;
  LayoutLine rowPrefix;
  LayoutLine rowSuffix;
  LayoutLine tableStartLine;
  LayoutLine tableEndLine;
  std::uint16_t headerLineCount = 0;
  std::array<LayoutLine, kMaxConfiguredLines + 1> headerLines{};  // 1 to 10
  std::uint16_t footerLineCount = 0;
  std::array<LayoutLine, kMaxConfiguredLines + 1> footerLines{};  // 1 to 10
};

}  // namespace dravolin

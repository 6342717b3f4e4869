// The configuration and layout readers on files in memory, and the example
// configurations and layouts read from the source tree.
#include "driver/configuration.h"

#include <gtest/gtest.h>
#include <climits>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/screen_buffer.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "testing/fake_break_key.h"
#include "testing/forwarding_dos.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

// Lines as the file holds them, line n at index n - 1.
using Lines = std::vector<std::string>;

// Joins the lines with the DOS line end, the last line included, so a file never stops in the
// middle of a line.
std::string DosText(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every value line carries a comment, in the usual positional form.
Lines BaseConfiguration() {
  // clang-format off
  Lines lines = {
      "Test configuration",
      "second line of free text",
      "T.LAY      * layout",
      "LIB.DBF    * library",
      "OUT.TEX    * output",
      "1    * mode",
      "Y    * header and footer",
      "3    * column 9 mode",
      "40   * column 9 limit",
      "20   * column 9 width",
      "21   * column 12 width",
      "22   * column 30 width",
      "23   * column 13 width",
      "N    * keep trailing blanks",
      " y   * cut 9",
      "n    * cut 12",
      "Y    * cut 30",
      "2    * energy mark",
      "Y    * relation words",
      "N    * technique words",
      "yes  * defect kind words",
      "2    * treatment style",
      "7    * id sub value",
      "1    * id sub test",
      "GaAs     * material",
      "2    * carrier",
      "30   * code 23",
      "4    * relation",
      "2    * technique",
      "3    * method",
      "1023 * defect kinds",
      "65535 * treatments required",
      "4    * treatments excluded",
      "300.0   * K",
      "1.0E-2* s",
      "N    * titles",
  };
  // clang-format on
  for (int n = 1; n <= 37; ++n) lines.push_back("title " + std::to_string(n));
  lines.insert(lines.end(), {"the columns", "3   * count", "31", "34   * T-max", "35"});
  return lines;
}

Lines BaseLayout() {
  // clang-format off
  return {
      "Test layout",
      "free text",
      "< | >   * separator",
      "40   * first table",
      "30   * later tables",
      "N    * row rules",
      "Y    * column rules",
      "y    * repeat header",
      "|     * prefix",
      "|     * suffix",
      "-----  * start",
      "=====  * end",
      "2  * header lines",
      "\\documentclass{article}  * stays",
      "\\begin{document}   ",
      "1  * footer lines",
      "\\end{document}",
  };
  // clang-format on
}

// Fails the close of the layout file only: the configuration file's close
// comes first.
class SecondCloseFails final : public ForwardingDos {
 public:
  explicit SecondCloseFails(MemoryDos& dos) : ForwardingDos(dos) {}
  DosResult Close(std::uint16_t handle, std::int16_t& critical) override {
    // The call is passed on before its result is replaced, so the underlying close is still made
    // and only the answer to the caller is a failure.
    DosResult result = ForwardingDos::Close(handle, critical);
    if (++closes_ == 2) return DosResult{true, 6};
    return result;
  }

 private:
  int closes_ = 0;
};

// A line's text without its comment and the blanks around it.
std::string TrimmedName(const std::string& line) {
  // Without an asterisk find returns npos and substr keeps the whole line, so a name without a
  // comment works as well.
  std::string name = line.substr(0, line.find('*'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

class ConfigurationTest : public ::testing::Test {
 protected:
  ConfigurationTest() {
    names.configName = RunFileName("C.CON");
    names.libraryName = RunFileName("CMD.DBF");
    names.outputName = RunFileName("CMD.TEX");
  }

  void Run(const Lines& configuration, const Lines& layout) {
    dos.files["C.CON"] = DosText(configuration);
    dos.files["T.LAY"] = DosText(layout);
    failed = !ReadConfiguration(files, console, names, settings, diagnostics);
  }
  void Run(const Lines& configuration) { Run(configuration, BaseLayout()); }

  // Row 1 of the screen without its trailing blanks.
  std::string ConsoleLine() const {
    std::string row = screen.Row(1);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
    // empty text and not an error.
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  // Searches the log of the memory file system, which grows over all runs of a test. A test with
  // several runs has to clear the log between them.
  bool LayoutOpened() const {
    for (const std::string& call : dos.log) {
      // rfind with position 0 can match only at the start of the entry, so this is a prefix test.
      if (call.rfind("open T.LAY", 0) == 0) return true;
    }
    return false;
  }

  // Members are built in the order of their declaration, and calls, files and console are each
  // made from members above them. Keep that order.
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  ScreenBuffer screen;
  Console console{screen};
  FileNames names;
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;
};

// One pass over the whole base configuration. The values on neighbouring lines mostly differ
// (widths 20, 21, 22 and 23, for example), so a reader that slips by one line shows up as a wrong
// value. The empty diagnostics also prove that no line of the base gives a warning, which the
// later tests build on.
TEST_F(ConfigurationTest, ReadsEveryLineWithItsComment) {
  Run(BaseConfiguration());
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_EQ(diagnostics.str(), "");
  EXPECT_EQ(names.layoutName, "T.LAY");
  EXPECT_EQ(names.libraryName, "LIB.DBF");
  EXPECT_EQ(names.outputName, "OUT.TEX");
  EXPECT_EQ(ConsoleLine(), "Library file name : LIB.DBF");

  const Settings& s = settings;
  EXPECT_EQ(s.outputMode, 1);
  EXPECT_TRUE(s.writeHeaderFooter);
  EXPECT_EQ(s.column9Mode, 3);
  EXPECT_EQ(s.column9Limit, 40);
  EXPECT_EQ(s.column9Width, 20);
  EXPECT_EQ(s.column12Width, 21);
  EXPECT_EQ(s.column30Width, 22);
  EXPECT_EQ(s.column13Width, 23);
  EXPECT_FALSE(s.keepTrailingBlanks);
  EXPECT_TRUE(s.column9CutAtSeparator);
  EXPECT_FALSE(s.column12CutAtSeparator);
  EXPECT_TRUE(s.column30CutAtSeparator);
  EXPECT_EQ(s.energyMarkMode, 2);
  EXPECT_TRUE(s.relationWords);
  EXPECT_FALSE(s.techniqueWords);
  EXPECT_TRUE(s.defectKindWords);
  EXPECT_EQ(s.treatmentStyle, 2);
  EXPECT_EQ(s.idSubValue, 7);
  EXPECT_EQ(s.idSubTest, 1);
  // The line says "GaAs"; the filter is kept in capitals.
  EXPECT_EQ(s.materialFilter, "GAAS");
  EXPECT_EQ(s.carrierFilter, 2);
  EXPECT_EQ(s.maxCode23, 30);
  EXPECT_EQ(s.maxRelation, 4);
  EXPECT_EQ(s.minTechnique, 2);
  EXPECT_EQ(s.methodFilter, 3);
  EXPECT_EQ(s.defectKindSet, 1023);
  // 65535 is the largest value a 16-bit setting can hold, and it must pass without a warning.
  EXPECT_EQ(s.treatmentsRequired, 65535);
  EXPECT_EQ(s.treatmentsExcluded, 4);
  // A comment mark right after the digits: a number only while comments are cut.
  EXPECT_EQ(s.tauTemperature, 300.0);
  EXPECT_EQ(s.tmaxTimeConstant, 1.0E-2);
  EXPECT_FALSE(s.titlesFromConfig);
  // A fatal check, since the list entries below mean nothing if the count is wrong.
  ASSERT_EQ(s.columnCount, 3);
  // The list is used from index 1, so entry k is the k-th column of the table.
  EXPECT_EQ(s.columnList[1], 31);
  EXPECT_EQ(s.columnList[2], 34);
  EXPECT_EQ(s.columnList[3], 35);

  EXPECT_FALSE(files.StripComments);
  // Both files must be closed again after a successful run.
  EXPECT_EQ(dos.OpenHandleCount(), 0u);
}

// The first character that is not blank decides, after the comment is cut. In "  y  * n" the n
// belongs to the comment, and "* y" is nothing but a comment, so it reads as N. Any other letter
// or digit also reads as N; the warnings for those are tested further down.
TEST_F(ConfigurationTest, YesNoLines) {
  struct Case {
    const char* line;
    bool answer;
  } cases[] = {
      {" y * note", true}, {"Yes", true}, {"  y  * n", true}, {"N", false},
      {"J", false},        {"1", false},  {"", false},        {"* y", false},
  };
  for (const Case& c : cases) {
    Lines lines = BaseConfiguration();
    // Indexes are written as the line number minus 1 throughout, so that the number in the file
    // stays visible.
    lines[7 - 1] = c.line;
    // Starts each case from fresh settings, so an answer can't be left over from the case before.
    settings = Settings{};
    Run(lines);
    EXPECT_EQ(settings.writeHeaderFooter, c.answer) << "line 7: '" << c.line << "'";
  }
}

// The filter is cut to 8 characters first, then its blanks are removed and its letters made
// capitals. "GaAs *comment" gives "GaAs *co" and from that "GAAS*CO". In the first case the
// asterisk stands in column 10, beyond the cut, and leaves no trace.
TEST_F(ConfigurationTest, MaterialLineIsItsFirstEightCharacters) {
  struct Case {
    const char* line;
    const char* filter;
  } cases[] = {
      {"GaAs     * comment after column 8", "GAAS"},
      // The asterisk in column 6 and what follows up to column 8 stay.
      {"GaAs *comment", "GAAS*CO"},
      {"all", "ALL"},
      {"All      * every material", "ALL"},
      {"A L L", "ALL"},
      {"  in P", "INP"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Lines lines = BaseConfiguration();
    lines[25 - 1] = c.line;
    settings = Settings{};
    Run(lines);
    EXPECT_EQ(settings.materialFilter, c.filter) << "line 25: '" << c.line << "'";
    // The rest of the line is consumed: line 26 is still read as line 26.
    EXPECT_EQ(settings.carrierFilter, 2) << "line 25: '" << c.line << "'";
  }
}

TEST_F(ConfigurationTest, NameLinesReplaceTheCommandLineFromTwoCharacters) {
  // Longer than a name can be: of these 100 characters 78 are kept.
  const std::string longName(100, 'N');
  struct Case {
    int line;
    std::string text;
    std::string libraryName;
    std::string outputName;
  } cases[] = {
      {4, "X", "CMD.DBF", "OUT.TEX"},
      {4, "", "CMD.DBF", "OUT.TEX"},
      {4, "   * only a comment", "CMD.DBF", "OUT.TEX"},
      {4, "AB", "AB", "OUT.TEX"},
      {4, longName, std::string(78, 'N'), "OUT.TEX"},
      {5, "Y", "LIB.DBF", "CMD.TEX"},
      {5, "OT  * two letters", "LIB.DBF", "OT"},
  };
  for (const Case& c : cases) {
    Lines lines = BaseConfiguration();
    lines[c.line - 1] = c.text;
    // The run writes into names, so the command-line names have to be put back, or a case that
    // expects CMD.DBF would find the name from the case before.
    names.libraryName = RunFileName("CMD.DBF");
    names.outputName = RunFileName("CMD.TEX");
    Run(lines);
    EXPECT_EQ(names.libraryName, c.libraryName) << "line " << c.line << ": '" << c.text << "'";
    // The label takes 20 columns, so of the 78-character name only the first 60 characters fit on
    // the row.
    EXPECT_EQ(names.outputName, c.outputName) << "line " << c.line << ": '" << c.text << "'";
    // The screen line ends at column 80.
    EXPECT_EQ(ConsoleLine(), ("Library file name : " + c.libraryName).substr(0, 80));
    // ConsoleLine looks at row 1 alone, so the next case needs an empty screen to write its line
    // there.
    console.ClearScreen();
  }
}

TEST_F(ConfigurationTest, TitlesFromTheFileAreTakenAsTheyStand) {
  Lines lines = BaseConfiguration();
  lines[36 - 1] = "Y   * titles follow";
  lines[36 + 1 - 1] = "$E_a$ (eV)   * not a comment here";
  lines[36 + 33 - 1] = "  ID  ";
  lines[36 + 37 - 1] = "";
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_TRUE(settings.titlesFromConfig);
  // These are exactly the first 20 characters of the line; the asterisk is the 14th of them and
  // stays.
  EXPECT_EQ(settings.ColumnTitles[1], "$E_a$ (eV)   * not a");
  EXPECT_EQ(settings.ColumnTitles[2], "title 2");
  EXPECT_EQ(settings.ColumnTitles[31], "title 31");
  EXPECT_EQ(settings.ColumnTitles[33], "  ID  ");
  EXPECT_EQ(settings.ColumnTitles[37], "");
  // Columns count from 1, so entry 0 is not filled.
  EXPECT_EQ(settings.ColumnTitles[0], "");
  // The count is read correctly only if exactly 37 title lines were consumed, no more and no
  // fewer.
  EXPECT_EQ(settings.columnCount, 3);
}

TEST_F(ConfigurationTest, DefaultTitlesWhenTheTitleLinesAreSkipped) {
  Lines lines = BaseConfiguration();
  // Skipped by count, whatever they hold.
  lines[36 + 5 - 1] = "5    * not a title";
  // Much longer than a title, to show that a skipped line is passed over up to its end and not in
  // pieces that would count as several lines.
  lines[36 + 20 - 1] = std::string(200, 'x');
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  // With the switch at N only some of the columns from 31 on get a title of their own; the others,
  // column 33 among them, stay empty.
  for (int n = 0; n <= 30; ++n) EXPECT_EQ(settings.ColumnTitles[n], "") << "column " << n;
  EXPECT_EQ(settings.ColumnTitles[31], "Energy");
  EXPECT_EQ(settings.ColumnTitles[32], "ID");
  EXPECT_EQ(settings.ColumnTitles[33], "");
  EXPECT_EQ(settings.ColumnTitles[34], "T-max");
  EXPECT_EQ(settings.ColumnTitles[35], "tau");
  EXPECT_EQ(settings.ColumnTitles[36], "Record");
  EXPECT_EQ(settings.ColumnTitles[37], "Nr");
  EXPECT_EQ(settings.columnCount, 3);
  EXPECT_EQ(settings.columnList[2], 34);
}

// A file that stops early is no failure. Each missing line reads as an empty one: numbers become
// 0, switches N and texts empty.
TEST_F(ConfigurationTest, FileThatEndsEarlyLeavesTheRestEmpty) {
  Lines lines = BaseConfiguration();
  lines.resize(21);
  settings.treatmentStyle = 9;  // would show if the line were not read at all
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_TRUE(settings.defectKindWords);
  EXPECT_EQ(settings.treatmentStyle, 0);
  EXPECT_EQ(settings.materialFilter, "");
  EXPECT_EQ(settings.treatmentsRequired, 0);
  EXPECT_EQ(settings.tauTemperature, 0.0);
  EXPECT_FALSE(settings.titlesFromConfig);
  // The missing titles switch reads as N, so the default titles are filled in just as for a
  // complete file.
  EXPECT_EQ(settings.ColumnTitles[34], "T-max");
  // The missing count reads as 0, and therefore no column numbers are looked for.
  EXPECT_EQ(settings.columnCount, 0);
  EXPECT_EQ(ConsoleLine(), "Library file name : LIB.DBF");
  EXPECT_EQ(settings.separator, " | ");  // the layout is still read
}

TEST_F(ConfigurationTest, ColumnCountZeroReadsNoColumnLines) {
  Lines lines = BaseConfiguration();
  lines[75 - 1] = "0   * no columns";
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_EQ(settings.columnCount, 0);
  EXPECT_EQ(settings.columnList[1], 0);
}

// The largest count that is accepted. The columns run backwards from 37 to 1, so that position and
// number differ nearly everywhere and a mix-up of the two would show.
TEST_F(ConfigurationTest, ThirtySevenColumnsAreAccepted) {
  Lines lines = BaseConfiguration();
  lines.resize(74);
  lines.push_back("37");
  for (int n = 37; n >= 1; --n) lines.push_back(std::to_string(n));
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  ASSERT_EQ(settings.columnCount, 37);
  EXPECT_EQ(settings.columnList[1], 37);
  EXPECT_EQ(settings.columnList[37], 1);
}

// A count above the size of its list must stop the run before any entry is stored. The message
// quotes the text of the line, not the converted number, so "12x" is refused as '12x' although it
// counts as 12. The comparison is exact, so a refused count gets this one message and no further
// warning.
TEST_F(ConfigurationTest, CountsBeyondTheListsAreRefused) {
  struct Case {
    bool inLayout;
    int line;
    const char* text;
    const char* message;
  } cases[] = {
      // The value as it stands on the line, its comment left off.
      {false, 75, "40   * columns",
       "dravolin: configuration file 'C.CON' line 75: '40' columns; at most 37\n"},
      {false, 75, "65535",
       "dravolin: configuration file 'C.CON' line 75: '65535' columns; at most 37\n"},
      // Beyond 65535 the number read is that of the first digits, not the value.
      {false, 75, "  65536 * columns",
       "dravolin: configuration file 'C.CON' line 75: '  65536' columns; at most 37\n"},
      {false, 75, "999999999999999999999999999999",
       "dravolin: configuration file 'C.CON' line 75: '99999999999999999999\u2026' columns; at "
       "most 37\n"},
      {true, 13, "11  * header lines",
       "dravolin: layout file 'T.LAY' line 13: '11' header lines; at most 10\n"},
      {true, 16, "12x * footer lines",
       "dravolin: layout file 'T.LAY' line 16: '12x' footer lines; at most 10\n"},
  };
  // The cases share one fixture, so what the last one left in diagnostics, on the screen and in
  // the log has to be cleared, or the checks for empty text would fail.
  for (const Case& c : cases) {
    Lines configuration = BaseConfiguration();
    Lines layout = BaseLayout();
    (c.inLayout ? layout : configuration)[c.line - 1] = c.text;
    failed = false;
    diagnostics.str("");
    console.ClearScreen();
    Run(configuration, layout);
    EXPECT_TRUE(failed) << c.text;
    EXPECT_EQ(diagnostics.str(), c.message);
    EXPECT_FALSE(files.StripComments) << c.text;
    // A refusal leaves in the middle of a file, and that file must still be closed.
    EXPECT_EQ(dos.OpenHandleCount(), 0u) << c.text;
    // A refused configuration stops the run before its library line.
    EXPECT_EQ(ConsoleLine(), c.inLayout ? "Library file name : LIB.DBF" : "") << c.text;
    // A refused column count ends the run before the layout file is opened; a refused header or
    // footer count can only be found after it.
    EXPECT_EQ(LayoutOpened(), c.inLayout) << c.text;
    dos.log.clear();
  }
}

// Each line's text that no user can mean gets one warning that says how it
// is read; the reading itself is the one it always was.
TEST_F(ConfigurationTest, ValuesThatCannotBeMeantAreWarnedAbout) {
  // "70000" shows how a number that is too large is read: digits are taken while the value fits,
  // so 7000 stands and the last 0, which would make 70000, is left out. Column numbers after the
  // first share one rule, yet the warning has to name the real line, 77 or 78.
  struct Case {
    bool layout;       // a line of the layout file, else of the configuration
    int line;
    std::string text;  // the whole line
    std::string said;  // after "<file> '<name>' line <n>: "; empty: nothing said
  } cases[] = {
      // Number lines.
      {false, 6, "7    * mode", "'7' is no output mode (0 to 3); read as 7"},
      {false, 6, "3", ""},
      {false, 6, "abc  * mode", "'abc' is no number; read as 0"},
      {false, 10, "-5   * width", "'-5' is no number; read as 0"},
      {false, 11, "12abc", "'12abc' is no number; read as 12"},
      {false, 12, "70000", "'70000' is more than 65535; read as 7000"},
      {false, 13, "", ""},
      {false, 13, "   * only a comment", ""},
      {false, 18, "3    * mark", "'3' is no energy mark (0 to 2); read as 3"},
      {false, 26, "2    * holes", ""},
      {false, 26, "5    * carrier", "'5' is no carrier (0 to 2); read as 5"},
      {false, 31, "1023 * kinds", ""},
      // Real lines: a decimal comma, a negative temperature, no window.
      {false, 35, "0,02  * s", "'0,02' is no number (the decimal mark is a point); read as 0"},
      {false, 35, "abc", "'abc' is no number; read as 0"},
      {false, 35, "0", "'0' is not above 0; read as 0"},
      {false, 35, "1E-3", ""},
      {false, 34, "-5   * K", "'-5' is not above 0; read as -5"},
      {false, 34, "77.3", ""},
      // Yes/no lines.
      {false, 7, "J    * header", "'J' is neither Y nor N; read as N"},
      {false, 14, "1", "'1' is neither Y nor N; read as N"},
      {false, 14, " no ", ""},
      {false, 36, "Yes please", ""},
      // The material: a comment begun within its 8 characters.
      {false, 25, "GaAs *  note", "'GaAs *  ' holds a comment within the 8 characters of a material; "
                                  "read as 'GAAS*'"},
      {false, 25, "Xyz", ""},
      // Names that look like a note.
      {false, 3, "my own note", "'my own note' looks like a note, not a file name; read as the name "
                                "of the layout file"},
      {false, 4, "the library * x", "'the library' looks like a note, not a file name; read as the "
                                    "name of the library file"},
      {false, 5, "my out.tex", ""},
      {false, 5, "x", ""},
      // Column numbers.
      {false, 77, "0", "'0' is no column number (1 to 37); read as 0"},
      {false, 78, "40  * no such column", "'40' is no column number (1 to 37); read as 40"},
      {false, 76, "ab", "'ab' is no number; read as 0"},
      // Layout lines.
      {true, 4, "forty", "'forty' is no number; read as 0"},
      {true, 6, "X   * rules", "'X' is neither Y nor N; read as N"},
      {true, 9, "any text at all", ""},
      {true, 13, "2x  * header lines", "'2x' is no number; read as 2"},
  };
  for (const Case& c : cases) {
    // Adds the file and line to every failure message, since the cases all run through the same
    // checks.
    SCOPED_TRACE((c.layout ? "layout line " : "configuration line ") + std::to_string(c.line));
    Lines configuration = BaseConfiguration();
    Lines layout = BaseLayout();
    (c.layout ? layout : configuration)[c.line - 1] = c.text;
    if (c.line == 3 && !c.layout) dos.files[TrimmedName(c.text)] = DosText(layout);
    // Text from the case before would otherwise stand in front of the expected line.
    diagnostics.str("");
    Run(configuration, layout);
    const std::string where = c.layout ? "layout file 'T.LAY'" : "configuration file 'C.CON'";
    // The whole output is compared, so a case passes only with exactly its one warning and nothing
    // else. For an empty said there must be no output at all.
    EXPECT_EQ(diagnostics.str(), c.said.empty() ? "" : "dravolin: " + where + " line " +
                                                           std::to_string(c.line) + ": " + c.said +
                                                           "\n");
  }
}

// A line too many near the top moves every value down by one. The file still reads without a
// syntax error, so the warnings are the only sign of the shift.
TEST_F(ConfigurationTest, AnInsertedLineIsSeenByTheLinesItShifts) {
  Lines configuration = BaseConfiguration();
  configuration.insert(configuration.begin() + 2, "my own note");
  // The result is not checked: the layout name is now "my own note", and no such file is in
  // memory.
  Run(configuration);
  const std::string said = diagnostics.str();
  // Searches for single warnings and does not compare the whole text, because other shifted lines
  // give their own.
  EXPECT_NE(said.find("line 3: 'my own note' looks like a note, not a file name"), std::string::npos)
      << said;
  EXPECT_NE(said.find("line 6: 'OUT.TEX' is no number; read as 0"), std::string::npos) << said;
  EXPECT_NE(said.find("line 7: '1' is neither Y nor N; read as N"), std::string::npos) << said;
}

TEST_F(ConfigurationTest, MissingConfigurationFile) {
  // Calls the reader directly, since Run would create the very file that has to be missing.
  failed = !ReadConfiguration(files, console, names, settings, diagnostics);
  EXPECT_TRUE(failed);
  EXPECT_EQ(diagnostics.str(),
            "dravolin: cannot open configuration file 'C.CON': " + ErrorCodeText(2) + "\n");
  EXPECT_EQ(ConsoleLine(), "");
  EXPECT_FALSE(files.StripComments);
  EXPECT_FALSE(LayoutOpened());
  // No line was read, so the name from the command line is still in place.
  EXPECT_EQ(names.libraryName, "CMD.DBF");
}

TEST_F(ConfigurationTest, MissingOrEmptyLayoutName) {
  struct Case {
    const char* line3;
    std::string message;
  } cases[] = {
      {"NONE.LAY  * missing",
       "dravolin: cannot open layout file 'NONE.LAY': " + ErrorCodeText(2) + "\n"},
      {"          * no name", "dravolin: line 3 of 'C.CON' names no layout file\n"},
      {"", "dravolin: line 3 of 'C.CON' names no layout file\n"},
  };
  for (const Case& c : cases) {
    Lines lines = BaseConfiguration();
    lines[3 - 1] = c.line3;
    failed = false;
    diagnostics.str("");
    Run(lines);
    EXPECT_TRUE(failed) << c.line3;
    EXPECT_EQ(diagnostics.str(), c.message);
    // The layout is read after the whole configuration file, so the library line is already on the
    // screen when the layout fails.
    EXPECT_EQ(ConsoleLine(), "Library file name : LIB.DBF");
    EXPECT_FALSE(files.StripComments);
    EXPECT_EQ(dos.OpenHandleCount(), 0u);
  }
}

// A failed close counts as a failure of the run even though every line was read. The layout file
// is then not opened.
TEST_F(ConfigurationTest, ConfigurationFileThatCannotBeClosed) {
  dos.errorOnCall[MemoryDos::Call::kClose] = 6;
  Run(BaseConfiguration());
  EXPECT_TRUE(failed);
  EXPECT_EQ(diagnostics.str(),
            "dravolin: cannot close configuration file 'C.CON': " + calls.DescribeError(6) + "\n");
  // The library line comes before the close.
  EXPECT_EQ(ConsoleLine(), "Library file name : LIB.DBF");
  EXPECT_FALSE(LayoutOpened());
  EXPECT_FALSE(files.StripComments);
}

// Builds its own set of objects because the fixture connects DosCalls straight to the memory file
// system. Here SecondCloseFails has to stand between the two, so that the first close succeeds and
// the second fails.
TEST(ConfigurationCloseTest, LayoutFileThatCannotBeClosed) {
  MemoryDos memory;
  SecondCloseFails dos(memory);
  FakeBreakKey breakKey;
  DosCalls calls(dos, breakKey);
  FileAccess files(calls);
  ScreenBuffer screen;
  Console console(screen);
  FileNames names;
  names.configName = RunFileName("C.CON");
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;
  memory.files["C.CON"] = DosText(BaseConfiguration());
  memory.files["T.LAY"] = DosText(BaseLayout());
  // The configuration file is closed before the layout file, so the close that is made to fail is
  // the layout's, as the message must say.
  failed = !ReadConfiguration(files, console, names, settings, diagnostics);
  EXPECT_TRUE(failed);
  EXPECT_EQ(diagnostics.str(),
            "dravolin: cannot close layout file 'T.LAY': " + calls.DescribeError(6) + "\n");
  EXPECT_FALSE(files.StripComments);
}

// The configuration alone: the same settings, no layout file looked for, and
// the comments stripped only while it reads.
TEST_F(ConfigurationTest, ConfigurationFileAloneNeedsNoLayout) {
  dos.files["C.CON"] = DosText(BaseConfiguration());
  failed = !ReadConfigurationFile(files, console, names, settings, diagnostics);
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_FALSE(LayoutOpened());
  EXPECT_FALSE(files.StripComments);
  EXPECT_EQ(names.libraryName, "LIB.DBF");
  EXPECT_EQ(settings.materialFilter, "GAAS");
  EXPECT_EQ(settings.treatmentsExcluded, 4);
  EXPECT_EQ(settings.tmaxTimeConstant, 1.0E-2);
  EXPECT_EQ(ConsoleLine(), "Library file name : LIB.DBF");

  failed = false;
  // The second half checks the failing way: comment stripping must be off again even when the file
  // could not be opened.
  names.configName = RunFileName("NONE.CON");
  failed = !ReadConfigurationFile(files, console, names, settings, diagnostics);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(files.StripComments);
}

TEST_F(ConfigurationTest, ReadsTheLayoutLines) {
  Lines layout = BaseLayout();
  // A header line of 85 characters, five more than are kept.
  layout[14 - 1] = std::string(85, 'h');
  Run(BaseConfiguration(), layout);
  ASSERT_FALSE(failed) << diagnostics.str();
  const Settings& s = settings;
  EXPECT_EQ(s.separator, " | ");
  EXPECT_EQ(s.firstTableRows, 40);
  EXPECT_EQ(s.nextTableRows, 30);
  EXPECT_FALSE(s.rowRules);
  EXPECT_TRUE(s.columnRules);
  EXPECT_TRUE(s.repeatHeaderRow);
  EXPECT_EQ(s.rowPrefix, "|");
  EXPECT_EQ(s.rowSuffix, "|");
  EXPECT_EQ(s.tableStartLine, "-----");
  EXPECT_EQ(s.tableEndLine, "=====");
  ASSERT_EQ(s.headerLineCount, 2);
  EXPECT_EQ(s.headerLines[1], std::string(80, 'h'));
  // The three blanks at the end survive, because header lines are copied without trimming.
  EXPECT_EQ(s.headerLines[2], "\\begin{document}   ");
  ASSERT_EQ(s.footerLineCount, 1);
  EXPECT_EQ(s.footerLines[1], "\\end{document}");
  // The footer entries after the last one read stay empty.
  EXPECT_EQ(s.footerLines[2], "");
  EXPECT_EQ(dos.OpenHandleCount(), 0u);
}

TEST_F(ConfigurationTest, HeaderLinesKeepTheirComments) {
  Run(BaseConfiguration());
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_EQ(settings.headerLines[1], "\\documentclass{article}  * stays");
}

TEST_F(ConfigurationTest, ModeThreeHasOneLongTableAndNoHeaderOrFooter) {
  Lines lines = BaseConfiguration();
  lines[6 - 1] = "3  * plain text";
  Run(lines);
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_EQ(settings.firstTableRows, 10000);
  EXPECT_EQ(settings.nextTableRows, 30);
  EXPECT_FALSE(settings.writeHeaderFooter);
  EXPECT_EQ(settings.headerLineCount, 2);  // read all the same
}

// The text runs from the first "<" to the last ">", so brackets in between belong to it: "a<b>c>d"
// gives "b>c" and "<<x>" gives "<x". A pair with nothing inside gives the empty text, whereas a
// missing pair gives one blank. The last case fills all 20 characters, with the closing bracket in
// the last place.
TEST(ExtractSeparatorTest, TextBetweenTheBrackets) {
  struct Case {
    const char* line;
    const char* separator;
  } cases[] = {
      {"< | >", " | "},
      {"<&>", "&"},
      {"&", " "},
      {"", " "},
      {"<>", ""},
      {"<   >", "   "},
      {"a<b>c>d", "b>c"},
      {"<<x>", "<x"},
      {"<x", " "},
      {"x>", " "},
      // Every ">" before the first "<".
      {"> <", " "},
      {">a<b", " "},
      {"01234567890123456<|>", "|"},
  };
  for (const Case& c : cases) {
    // The function changes its argument in place, so each case gets a new one.
    Text<20> separator(c.line);
    ExtractSeparator(separator);
    EXPECT_EQ(separator, c.separator) << "separator line '" << c.line << "'";
  }
}

// The example files as a user gets them, read from the examples folder
// with the program's own readers on real files.
class ExampleFilesTest : public ::testing::Test {
 protected:
  // The example configurations name their layouts without a folder, so the tests have to run
  // inside the examples folder. The old folder is saved first, because the current path belongs to
  // the whole process and later tests depend on it.
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(DRAVOLIN_SOURCE_DIR "/examples");
  }
  // Runs even after a fatal failure in the test body, so the folder is put back in that case too.
  void TearDown() override { std::filesystem::current_path(home_); }

  // Starts from fresh names and settings, so one test can read several configurations in turn. A
  // fatal check inside a helper leaves only the helper; the calling test goes on with its own
  // checks.
  void Read(const char* configName) {
    names = FileNames{};
    names.configName = RunFileName(configName);
    settings = Settings{};
    failed = false;
    failed = !ReadConfiguration(files, console, names, settings, diagnostics);
    ASSERT_FALSE(failed) << configName << ": " << diagnostics.str();
  }

  // Must be declared before calls, whose initializer dereferences this pointer.
  std::unique_ptr<Dos> dos = MakeSystemDos();
  FakeBreakKey breakKey;
  DosCalls calls{*dos, breakKey};
  FileAccess files{calls};
  ScreenBuffer screen;
  Console console{screen};
  FileNames names;
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;

 private:
  std::filesystem::path home_;
};

TEST_F(ExampleFilesTest, TheManualConfiguration) {
  Read("DRAVOLIN.CON");
  EXPECT_EQ(names.layoutName, "TEX.LAY");
  EXPECT_EQ(names.libraryName, "LIBRARY.DBF");
  EXPECT_EQ(names.outputName, "VORTAB.TEX");
  EXPECT_EQ(settings.outputMode, 1);
  EXPECT_TRUE(settings.writeHeaderFooter);
  EXPECT_EQ(settings.materialFilter, "ALL");
  EXPECT_EQ(settings.carrierFilter, 0);
  EXPECT_EQ(settings.defectKindSet, 65535);
  EXPECT_EQ(settings.treatmentsRequired, 65535);
  EXPECT_EQ(settings.treatmentsExcluded, 0);
  EXPECT_EQ(settings.tauTemperature, 300.0);
  // Compared exactly, so the text in the file has to convert to the same double as the literal
  // 0.01.
  EXPECT_EQ(settings.tmaxTimeConstant, 0.01);
  EXPECT_TRUE(settings.titlesFromConfig);
  EXPECT_EQ(settings.ColumnTitles[34], "$T_{max}$ (K)");
  EXPECT_EQ(settings.ColumnTitles[35], "$\\tau$ (s)");
  // Fatal, so that the loop below does not compare ten entries of a shorter list.
  ASSERT_EQ(settings.columnCount, 10);
  const std::uint16_t columns[] = {37, 33, 6, 7, 31, 16, 21, 34, 35, 9};
  // columnList counts from 1 and the array from 0, hence k - 1.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(settings.columnList[k], columns[k - 1]) << k;

  // TEX.LAY makes the output a complete LaTeX document.
  EXPECT_EQ(settings.separator, "&");
  EXPECT_TRUE(settings.columnRules);
  EXPECT_FALSE(settings.rowRules);
  ASSERT_GE(settings.headerLineCount, 3);
  // The command with its backslash is 14 characters long; its options and arguments are left out,
  // so they may change without breaking the test.
  EXPECT_EQ(settings.headerLines[1].view().substr(0, 14), "\\documentclass");
  // Needed for the next line: with a count of 0 it would look at entry 0, which is no footer line.
  ASSERT_GE(settings.footerLineCount, 1);
  EXPECT_EQ(settings.footerLines[settings.footerLineCount], "\\end{document}");
  EXPECT_FALSE(files.StripComments);
}

// The manual configuration covers mode 1; these three cover 0, 2 and 3. The plain text one must
// come out with header and footer off, since mode 3 switches them off in any case.
TEST_F(ExampleFilesTest, TheConfigurationsOfTheOtherModes) {
  struct Case {
    const char* configName;
    const char* layoutName;
    const char* outputName;
    std::uint16_t outputMode;
    const char* separator;
    bool writeHeaderFooter;
  } cases[] = {
      {"ROWS.CON", "TEXROWS.LAY", "ROWS.TEX", 0, "&", true},
      {"FRAMED.CON", "FRAMED.LAY", "FRAMED.TXT", 2, "|", true},
      {"PLAIN.CON", "PLAIN.LAY", "PLAIN.TXT", 3, "|", false},
  };
  for (const Case& c : cases) {
    Read(c.configName);
    EXPECT_EQ(names.layoutName, c.layoutName) << c.configName;
    EXPECT_EQ(names.libraryName, "LIBRARY.DBF") << c.configName;
    EXPECT_EQ(names.outputName, c.outputName) << c.configName;
    EXPECT_EQ(settings.outputMode, c.outputMode) << c.configName;
    EXPECT_EQ(settings.separator, c.separator) << c.configName;
    EXPECT_EQ(settings.writeHeaderFooter, c.writeHeaderFooter) << c.configName;
    EXPECT_EQ(settings.materialFilter, "ALL") << c.configName;
    EXPECT_GT(settings.columnCount, 0) << c.configName;
  }
  // The framed layout's own lines.
  Read("FRAMED.CON");
  // The loop ended with the plain configuration, so the framed one had to be read again before its
  // row marks can be checked.
  EXPECT_EQ(settings.rowPrefix, "|");
  EXPECT_EQ(settings.rowSuffix, "|");
  // Only the start of the frame line is compared, so its length may follow the column widths.
  EXPECT_EQ(settings.tableStartLine.view().substr(0, 3), "+--");
  // Plain text: one table, whatever the layout says.
  Read("PLAIN.CON");
  EXPECT_EQ(settings.firstTableRows, 10000);
}

}  // namespace
}  // namespace dravolin

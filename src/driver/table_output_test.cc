// The table frame in every output mode, written to a file in memory and
// compared byte for byte.
#include "driver/table_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dos_calls.h"
#include "support/file_access.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

// Drives TableOutput through table starts, rows and table ends, and compares the bytes that reach
// a file held in memory. The fixture builds the chain from the memory DOS up to the TableOutput
// and fills settings for a three-column table. The TableOutput keeps a reference to these
// settings, so a test changes a field and the next call works with it, until FixFrameLines stops
// that for the tabular's start line and header row. Output accumulates over calls within a test;
// Recreate empties the file where cases must be compared separately.
class TableOutputTest : public ::testing::Test {
 protected:
  TableOutputTest() {
    bool failed = false;
    files.CreateFile(outputFile, "OUT.TEX", failed);
    // The worked example: energy, T-max and tau with their default titles.
    settings.outputMode = 1;
    settings.columnRules = true;
    settings.columnCount = 3;
    // columnList is indexed by position from 1, ColumnTitles by column number: position 1 holds
    // 31, so its title is read from ColumnTitles[31].
    settings.columnList[1] = 31;
    settings.columnList[2] = 34;
    settings.columnList[3] = 35;
    settings.ColumnTitles[31] = ColumnTitle("Energy");
    settings.ColumnTitles[34] = ColumnTitle("T-max");
    settings.ColumnTitles[35] = ColumnTitle("tau");
    settings.separator = Text<20>("|");
    settings.rowPrefix = LayoutLine("|");
    settings.rowSuffix = LayoutLine("|");
    settings.tableStartLine = LayoutLine("----------");
    settings.tableEndLine = LayoutLine("==========");
  }

  // A reference to the file's contents in memory, not a copy, so a later write or Recreate changes
  // what it shows.
  const std::string& Output() { return dos.files["OUT.TEX"]; }
  // A new, empty output file for the next case.
  void Recreate() {
    bool failed = false;
    files.CloseFile(outputFile, failed);
    files.CreateFile(outputFile, "OUT.TEX", failed);
  }

  // The order of declaration matters: members are constructed in this order, and each of calls,
  // files and output takes references to ones above it.
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  FileRecord outputFile;
  Settings settings;
  // No code page is given, so lines are written as they stand, without conversion to UTF-8.
  TableOutput output{files, outputFile, settings};
};

TEST_F(TableOutputTest, WorkedExampleInEveryMode) {
  // The data row stands for what the record loop writes in each mode.
  struct Case {
    std::uint16_t mode;
    const char* row;
    const char* expected;
  } cases[] = {
      {1, " 0.750 & 123.4 & 1.23E-05 \\\\",
       "\\begin{tabular}{|r|r|r|}\\hline\r\n"
       " Energy & T-max & tau \\\\ \\hline\\hline\r\n"
       " 0.750 & 123.4 & 1.23E-05 \\\\\r\n"
       " \\hline\r\n"
       "\\end{tabular}\r\n"
       "\r\n"},
      {2, "| 0.750 | 123.4 | 1.23E-05 |",
       "----------\r\n"
       "| 0.750 | 123.4 | 1.23E-05 |\r\n"
       "==========\r\n"
       "\r\n"},
      {3, " 0.750 | 123.4 | 1.23E-05",
       " 0.750 | 123.4 | 1.23E-05\r\n"
       "\r\n"},
      {0, " 0.750 & 123.4 & 1.23E-05 \\\\",
       " 0.750 & 123.4 & 1.23E-05 \\\\\r\n"
       "\r\n"},
      // Modes above 3 frame nothing either.
      {4, " x", " x\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // Empties the file before each mode, so that expected describes one table and not those of the
    // earlier cases as well.
    Recreate();
    settings.outputMode = c.mode;
    output.StartTable(true);
    output.WriteOutputLine(c.row);
    output.EndTable();
    EXPECT_EQ(Output(), c.expected) << "mode " << c.mode;
  }
}

TEST_F(TableOutputTest, TableWithoutHeaderRowAndWithRowRules) {
  // With rowRules set, EndTable leaves out its own " \\hline" line; the row below brings the rule
  // itself.
  settings.rowRules = true;
  output.StartTable(false);
  output.WriteOutputLine(" 0.750 & 123.4 & 1.23E-05 \\\\ \\hline");
  output.EndTable();
  // Each row ends with its own rule, so none comes before the table end.
  EXPECT_EQ(Output(),
            "\\begin{tabular}{|r|r|r|}\\hline\r\n"
            " 0.750 & 123.4 & 1.23E-05 \\\\ \\hline\r\n"
            "\\end{tabular}\r\n"
            "\r\n");
}

TEST_F(TableOutputTest, NoColumns) {
  // With no columns the loops add nothing: the opening and closing bars meet as "||", and the
  // header row's leading blank is followed by the blank that begins its ending, giving two.
  settings.columnCount = 0;
  output.StartTable(true);
  EXPECT_EQ(Output(),
            "\\begin{tabular}{||}\\hline\r\n"
            "  \\\\ \\hline\\hline\r\n");
}

TEST_F(TableOutputTest, ColumnLettersAndRules) {
  // Numbers and temperatures to the right, texts to the left; 0 and 38 on
  // are numbers as far as the letter goes.
  const std::uint16_t columns[] = {0, 3, 4, 13, 14, 19, 20, 30, 31, 38};
  settings.columnCount = 10;
  // Entry 0 of columnList is unused, so the array's first number goes to position 1.
  for (std::uint16_t k = 1; k <= 10; ++k) settings.columnList[k] = columns[k - 1];
  settings.columnRules = false;
  output.StartTable(false);
  // The bars at both ends are there either way; this setting adds one after each column but the
  // last, nine for ten columns.
  settings.columnRules = true;
  output.StartTable(false);
  EXPECT_EQ(Output(),
            "\\begin{tabular}{|rrllrrllrr|}\\hline\r\n"
            "\\begin{tabular}{|r|r|l|l|r|r|l|l|r|r|}\\hline\r\n");
}

TEST_F(TableOutputTest, FixedFrameLinesAreWrittenAsTheyWereWhenFixed) {
  settings.columnCount = 2;
  settings.columnList[1] = 4;
  settings.columnList[2] = 14;
  settings.columnRules = true;
  settings.ColumnTitles[4] = ColumnTitle("A_B");
  settings.ColumnTitles[14] = ColumnTitle("E");
  output.FixFrameLines();
  // Without the fixing, these two changes would give "{|ll|}" and the title "A\\_B" twice; the
  // expected text still has "{|l|r|}" and "E".
  settings.columnRules = false;
  settings.columnList[2] = 4;
  output.StartTable(true);
  output.StartTable(false);
  const std::string start = "\\begin{tabular}{|l|r|}\\hline\r\n";
  EXPECT_EQ(Output(), start + " A\\_B & E \\\\ \\hline\\hline\r\n" + start);
}

TEST_F(TableOutputTest, FieldNameTitlesAreEscapedConfiguredTitlesAreNot) {
  settings.columnCount = 4;
  settings.columnList[1] = 1;
  // Columns 0 and 38 test both ends of the titles table: entry 0 is empty, and 38 lies past the
  // last entry, 37, so MakeFrameLines leaves its title empty without reading the table. Both still
  // take their place between the separators.
  settings.columnList[2] = 0;
  settings.columnList[3] = 38;
  settings.columnList[4] = 2;
  settings.ColumnTitles[1] = ColumnTitle("T_MAX");
  settings.ColumnTitles[2] = ColumnTitle("$\\tau$ (s)");
  settings.titlesFromConfig = false;
  output.StartTable(true);
  settings.titlesFromConfig = true;
  output.StartTable(true);
  EXPECT_EQ(Output(),
            "\\begin{tabular}{|r|r|r|r|}\\hline\r\n"
            " T\\_MAX &  &  & \\$\\tau\\$ (s) \\\\ \\hline\\hline\r\n"
            "\\begin{tabular}{|r|r|r|r|}\\hline\r\n"
            " T_MAX &  &  & $\\tau$ (s) \\\\ \\hline\\hline\r\n");
}

TEST_F(TableOutputTest, EscapedTitleIsCutToItsWorkTextAndTheHeaderRowIsWhole) {
  // Twenty bars escape to sixty characters; the title keeps thirty.
  settings.columnCount = 37;
  for (std::uint16_t k = 1; k <= 37; ++k) {
    settings.columnList[k] = k;
    settings.ColumnTitles[k] = ColumnTitle(std::string(20, '|'));
  }
  output.StartTable(true);
  const std::string& text = Output();
  // The header row begins after the first CR LF, which ends the tabular's start line. With no
  // EndTable call it is also the last line, so the 2 taken off the length below is its own CR LF.
  const std::size_t rowStart = text.find("\r\n") + 2;
  const std::string row = text.substr(rowStart, text.size() - rowStart - 2);
  std::string title;
  for (int i = 0; i < 10; ++i) title += "$|$";
  // 1 + 37 * 30 + 36 * 3 + 16 characters, more than the 1024 a row once held.
  std::string expected = " ";
  // The whole row comes to 1 + 1110 + 108 + 16 = 1235 characters.
  for (int k = 1; k <= 37; ++k) expected += title + (k < 37 ? " & " : " \\\\ \\hline\\hline");
  EXPECT_EQ(row, expected);
}

TEST_F(TableOutputTest, ConfiguredLinesOnlyWhenSwitchedOn) {
  std::array<LayoutLine, kMaxConfiguredLines + 1> lines{};
  // Entries 0 and 4 hold text so that a loop starting too early or running past the count of 3
  // would show in the output.
  lines[0] = LayoutLine("never written");
  lines[1] = LayoutLine("\\documentclass{article} * as read ");
  // An empty line within the count is still written, as a bare CR LF.
  lines[2] = LayoutLine("");
  // Eighty characters fill a LayoutLine to its capacity, so this line must come out uncut.
  lines[3] = LayoutLine(std::string(80, 'x'));
  lines[4] = LayoutLine("beyond the count");
  settings.writeHeaderFooter = false;
  output.WriteConfiguredLines(3, lines);
  EXPECT_EQ(Output(), "");
  settings.writeHeaderFooter = true;
  output.WriteConfiguredLines(3, lines);
  EXPECT_EQ(Output(),
            "\\documentclass{article} * as read \r\n\r\n" + std::string(80, 'x') + "\r\n");
}

}  // namespace
}  // namespace dravolin

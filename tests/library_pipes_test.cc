// The library tools as a user of Linux calls them: --help and --version on
// standard output, "-" for standard input and output in a pipe, a device
// written where it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kSourceDir = DRAVOLIN_SOURCE_DIR;

TEST(LibraryTools, HelpVersionPipesAndDevices) {
  TemporaryDirectory scratch;
  const std::string library = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  WriteFile(scratch.Path("LIBRARY.DBF"), library);
  for (const std::string tool : {DRAVOLIN_CSV2DBF, DRAVOLIN_DBF2CSV}) {
    ProgramResult help = RunProgram(tool, {"--help"}, scratch.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.standardOutput.rfind("Usage: dravolin-", 0), 0U) << help.standardOutput;
    EXPECT_EQ(help.standardError, "");
    ProgramResult version = RunProgram(tool, {"--version"}, scratch.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.standardOutput.find("(dravolin) 4.0"), std::string::npos);
  }
  ProgramResult piped = RunProgram(
      "/bin/sh",
      {"-c", ShellQuote(DRAVOLIN_DBF2CSV) + " - - < LIBRARY.DBF | " + ShellQuote(DRAVOLIN_CSV2DBF) +
                 " --encoding cp850 - - | " + ShellQuote(DRAVOLIN_DBF2CSV) +
                 " --encoding=850 - LIBRARY.CSV && " + ShellQuote(DRAVOLIN_CSV2DBF) +
                 " --encoding 850 LIBRARY.CSV BACK.DBF && " + ShellQuote(DRAVOLIN_DBF2CSV) +
                 " LIBRARY.DBF /dev/stdout > STDOUT.CSV"},
      scratch.path());
  ASSERT_EQ(piped.status, 0) << piped.standardError;
  EXPECT_TRUE(ReadFile(scratch.Path("BACK.DBF")) == library);
  EXPECT_FALSE(FileExists(scratch.Path("-")));
  EXPECT_EQ(ReadFile(scratch.Path("STDOUT.CSV")), ReadFile(scratch.Path("LIBRARY.CSV")));

  // The old tools truncated the device and would rename over it; a full
  // device is now written where it stands and its fault said.
  if (FileExists("/dev/full")) {
    ProgramResult full = RunProgram(DRAVOLIN_DBF2CSV, {"LIBRARY.DBF", "/dev/full"}, scratch.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.standardError, "dravolin-dbf2csv: cannot write '/dev/full': the disk is full\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

// The spreadsheet route: LibreOffice Calc opens the text with every column
// as text and saves it again; the library comes back byte for byte, -/0,
// 1E-14, leading blanks and a text that looks like a formula included.
// LibreOffice is not needed in CI: without soffice the test is skipped.
TEST(LibraryTools, CalcWithEveryColumnAsTextKeepsTheText) {
  if (!FileExists("/usr/bin/soffice")) GTEST_SKIP() << "no /usr/bin/soffice (libreoffice-calc)";
  std::string library = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  auto put = [&](std::size_t at, std::size_t length, std::string value) {
    value.resize(length, ' ');
    library.replace(1057 + at, length, value);
  };
  put(8, 7, " EL\"2");
  put(23, 5, "-/0");
  put(97, 40, "=SUM(A1) M\x81ller");
  put(175, 9, "1E-14");
  put(202, 4, " .25");
  TemporaryDirectory scratch;
  WriteFile(scratch.Path("IN.DBF"), library);
  std::string columns;
  for (int i = 1; i <= 33; ++i) columns += (i > 1 ? "/" : "") + std::to_string(i) + "/2";
  // 76 is UTF-8 in the filter's options; 4 would be code page 850.
  ProgramResult calc = RunProgram(
      "/bin/sh",
      {"-c", ShellQuote(DRAVOLIN_DBF2CSV) + " --encoding 850 IN.DBF LIBRARY.CSV && mkdir saved && "
             "HOME=$PWD soffice --headless --infilter='Text - txt - csv (StarCalc):44,34,76,1," +
             columns + "' --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true," +
             "false,false,false' --outdir saved LIBRARY.CSV && " + ShellQuote(DRAVOLIN_CSV2DBF) +
             " --encoding 850 saved/LIBRARY.csv BACK.DBF"},
      scratch.path());
  ASSERT_EQ(calc.status, 0) << calc.standardError;
  std::string saved = ReadFile(scratch.Path("saved/LIBRARY.csv"));
  EXPECT_NE(saved.find("UPDATED,19990815,,,"), std::string::npos) << "Calc pads its rows";
  EXPECT_TRUE(ReadFile(scratch.Path("BACK.DBF")) == library);
}

}  // namespace
}  // namespace dravolin::testing

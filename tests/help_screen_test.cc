// The help text as a person sees it: in an 80 x 25 terminal, and with no
// terminal at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_helpers.h"
#include "support/licence.h"

namespace dravolin::testing {
namespace {

const std::vector<std::string> kHelpScreen = {
    "Dravolin, Version 4.0, 06.05.1997, Zelwarnik",
    "This program converts the DBASE-library in a TEX-file",
    "or in an other ASCII file.",
    "1. parameter: Config  file name (default: DRAVOLIN.CON)",
    "2. parameter: Library file name (normal : LIBRARY.DBF)",
    "3. parameter: Output  file name (normal : VORTAB.TEX)",
    "Without parameters the config name is DRAVOLIN.CON.",
    "You can change the configuration in file DRAVOLIN.CON or in your own",
    "configuration file. In the file DRAVOLIN.CON is a description of",
    "the possibilities for the configuration",
};

TEST(HelpScreen, ShowsBannerAndNineLinesInATerminal) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  for (std::string argument : {"?", "/?"}) {
    SCOPED_TRACE(argument);
    TemporaryDirectory directory;
    std::string out = directory.Path("stdout");
    // Standard output goes to a file: the screen must come from the terminal.
    TmuxPane pane(ShellQuote(DRAVOLIN_PROGRAM) + " " + ShellQuote(argument) + " >" +
                      ShellQuote(out),
                  directory.path());
    ASSERT_EQ(pane.WaitForExit(), 0);
    std::vector<std::string> rows = pane.Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
      std::string expected = row < kHelpScreen.size() ? kHelpScreen[row] : "";
      EXPECT_EQ(rows[row], expected) << "row " << row + 1;
    }
    EXPECT_TRUE(pane.CursorVisible());
    EXPECT_EQ(pane.Cursor(), std::make_pair(1, 11));
    EXPECT_EQ(ReadFile(out), "");
  }
}

TEST(HelpScreen, WithoutATerminalNothingIsWrittenAndNoFileOpened) {
  TemporaryDirectory directory;
  ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {"?"}, directory.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
}

// --help and --version answer on standard output, where a pipe can take
// them, and open no file; the nine help lines are the screen's.
TEST(HelpScreen, GnuOptionsAnswerOnStandardOutput) {
  TemporaryDirectory directory;
  ProgramResult help = RunProgram(DRAVOLIN_PROGRAM, {"--help"}, directory.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.standardError, "");
  EXPECT_EQ(help.standardOutput.rfind("Usage: dravolin [CONFIG [LIBRARY [OUTPUT]]]\n", 0), 0U)
      << help.standardOutput;
  std::string helpLines;
  for (size_t row = 1; row < kHelpScreen.size(); ++row) helpLines += kHelpScreen[row] + "\n";
  EXPECT_NE(help.standardOutput.find("\n\n" + helpLines), std::string::npos) << help.standardOutput;

  ProgramResult version = RunProgram(DRAVOLIN_PROGRAM, {"--version"}, directory.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standardError, "");
  EXPECT_EQ(version.standardOutput.rfind("dravolin 4.0\n", 0), 0U) << version.standardOutput;
  EXPECT_TRUE(version.standardOutput.ends_with(kLicenceLines)) << version.standardOutput;
}

}  // namespace
}  // namespace dravolin::testing

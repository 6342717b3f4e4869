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
                 " --encoding 850 LIBRARY.CSV BACK.DBF"},
      scratch.path());
  ASSERT_EQ(piped.status, 0) << piped.standardError;
  EXPECT_TRUE(ReadFile(scratch.Path("BACK.DBF")) == library);
  EXPECT_FALSE(FileExists(scratch.Path("-")));

  // The old tools truncated the device and would rename over it; a full
  // device is now written where it stands and its fault said.
  if (FileExists("/dev/full")) {
    ProgramResult full = RunProgram(DRAVOLIN_DBF2CSV, {"LIBRARY.DBF", "/dev/full"}, scratch.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.standardError, "dravolin-dbf2csv: cannot write '/dev/full': the disk is full\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
}

}  // namespace
}  // namespace dravolin::testing

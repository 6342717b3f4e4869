// The Windows program on real files: DOS names as they are on DOS, and a
// run that stops with its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_helpers.h"
#include "run_directory.h"

namespace dravolin::testing {
namespace {

TEST(WindowsProgram, NamesMeanWhatTheyMeantOnDos) {
  struct Case {
    std::string what;
    std::string library;  // as the configuration names it
    std::string output;
    std::string tail;     // the command line after the program name
    std::string written;  // where the output lands
  } cases[] = {
      {"a library in another case", "small.dbf", "OUT.TXT", "", "OUT.TXT"},
      {"backslash paths", "DATA\\SMALL.DBF", "TABLES\\OUT.TXT", "", "TABLES/OUT.TXT"},
      // "@" stands for the run's directory as a full DOS path, drive letter first.
      {"a drive letter", "@\\DATA\\SMALL.DBF", "@\\OUT.TXT", "", "OUT.TXT"},
      {"parameters split as DOS splits them", "", "", "NONAMES.CON,DATA\\small.dbf;Out.Txt",
       "Out.Txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDirectory directory;
    std::string full = std::filesystem::absolute(directory.path()).string();
    for (char& ch : full) {
      if (ch == '/') ch = '\\';
    }
    auto named = [&full](std::string name) {
      if (!name.empty() && name[0] == '@') name.replace(0, 1, full);
      return name;
    };
    std::filesystem::create_directory(directory.Path("DATA"));
    std::filesystem::create_directory(directory.Path("TABLES"));
    std::filesystem::copy_file(directory.Path("SMALL.DBF"), directory.Path("DATA/SMALL.DBF"));
    std::vector<std::string> arguments;
    if (c.tail.empty()) {
      arguments.push_back(
          directory.ConfigurationNaming(named(c.library), named(c.output), "NAMES.CON"));
    } else {
      directory.ConfigurationNaming("", "", "NONAMES.CON");
      arguments.push_back(c.tail);
    }
    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, arguments, directory.path());
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_TRUE(ReadFile(directory.Path(c.written)) == ReadFile(kData + "/expected/OUT1.TXT"));
  }
}

TEST(WindowsProgram, MissingConfigurationStopsWithItsMessage) {
  RunDirectory directory;
  ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {"NOCONFIG.CON"}, directory.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardOutput, "");
  // Standard error is a Windows text stream: the line ends in CR LF.
  EXPECT_EQ(result.standardError,
            "dravolin: cannot open configuration file 'NOCONFIG.CON': file not found\r\n");
}

}  // namespace
}  // namespace dravolin::testing

// The Windows program on real files: DOS names as they are on DOS, and a
// run that stops with its message.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "program_helpers.h"
#include "run_directory.h"
#include "windows_program_helpers.h"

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

// The command line as typed, split as DOS split it, with double quotes
// grouping: what each opens and writes.
TEST(WindowsProgram, TypedCommandLinesSplitAsOnDosWithQuotesGrouping) {
  struct Case {
    std::string tail;     // "@" stands for the run's directory as a DOS path
    std::string written;  // where the table lands; empty: nowhere
    std::string message;
  } cases[] = {
      {" NONAMES.CON SMALL.DBF OUT.TXT", "OUT.TXT", ""},
      {" NONAMES.CON,SMALL.DBF;OUT.TXT", "OUT.TXT", ""},
      {" \"@\\My data\\NONAMES.CON\" \"@\\My data\\SMALL.DBF\" \"@\\My data\\OUT 1.TXT\"",
       "My data/OUT 1.TXT", ""},
      {" \"My data\"\\NONAMES.CON SMALL.DBF \"My data\\OUT.TXT\"", "My data/OUT.TXT", ""},
      // The third parameter is the rest of the line.
      {" NONAMES.CON SMALL.DBF OUT.TXT MORE", "OUT.TXT MORE", ""},
      // A one-letter first parameter still means DRAVOLIN.CON.
      {" N SMALL.DBF OUT.TXT", "",
       "dravolin: cannot open configuration file 'DRAVOLIN.CON': file not found\r\n"},
      {" NONAMES.CON SMALL.DBF " + std::string(260, 'O'), "",
       "dravolin: output file name '" + std::string(30, 'O') +
           "\u2026' is longer than 259 characters\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    RunDirectory directory;
    std::string full = std::filesystem::absolute(directory.path()).string();
    for (char& ch : full) {
      if (ch == '/') ch = '\\';
    }
    std::filesystem::create_directory(directory.Path("My data"));
    directory.ConfigurationNaming("", "", "NONAMES.CON");
    directory.ConfigurationNaming("", "", "My data/NONAMES.CON");
    std::filesystem::copy_file(directory.Path("SMALL.DBF"), directory.Path("My data/SMALL.DBF"));
    std::string tail = c.tail;
    for (std::size_t at = tail.find('@'); at != std::string::npos; at = tail.find('@')) {
      tail.replace(at, 1, full);
    }
    ProgramResult result = RunTyped(DRAVOLIN_PROGRAM, tail, directory.path());
    EXPECT_EQ(result.standardError, c.message);
    EXPECT_EQ(result.status, c.message.empty() ? 0 : 1);
    if (!c.written.empty()) {
      EXPECT_TRUE(ReadFile(directory.Path(c.written)) == ReadFile(kData + "/expected/OUT1.TXT"));
    }
  }
}

TEST(WindowsProgram, OutputMinusIsStandardOutput) {
  RunDirectory directory;
  directory.ConfigurationNaming("", "", "NONAMES.CON");
  ProgramResult result = RunTyped(DRAVOLIN_PROGRAM, " NONAMES.CON SMALL.DBF -", directory.path());
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_TRUE(result.standardOutput == ReadFile(kData + "/expected/OUT1.TXT"));
  EXPECT_FALSE(std::filesystem::exists(directory.Path("-")));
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

TEST(WindowsProgram, BreakStopsTheRunThatWaitsInAFileCall) {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleWindow() == nullptr) {
    GTEST_SKIP() << "needs a console to send Ctrl-Break (under Wine: run it in a terminal)";
  }
  // The configuration is a pipe, so the program waits in its first read
  // until the test writes; the break comes while it waits.
  RunDirectory directory;
  const std::string pipe = "\\\\.\\pipe\\dravolin-break-" + std::to_string(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // A process group of its own, so that the break reaches the program only.
  void* process = StartProgram(DRAVOLIN_PROGRAM, {pipe}, directory.path(),
                               CREATE_NEW_PROCESS_GROUP, directory.Path("stdout"),
                               directory.Path("stderr"));
  ASSERT_NE(process, nullptr);
  ConnectNamedPipe(server, nullptr);  // returns once the program has opened it
  Sleep(200);
  const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, GetProcessId(process)) != 0;
  Sleep(200);
  // Should the break not have ended the wait, the run gets its configuration
  // and ends by itself, and the checks below fail.
  const std::string config = ReadFile(directory.Path("RUN1.CON"));
  DWORD written = 0;
  ::WriteFile(server, config.data(), static_cast<DWORD>(config.size()), &written, nullptr);
  CloseHandle(server);
  const int status = WaitForProgram(process);
  if (!sent) GTEST_SKIP() << "this console sends no Ctrl-Break to a process group (Wine's does not)";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadFile(directory.Path("stdout")), "\r\n===>  warning\r\n");
  EXPECT_FALSE(FileExists(directory.Path("OUT1.TXT")));
}

}  // namespace
}  // namespace dravolin::testing

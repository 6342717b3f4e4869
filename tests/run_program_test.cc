// The whole program on real files: the output of every mode byte for byte
// against hand-checked files, the console lines in a terminal, and the
// runs that stop, each with its screen, message and status.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "program_helpers.h"

extern char** environ;

namespace dravolin::testing {
namespace {

const std::string kData = std::string(DRAVOLIN_SOURCE_DIR) + "/tests/data";

// A directory holding the test configurations, layouts and the small
// library built from its text source.
class RunDirectory : public TemporaryDirectory {
 public:
  RunDirectory() {
    for (std::string name : {"RUN0.CON", "RUN1.CON", "RUN2.CON", "RUN3.CON", "L0.LAY", "L1.LAY",
                             "L2.LAY", "L3.LAY"}) {
      WriteFile(Path(name), ReadFile(kData + "/" + name));
    }
    ProgramResult made =
        RunProgram(DRAVOLIN_CSV2DBF, {kData + "/small.csv", Path("SMALL.DBF")}, path());
    if (made.status != 0) ADD_FAILURE() << "dravolin-csv2dbf: " << made.standardError;
  }

  // A copy of RUN1.CON under another name with lines 4 and 5, the names of
  // the library and the output, replaced.
  std::string ConfigurationNaming(const std::string& library, const std::string& output,
                                  const std::string& name) {
    std::string config = ReadFile(Path("RUN1.CON"));
    size_t line4 = 0;
    for (int line = 1; line < 4; ++line) line4 = config.find("\r\n", line4) + 2;
    size_t line6 = config.find("\r\n", config.find("\r\n", line4) + 2) + 2;
    config.replace(line4, line6 - line4, library + "\r\n" + output + "\r\n");
    WriteFile(Path(name), config);
    return name;
  }
};

TEST(RunProgram, EveryModeWritesTheHandCheckedOutput) {
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    RunDirectory directory;
    std::string output = "OUT" + std::to_string(mode) + ".TXT";
    ProgramResult result =
        RunProgram(DRAVOLIN_PROGRAM, {"RUN" + std::to_string(mode) + ".CON"}, directory.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadFile(directory.Path(output)), ReadFile(kData + "/expected/" + output));
  }
}

TEST(RunProgram, NamesAreDosNames) {
  RunDirectory directory;
  // No names in the configuration: the command line's stand, the third with
  // the blank in front of it, which is no part of the file's name; the
  // library is found whatever the case of its name.
  directory.ConfigurationNaming("", "", "NONAMES.CON");
  ProgramResult result =
      RunProgram(DRAVOLIN_PROGRAM, {"nonames.con", "small.dbf", "Out.Txt"}, directory.path());
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(ReadFile(directory.Path("Out.Txt")), ReadFile(kData + "/expected/OUT1.TXT"));
  EXPECT_FALSE(FileExists(directory.Path(" Out.Txt")));
}

TEST(RunProgram, OutputThatIsAnInputOfTheRunIsRefused) {
  struct Case {
    std::string output;
    std::string role;  // empty: an output of its own
  } cases[] = {
      {"SMALL.DBF", "library"},
      {"RUN.CON", "configuration"},
      {"L1.LAY", "layout"},
      {"SOFT.DBF", "library"},
      {"HARD.DBF", "library"},
      {"SOFT.CON", "configuration"},
      {"HARD.LAY", "layout"},
      {"small.dbf", ""},  // another case is another file when creating
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    RunDirectory directory;
    directory.ConfigurationNaming("SMALL.DBF", c.output, "RUN.CON");
    ASSERT_EQ(symlink("SMALL.DBF", directory.Path("SOFT.DBF").c_str()), 0);
    ASSERT_EQ(link(directory.Path("SMALL.DBF").c_str(), directory.Path("HARD.DBF").c_str()), 0);
    ASSERT_EQ(symlink(directory.Path("RUN.CON").c_str(), directory.Path("SOFT.CON").c_str()), 0);
    ASSERT_EQ(link(directory.Path("L1.LAY").c_str(), directory.Path("HARD.LAY").c_str()), 0);
    const std::vector<std::string> inputs = {"SMALL.DBF", "RUN.CON", "L1.LAY"};
    std::vector<std::string> before;
    for (const std::string& input : inputs) before.push_back(ReadFile(directory.Path(input)));

    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {"RUN.CON"}, directory.path());
    for (size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_TRUE(ReadFile(directory.Path(inputs[i])) == before[i]) << inputs[i] << " changed";
    }
    if (c.role.empty()) {
      EXPECT_EQ(result.status, 0) << result.standardError;
      EXPECT_EQ(ReadFile(directory.Path(c.output)), ReadFile(kData + "/expected/OUT1.TXT"));
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "dravolin: output file '" + c.output + "' is the " + c.role +
                                        " of this run; it was not overwritten\n");
  }
}

struct StoppedRun {
  std::string what;
  std::string configuration;  // else RUN1.CON naming the library and the output
  std::string library;
  std::string output;
  int status;
  std::vector<std::string> screen;  // rows 1 to 4
  std::string message;
};

TEST(RunProgram, ScreenMessageAndStatusOfEveryEnd) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string banner = "Dravolin, Version 4.0, 06.05.1997, Zelwarnik";
  StoppedRun runs[] = {
      {"complete", "", "SMALL.DBF", "OUT.TXT", 0,
       {banner, "Config  file name : RUN.CON", "Library file name : SMALL.DBF",
        "Output  file name : OUT.TXT"},
       ""},
      {"missing library", "", "NONE.DBF", "OUT.TXT", 1,
       {banner, "Config  file name : RUN.CON", "Library file name : NONE.DBF", ""},
       "dravolin: cannot open library file 'NONE.DBF': file not found\n"},
      {"output in a missing directory", "", "SMALL.DBF", "NODIR/OUT.TXT", 1,
       {banner, "Config  file name : RUN.CON", "Library file name : SMALL.DBF", ""},
       "dravolin: cannot create output file 'NODIR/OUT.TXT': path not found\n"},
      {"output on a full disk", "", "SMALL.DBF", "/dev/full", 1,
       {banner, "Config  file name : RUN.CON", "Library file name : SMALL.DBF",
        "Output  file name : /dev/full"},
       "dravolin: cannot write output file '/dev/full': "},
      {"missing configuration", "NOCONFIG.CON", "", "", 1,
       {banner, "Config  file name : NOCONFIG.CON", "", ""},
       "dravolin: cannot open configuration file 'NOCONFIG.CON': file not found\n"},
  };
  for (const StoppedRun& run : runs) {
    SCOPED_TRACE(run.what);
    RunDirectory directory;
    std::string config = run.configuration;
    if (config.empty()) config = directory.ConfigurationNaming(run.library, run.output, "RUN.CON");
    TmuxPane pane(ShellQuote(DRAVOLIN_PROGRAM) + " " + config + " 2>err.txt", directory.path());
    ASSERT_EQ(pane.WaitForExit(), run.status);
    std::vector<std::string> rows = pane.Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
      std::string expected = row < run.screen.size() ? run.screen[row] : "";
      EXPECT_EQ(rows[row], expected) << "row " << row + 1;
    }
    EXPECT_TRUE(pane.CursorVisible());
    std::string message = ReadFile(directory.Path("err.txt"));
    EXPECT_EQ(message.substr(0, run.message.size()), run.message);
    if (run.status != 0 && run.output == "OUT.TXT") {
      EXPECT_FALSE(FileExists(directory.Path("OUT.TXT")));
    }
  }
}

TEST(RunProgram, InterruptStopsBetweenFileCalls) {
  // The configuration is a pipe, so the program waits in its first read
  // until the test writes; the interrupt comes while it waits.
  RunDirectory directory;
  std::string fifo = directory.Path("PIPE.CON");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string out = directory.Path("stdout");
  std::string script = "cd " + ShellQuote(directory.path()) + " && exec " +
                       ShellQuote(DRAVOLIN_PROGRAM) + " PIPE.CON </dev/null >" + ShellQuote(out) +
                       " 2>/dev/null";
  std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                             script.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
  int writer = open(fifo.c_str(), O_WRONLY);  // returns once the program has opened it
  ASSERT_GE(writer, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string config = ReadFile(directory.Path("RUN1.CON"));
  ASSERT_EQ(write(writer, config.data(), config.size()), static_cast<ssize_t>(config.size()));
  close(writer);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(out), "\r\n===>  warning\r\n");
  EXPECT_FALSE(FileExists(directory.Path("OUT1.TXT")));
}

}  // namespace
}  // namespace dravolin::testing

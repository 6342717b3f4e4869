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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_helpers.h"
#include "run_directory.h"

extern char** environ;

namespace dravolin::testing {
namespace {

// Libraries spell their materials in any case and with blanks between the
// letters: a selection by material takes every spelling of it, and the
// computed columns of one material agree whatever its spelling.
TEST(RunProgram, MaterialsMatchWhateverTheirSpelling) {
  TemporaryDirectory directory;
  for (std::string name : {"MATALL.CON", "MATGAAS.CON", "L3.LAY"}) {
    WriteFile(directory.Path(name), ReadFile(kData + "/" + name));
  }
  ProgramResult made = RunProgram(DRAVOLIN_CSV2DBF, {kData + "/materials.csv", "MATERIAL.DBF"},
                                  directory.path());
  ASSERT_EQ(made.status, 0) << made.standardError;
  for (std::string run : {"MATALL", "MATGAAS"}) {
    SCOPED_TRACE(run);
    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {run + ".CON"}, directory.path());
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(ReadFile(directory.Path(run + ".TXT")), ReadFile(kData + "/expected/" + run + ".TXT"));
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

// Each argument is one parameter, a path as the shell passed it, and what
// each command line opens and writes.
TEST(RunProgram, EachArgumentIsOneWholeParameter) {
  const std::string longDirectory(80, 'd');
  struct Case {
    std::vector<std::string> arguments;  // "@" stands for the run's directory
    std::string written;                 // where the table lands; empty: nowhere
    std::string message;
  } cases[] = {
      {{"./NONAMES.CON", "SMALL.DBF", "OUT.TXT"}, "OUT.TXT", ""},
      {{"@/NONAMES.CON", "@/SMALL.DBF", "@/OUT.TXT"}, "OUT.TXT", ""},
      {{"sub/../NONAMES.CON", "sub/../SMALL.DBF", "sub/OUT.TXT"}, "sub/OUT.TXT", ""},
      {{"dir with space/NONAMES.CON", "dir with space/SMALL.DBF", "dir with space/OUT, 1;2.TXT"},
       "dir with space/OUT, 1;2.TXT", ""},
      {{"@/" + longDirectory + "/NONAMES.CON", "SMALL.DBF", "@/" + longDirectory + "/OUT.TXT"},
       longDirectory + "/OUT.TXT", ""},
      // DOS names still: "\\" stands for "/", another case is found.
      {{"sub\\..\\nonames.con", "small.dbf", "sub\\OUT.TXT"}, "sub/OUT.TXT", ""},
      // A one-letter name is a name.
      {{"N", "SMALL.DBF", "OUT.TXT"}, "",
       "dravolin: cannot open configuration file 'N': file not found\n"},
      {{"NONAMES.CON", "SMALL.DBF", "OUT.TXT", "MORE"}, "",
       "dravolin: too many parameters: 'MORE' after the output file; the command line takes a "
       "configuration, a library and an output file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    RunDirectory directory;
    const std::string full = std::filesystem::absolute(directory.path()).string();
    for (std::string sub : {"sub", "dir with space", longDirectory.c_str()}) {
      std::filesystem::create_directory(directory.Path(sub));
      directory.ConfigurationNaming("", "", sub + "/NONAMES.CON");
      std::filesystem::copy_file(directory.Path("SMALL.DBF"), directory.Path(sub + "/SMALL.DBF"));
    }
    directory.ConfigurationNaming("", "", "NONAMES.CON");
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      if (argument.rfind("@", 0) == 0) argument.replace(0, 1, full);
    }
    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, arguments, directory.path());
    EXPECT_EQ(result.standardError, c.message);
    EXPECT_EQ(result.status, c.message.empty() ? 0 : 1);
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(directory.Path(c.written)), ReadFile(kData + "/expected/OUT1.TXT"));
    } else {
      EXPECT_FALSE(FileExists(directory.Path("OUT.TXT")));
    }
  }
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

TEST(RunProgram, NamesThatDoNotFitCreateNothing) {
  const std::string library78 = std::string(74, 'L') + ".DBF";
  struct Case {
    std::vector<std::string> arguments;
    std::string library, output;  // lines 4 and 5 of the configuration
    std::string message;
  } cases[] = {
      // Longer than a path may be.
      {{"RUN.CON", "SMALL.DBF", std::string(4096, 'O')}, "", "",
       "dravolin: output file name '" + std::string(30, 'O') +
           "\u2026' is longer than 4095 characters\n"},
      // Cut to the 78 characters of a name, the output would be the library.
      {{"RUN.CON"}, library78, library78 + ".TEX",
       "dravolin: output file name '" + std::string(30, 'L') +
           "\u2026' is longer than 78 characters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    RunDirectory directory;
    directory.ConfigurationNaming(c.library, c.output, "RUN.CON");
    WriteFile(directory.Path(library78), ReadFile(directory.Path("SMALL.DBF")));
    std::vector<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      before.push_back(entry.path().filename().string());
    }
    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, c.arguments, directory.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, c.message);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      after.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(after.size(), before.size()) << "a file was created";
    EXPECT_TRUE(ReadFile(directory.Path(library78)) == ReadFile(directory.Path("SMALL.DBF")));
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

// The program started in a directory, standard output to a file there,
// standard error dropped, so that a test can send it signals while it runs.
class StartedProgram {
 public:
  StartedProgram(const std::string& directory, const std::string& arguments)
      : stdout_(directory + "/stdout") {
    std::string script = "cd " + ShellQuote(directory) + " && exec " +
                         ShellQuote(DRAVOLIN_PROGRAM) + " " + arguments + " </dev/null >" +
                         ShellQuote(stdout_) + " 2>/dev/null";
    std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                               script.data(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~StartedProgram() {
    if (pid_ > 0) Wait();
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int number) { kill(pid_, number); }

  // The exit status; -1 when the program had not ended after ten seconds
  // (it is then killed) or ended by a signal.
  int Wait() {
    int status = 0;
    for (int tries = 0; waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
      if (tries == 1000) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string StandardOutput() const { return ReadFile(stdout_); }

 private:
  std::string stdout_;
  pid_t pid_ = 0;
};

TEST(RunProgram, InterruptStopsARunWaitingInARead) {
  // The configuration is a pipe, so the program waits in its first read
  // until the test writes; the interrupt comes while it waits.
  RunDirectory directory;
  std::string fifo = directory.Path("PIPE.CON");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  StartedProgram program(directory.path(), "PIPE.CON");
  ASSERT_TRUE(program.Started());
  int writer = open(fifo.c_str(), O_WRONLY);  // returns once the program has opened it
  ASSERT_GE(writer, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  program.Signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string config = ReadFile(directory.Path("RUN1.CON"));
  // The program may have gone already; then the pipe has no reader.
  signal(SIGPIPE, SIG_IGN);
  (void)!write(writer, config.data(), config.size());
  close(writer);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
  EXPECT_FALSE(FileExists(directory.Path("OUT1.TXT")));
}

TEST(RunProgram, BreakEndsARunBlockedInAnOpen) {
  // A pipe that nobody writes to keeps the open of its reader waiting.
  struct Case {
    std::string role;
    int signal;
  } cases[] = {{"configuration", SIGINT}, {"layout", SIGTERM}, {"library", SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    RunDirectory directory;
    std::string config = "RUN.CON";
    if (c.role == "configuration") {
      config = "PIPE";
    } else if (c.role == "layout") {
      std::string text = ReadFile(directory.Path("RUN1.CON"));
      text.replace(text.find("L1.LAY"), 6, "PIPE");
      WriteFile(directory.Path(config), text);
    } else {
      directory.ConfigurationNaming("PIPE", "OUT.TXT", config);
    }
    ASSERT_EQ(mkfifo(directory.Path("PIPE").c_str(), 0600), 0);
    StartedProgram program(directory.path(), config);
    ASSERT_TRUE(program.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(c.signal);
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
    EXPECT_FALSE(FileExists(directory.Path("OUT.TXT")));
    EXPECT_FALSE(FileExists(directory.Path("OUT1.TXT")));
  }
}

TEST(RunProgram, BreakEndsARunBlockedInAWrite) {
  // The output is a pipe whose reader has stopped reading: it is full
  // before the program starts, so the program's first write waits.
  RunDirectory directory;
  std::string fifo = directory.Path("PIPE.TXT");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int stalled = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(stalled, 0);
  fcntl(stalled, F_SETPIPE_SZ, 4096);
  std::string filler(4096, 'x');
  while (write(stalled, filler.data(), filler.size()) > 0) {
  }
  directory.ConfigurationNaming("SMALL.DBF", "PIPE.TXT", "RUN.CON");
  StartedProgram program(directory.path(), "RUN.CON");
  ASSERT_TRUE(program.Started());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
  close(stalled);
}

TEST(RunProgram, BreakEndsARunWhoseUnwrittenOutputGoesToAStalledPipe) {
  // The library pipe gives its header and a record, then nothing more: the
  // run waits in a read with the header lines of the output still in its
  // buffer, and the output is a pipe that is full. The stop must not wait
  // for that pipe when it puts the buffer out.
  RunDirectory directory;
  std::string library = directory.Path("PIPE.DBF");
  std::string output = directory.Path("PIPE.TXT");
  ASSERT_EQ(mkfifo(library.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(output.c_str(), 0600), 0);
  int stalled = open(output.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(stalled, 0);
  fcntl(stalled, F_SETPIPE_SZ, 4096);
  std::string filler(4096, 'x');
  while (write(stalled, filler.data(), filler.size()) > 0) {
  }
  std::string start = ReadFile(directory.Path("SMALL.DBF")).substr(0, 1057 + 512);
  int feeder = open(library.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(feeder, 0);
  ASSERT_EQ(write(feeder, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  directory.ConfigurationNaming("PIPE.DBF", "PIPE.TXT", "RUN.CON");
  StartedProgram program(directory.path(), "RUN.CON");
  ASSERT_TRUE(program.Started());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
  close(feeder);
  close(stalled);
}

TEST(RunProgram, LibraryFromAPipeConvertsAsFromTheFile) {
  RunDirectory directory;
  std::string fifo = directory.Path("PIPE.DBF");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string library = ReadFile(directory.Path("SMALL.DBF"));
  std::thread writer([&] {
    int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!write(fd, library.data(), library.size());
    close(fd);
  });
  directory.ConfigurationNaming("PIPE.DBF", "OUT.TXT", "RUN.CON");
  ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {"RUN.CON"}, directory.path());
  writer.join();
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(ReadFile(directory.Path("OUT.TXT")), ReadFile(kData + "/expected/OUT1.TXT"));
}

}  // namespace
}  // namespace dravolin::testing

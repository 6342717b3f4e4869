// The whole program on real files: the output of every mode byte for byte
// against hand-checked files, the console lines in a terminal, and the
// runs that stop, each with its screen, message and status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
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

// "-" as the output writes the table to standard output, after what was
// there already, and creates no file.
TEST(RunProgram, OutputMinusIsStandardOutput) {
  RunDirectory directory;
  directory.ConfigurationNaming("", "", "NONAMES.CON");
  ProgramResult result = RunProgram(
      "/bin/sh", {"-c", "echo before; \"$0\" NONAMES.CON SMALL.DBF -", DRAVOLIN_PROGRAM},
      directory.path());
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(result.standardOutput == "before\n" + ReadFile(kData + "/expected/OUT1.TXT"));
  EXPECT_FALSE(FileExists(directory.Path("-")));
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

// After a run in a terminal the shell's prompt comes on a line of its own
// below everything the run wrote, the screen's lines and the messages.
TEST(RunProgram, ThePromptComesBelowEverythingTheRunWrote) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string banner = "Dravolin, Version 4.0, 06.05.1997, Zelwarnik";
  struct Case {
    std::string arguments;
    std::vector<std::string> rows;  // from row 1, the prompt last
  } cases[] = {
      {"NOCONFIG.CON",
       {banner, "Config  file name : NOCONFIG.CON",
        "dravolin: cannot open configuration file 'NOCONFIG.CON': file not found", "prompt$"}},
      {"RUN.CON SMALL.DBF OUT.TXT",
       {banner, "Config  file name : RUN.CON", "Library file name : SMALL.DBF",
        "Output  file name : OUT.TXT", "prompt$"}},
      {"RUN.CON MY.DBF",
       {banner, "Config  file name : RUN.CON", "Library file name : SMALL.DBF",
        "Output  file name : OUT.TXT",
        // 80 columns and the rest of the message on the next row.
        "dravolin: line 4 of 'RUN.CON' names the library 'SMALL.DBF'; 'MY.DBF' from the c",
        "ommand line is not used", "prompt$"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    RunDirectory directory;
    directory.ConfigurationNaming("SMALL.DBF", "OUT.TXT", "RUN.CON");
    TmuxPane pane(ShellQuote(DRAVOLIN_PROGRAM) + " " + c.arguments + "; printf 'prompt$ '",
                  directory.path());
    pane.WaitForExit();
    std::vector<std::string> rows = pane.Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
      EXPECT_EQ(rows[row], row < c.rows.size() ? c.rows[row] : "") << "row " << row + 1;
    }
    EXPECT_EQ(pane.Cursor(), std::make_pair(9, static_cast<int>(c.rows.size())));
  }
}

// An output of "-" in a terminal: the screen gives way to the table, whose
// lines follow the screen's lines as text, and the prompt comes below them.
TEST(RunProgram, OutputMinusOnTheScreensTerminalFollowsTheScreen) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  RunDirectory directory;
  directory.ConfigurationNaming("SMALL.DBF", "-", "MINUS.CON");
  TmuxPane pane(ShellQuote(DRAVOLIN_PROGRAM) + " MINUS.CON; printf 'prompt$ '", directory.path());
  pane.WaitForExit();
  std::vector<std::string> expected = {"Dravolin, Version 4.0, 06.05.1997, Zelwarnik",
                                       "Config  file name : MINUS.CON",
                                       "Library file name : SMALL.DBF"};
  // The table as the terminal shows it: a line longer than 80 columns wraps.
  const std::string table = ReadFile(kData + "/expected/OUT1.TXT");
  std::size_t start = 0;
  for (std::size_t end; (end = table.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = table.substr(start, end - start);
    do {
      std::string row = line.substr(0, 80);
      row.erase(row.find_last_not_of(' ') + 1);
      expected.push_back(row);
      line.erase(0, 80);
    } while (!line.empty());
  }
  expected.push_back("prompt$");
  // What the terminal scrolled off at the top is gone from the pane.
  if (expected.size() > 25) expected.erase(expected.begin(), expected.end() - 25);
  std::vector<std::string> rows = pane.Rows();
  for (size_t row = 0; row < rows.size(); ++row) {
    EXPECT_EQ(rows[row], row < expected.size() ? expected[row] : "") << "row " << row + 1;
  }
  EXPECT_EQ(pane.Cursor(), std::make_pair(9, static_cast<int>(expected.size())));
  EXPECT_TRUE(pane.CursorVisible());
}

// The program started in a directory with one argument, standard input
// from /dev/null, standard output to a file there (or to a descriptor the
// test holds the other end of), standard error to another file, so that a
// test can send it signals while it runs.
class StartedProgram {
 public:
  struct Options {
    int standardOutput = -1;    // a descriptor in place of the file
    bool breakPending = false;  // a SIGINT waits when the program starts
    std::string threads;        // DRAVOLIN_THREADS, when not empty
  };

  StartedProgram(const std::string& directory, const std::string& argument)
      : StartedProgram(directory, argument, Options()) {}
  StartedProgram(const std::string& directory, const std::string& argument, Options options)
      : stdout_(directory + "/stdout"), stderr_(directory + "/stderr") {
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a threaded process.
    std::string program = DRAVOLIN_PROGRAM;
    std::vector<char*> argv = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    std::string threads = "DRAVOLIN_THREADS=" + options.threads;
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string_view(*variable).rfind("DRAVOLIN_THREADS=", 0) != 0) envp.push_back(*variable);
    }
    if (!options.threads.empty()) envp.push_back(threads.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ != 0) {
      if (pid_ < 0) pid_ = 0;
      return;
    }
    int out = options.standardOutput >= 0
                  ? options.standardOutput
                  : open(stdout_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(stderr_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // No controlling terminal, so that the screen is drawn nowhere.
    setsid();
    if (chdir(directory.c_str()) != 0 || out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The break signals wait, held back, until the program has set its
    // handlers and lets them in: a signal the test sends while a slow
    // machine is still starting the program does not kill it.
    sigset_t breaks;
    sigemptyset(&breaks);
    sigaddset(&breaks, SIGINT);
    sigaddset(&breaks, SIGTERM);
    sigprocmask(SIG_BLOCK, &breaks, nullptr);
    if (options.breakPending) kill(getpid(), SIGINT);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ~StartedProgram() {
    if (pid_ > 0) Wait();
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int number) { kill(pid_, number); }

  // The exit status; -1 when the program had not ended after ten seconds
  // (it is then killed) or ended by a signal, 128 + its number.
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
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string StandardOutput() const { return ReadFile(stdout_); }
  std::string StandardError() const { return ReadFile(stderr_); }

 private:
  std::string stdout_;
  std::string stderr_;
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

// A library of made-up records, large enough that its table does not fit
// in a pipe at once.
std::string MadeUpLibrary(RunDirectory& directory, const std::string& name, int records) {
  ProgramResult made =
      RunProgram(DRAVOLIN_SYNTHLIB, {name, std::to_string(records)}, directory.path());
  EXPECT_EQ(made.status, 0) << made.standardError;
  return name;
}

// The reading end of a new named pipe that holds only 4096 bytes, open
// without waiting for a writer and never read; full, when asked, before the
// program comes.
int StalledReader(const std::string& fifo, bool full = false) {
  if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0) return -1;
  fcntl(reader, F_SETPIPE_SZ, 4096);
  if (full) {
    int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    std::string bytes(4096, 'x');
    while (write(filler, bytes.data(), bytes.size()) > 0) {
    }
    close(filler);
  }
  return reader;
}

// The writing end of a new named pipe that holds bytes and then gives
// nothing more: a reader waits after them.
int StalledWriter(const std::string& fifo, const std::string& bytes) {
  if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
  int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (writer < 0) return -1;
  fcntl(writer, F_SETPIPE_SZ, static_cast<int>(std::max<std::size_t>(bytes.size(), 4096)));
  if (write(writer, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(writer);
    return -1;
  }
  return writer;
}

TEST(RunProgram, BreakEndsARunBlockedInAWrite) {
  // The output is a pipe whose reader does not read. Full before the
  // program starts, its first write waits with nothing written; with room
  // for 4096 bytes, the first block of the table goes in part and the write
  // waits for the rest, which must not be written after the break.
  struct Case {
    std::string what;
    bool full;
    int records;  // made-up records in place of the small library
    int signal;
  } cases[] = {{"full pipe", true, 0, SIGTERM}, {"write cut short", false, 2000, SIGINT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDirectory directory;
    int reader = StalledReader(directory.Path("PIPE.TXT"), c.full);
    ASSERT_GE(reader, 0);
    std::string library =
        c.records == 0 ? "SMALL.DBF" : MadeUpLibrary(directory, "BIG.DBF", c.records);
    directory.ConfigurationNaming(library, "PIPE.TXT", "RUN.CON");
    StartedProgram program(directory.path(), "RUN.CON");
    ASSERT_TRUE(program.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(c.signal);
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
    close(reader);
  }
}

TEST(RunProgram, BreakEndsARunWhoseUnwrittenOutputGoesToAStalledPipe) {
  // The library pipe gives its header and a record, then nothing more: the
  // run waits in a read with the header lines of the output still in its
  // buffer, and the output is a pipe that is full: a named one, or standard
  // output. The stop must not wait for that pipe when it puts the buffer
  // out, and must leave standard output as it found it, for the shell and
  // the other programs that share it.
  for (const std::string output : {"PIPE.TXT", "-"}) {
    SCOPED_TRACE(output);
    RunDirectory directory;
    int stalled = -1;
    StartedProgram::Options options;
    if (output == "-") {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
      fcntl(ends[0], F_SETPIPE_SZ, 4096);
      std::string filler(4096, 'x');
      while (write(ends[1], filler.data(), filler.size()) > 0) {
      }
      fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
      stalled = ends[0];
      options.standardOutput = ends[1];
    } else {
      stalled = StalledReader(directory.Path(output), true);
    }
    ASSERT_GE(stalled, 0);
    std::string start = ReadFile(directory.Path("SMALL.DBF")).substr(0, 1057 + 512);
    int feeder = StalledWriter(directory.Path("PIPE.DBF"), start);
    ASSERT_GE(feeder, 0);
    directory.ConfigurationNaming("PIPE.DBF", output, "RUN.CON");
    StartedProgram program(directory.path(), "RUN.CON", options);
    ASSERT_TRUE(program.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 1);
    if (options.standardOutput >= 0) {
      // The reason did not fit in the full pipe and was dropped.
      EXPECT_EQ(fcntl(options.standardOutput, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
      close(options.standardOutput);
    } else {
      EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
    }
    close(feeder);
    close(stalled);
  }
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

TEST(RunProgram, WriteToAPipeWhoseReaderHasGoneFails) {
  // The reader takes a little of the table, or nothing, and goes while the
  // program waits to write the rest: the run ends with the reason.
  struct Case {
    std::string what;
    std::string output;
  } cases[] = {{"named pipe", "PIPE.TXT"},
               {"standard output", "\\dev\\stdout"},
               {"standard output named -", "-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDirectory directory;
    directory.ConfigurationNaming(MadeUpLibrary(directory, "BIG.DBF", 2000), c.output, "RUN.CON");
    int reader = -1;
    StartedProgram::Options options;
    if (c.output == "PIPE.TXT") {
      reader = StalledReader(directory.Path("PIPE.TXT"));
    } else {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      reader = ends[0];
      options.standardOutput = ends[1];
    }
    ASSERT_GE(reader, 0);
    StartedProgram program(directory.path(), "RUN.CON", options);
    ASSERT_TRUE(program.Started());
    if (options.standardOutput >= 0) close(options.standardOutput);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char taken[100];
    (void)!read(reader, taken, sizeof taken);
    close(reader);
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.StandardError(),
              c.output == "-" ? "dravolin: cannot write to standard output: broken pipe\n"
                              : "dravolin: cannot write output file '" + c.output +
                                    "': broken pipe\n");
  }
}

TEST(RunProgram, BreakEndsARunWhoseStandardOutputHasNoReader) {
  // The stop's reason cannot be written; the status still says how the run ended.
  RunDirectory directory;
  ASSERT_EQ(mkfifo(directory.Path("PIPE.CON").c_str(), 0600), 0);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  close(ends[0]);
  StartedProgram::Options options;
  options.standardOutput = ends[1];
  StartedProgram program(directory.path(), "PIPE.CON", options);
  close(ends[1]);
  ASSERT_TRUE(program.Started());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(), 1);
}

TEST(RunProgram, BreakBeforeTheProgramHasStartedEndsTheRun) {
  // The signal waits when the program starts, as one that comes in its
  // first moments does: the run stops before it opens anything.
  RunDirectory directory;
  StartedProgram::Options options;
  options.breakPending = true;
  StartedProgram program(directory.path(), "RUN1.CON", options);
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
  EXPECT_FALSE(FileExists(directory.Path("OUT1.TXT")));
}

// The threads of a running process other than its first.
std::vector<pid_t> OtherThreads(pid_t pid) {
  std::vector<pid_t> threads;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    pid_t thread = std::stoi(entry.path().filename().string());
    if (thread != pid) threads.push_back(thread);
  }
  return threads;
}

TEST(RunProgram, BreakThatReachesAWorkerThreadEndsTheRun) {
  // The library pipe gives its header and 200 records, then nothing more:
  // the workers have started and the run waits in a read. The break is sent
  // to a worker, which the system may pick for a signal to the process; it
  // must end the read all the same.
  RunDirectory directory;
  std::string library = ReadFile(directory.Path(MadeUpLibrary(directory, "BIG.DBF", 2000)));
  int feeder = StalledWriter(directory.Path("PIPE.DBF"), library.substr(0, 1057 + 200 * 512));
  ASSERT_GE(feeder, 0);
  directory.ConfigurationNaming("PIPE.DBF", "OUT.TXT", "RUN.CON");
  // Workers whatever the machine has.
  StartedProgram::Options options;
  options.threads = "4";
  StartedProgram program(directory.path(), "RUN.CON", options);
  ASSERT_TRUE(program.Started());
  std::vector<pid_t> workers;
  for (int tries = 0; tries < 500 && workers.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    workers = OtherThreads(program.Pid());
  }
  ASSERT_FALSE(workers.empty()) << "no worker started";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // kill() with a thread's number offers the signal to that thread first.
  kill(workers.back(), SIGINT);
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_EQ(program.StandardOutput(), "\r\n===>  warning\r\n");
  close(feeder);
}

TEST(RunProgram, OutputPastTheFileSizeLimitFails) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  // 1024 bytes at most: the table of a few made-up records is longer.
  RunDirectory directory;
  directory.ConfigurationNaming(MadeUpLibrary(directory, "BIG.DBF", 50), "OUT.TXT", "RUN.CON");
  TmuxPane pane("ulimit -f 1; " + ShellQuote(DRAVOLIN_PROGRAM) + " RUN.CON 2>err.txt",
                directory.path());
  EXPECT_EQ(pane.WaitForExit(), 1);
  EXPECT_TRUE(pane.CursorVisible());
  EXPECT_EQ(ReadFile(directory.Path("err.txt")),
            "dravolin: cannot write output file 'OUT.TXT': file too large\n");
}

}  // namespace
}  // namespace dravolin::testing

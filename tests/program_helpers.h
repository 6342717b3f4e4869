// Helpers for the tests that drive the built program: files, a run with
// captured standard output and error, and a tmux pane of 80 x 25.
#pragma once

#include <string>
#include <vector>

#include "testing/temporary_directory.h"

namespace dravolin::testing {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

struct ProgramResult {
  int status = -1;
  std::string standardOutput;
  std::string standardError;
};

// Runs program with the arguments in the directory, standard input from
// /dev/null, without a controlling terminal, and waits for its end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory);

// A detached tmux session of its own server, 80 x 25, running one command.
class TmuxPane {
 public:
  static bool Available();
  // command runs under sh in directory; when it ends the pane stays open.
  TmuxPane(const std::string& command, const std::string& directory);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Waits until the command has ended; gives its exit status (-1 on time-out).
  int WaitForExit(int seconds = 30);
  // The 25 rows of the pane, each without trailing blanks.
  std::vector<std::string> Rows();
  bool CursorVisible();
  // 1-based column and row of the pane's cursor.
  std::pair<int, int> Cursor();

 private:
  std::string Tmux(const std::string& arguments);
  std::string socket_;
  std::string statusFile_;
};

// The shell-quoted form of a word.
std::string ShellQuote(const std::string& word);

}  // namespace dravolin::testing

// Helpers for the tests that drive the built program.
#include "program_helpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace dravolin::testing {

namespace {

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory) {
  // Output goes to files, so a large output can never block the child.
  TemporaryDirectory capture;
  std::string outPath = capture.Path("stdout");
  std::string errPath = capture.Path("stderr");

  std::string script = "cd " + ShellQuote(directory) + " && exec setsid -w " + ShellQuote(program);
  for (const std::string& argument : arguments) script += " " + ShellQuote(argument);
  script += " </dev/null >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath);

  std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                             script.data(), nullptr};
  pid_t pid = 0;
  ProgramResult result;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.standardOutput = ReadFile(outPath);
  result.standardError = ReadFile(errPath);
  return result;
}

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char ch : word) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

bool TmuxPane::Available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(const std::string& command, const std::string& directory) {
  static int counter = 0;
  socket_ = "dravolin-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  statusFile_ = directory + "/.pane-status-" + std::to_string(counter);
  std::string inner = command + "; echo $? > " + ShellQuote(statusFile_) + "; exec sleep 600";
  Tmux("new-session -d -x 80 -y 25 -c " + ShellQuote(directory) + " " + ShellQuote(inner));
}

TmuxPane::~TmuxPane() {
  Tmux("kill-server");
  std::remove(statusFile_.c_str());
}

std::string TmuxPane::Tmux(const std::string& arguments) {
  std::string command = "tmux -f /dev/null -L " + socket_ + " " + arguments + " 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    output = Drain(fileno(pipe));
    pclose(pipe);
  }
  return output;
}

int TmuxPane::WaitForExit(int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string status = ReadFile(statusFile_);
    if (!status.empty() && status.back() == '\n') {
      // Give tmux a moment to draw what the program wrote last.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return std::atoi(status.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::vector<std::string> TmuxPane::Rows() {
  std::string screen = Tmux("capture-pane -p");
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  rows.resize(25);
  return rows;
}

bool TmuxPane::CursorVisible() { return Tmux("display -p '#{cursor_flag}'") == "1\n"; }

std::pair<int, int> TmuxPane::Cursor() {
  std::string position = Tmux("display -p '#{cursor_x} #{cursor_y}'");
  int x = 0;
  int y = 0;
  std::sscanf(position.c_str(), "%d %d", &x, &y);
  return {x + 1, y + 1};
}

}  // namespace dravolin::testing

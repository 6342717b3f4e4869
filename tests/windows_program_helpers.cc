// Helpers for the tests that drive the built program on Windows: runs with
// standard output and error in files.
#include <windows.h>

#include <string>

#include "platform/windows_handler_runner.h"
#include "program_helpers.h"
#include "windows_program_helpers.h"

namespace dravolin::testing {

namespace {

// A file the child writes its standard output or error into.
HANDLE CaptureFile(const std::string& path) {
  // The child receives its standard handles by inheritance, so each must be created inheritable;
  // with a null descriptor pointer only the default access rights apply.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Sharing for reading lets a test open the file while the child still holds it; an earlier file
  // at this path is emptied.
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void* StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, unsigned long creationFlags,
                   const std::string& outPath, const std::string& errPath) {
  std::string tail;
  // Every argument brings its own leading space, so {"a", "b"} becomes a tail that follows the
  // program name directly, and an empty list adds nothing.
  for (const std::string& argument : arguments) tail += " " + QuoteArgument(argument);
  return StartTyped(program, tail, directory, creationFlags, outPath, errPath);
}

void* StartTyped(const std::string& program, const std::string& tail,
                 const std::string& directory, unsigned long creationFlags,
                 const std::string& outPath, const std::string& errPath) {
  // No separator is added here: a typed tail must begin with its own blank, as " N SMALL.DBF
  // OUT.TXT" does.
  std::string commandLine = QuoteArgument(program) + tail;

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE output = CaptureFile(outPath);
  HANDLE error = CaptureFile(errPath);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  // With no application name given, Windows takes the program from the quoted first word of the
  // command line. The TRUE turns on handle inheritance, which the standard handles need.
  BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, creationFlags,
                                nullptr, directory.c_str(), &startup, &process);
  // The child has its own copies by now. Ours are closed whether or not it started, since an open
  // one would keep the capture file from being deleted.
  for (HANDLE handle : {input, output, error}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) return nullptr;
  // Only the process handle goes to the caller, who must pass it to WaitForProgram once.
  CloseHandle(process.hThread);
  return process.hProcess;
}

int WaitForProgram(void* process) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  // A status above the int range turns negative: 0xC0000005 becomes -1073741819.
  int result = GetExitCodeProcess(process, &status) ? static_cast<int>(status) : -1;
  CloseHandle(process);
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory) {
  std::string tail;
  for (const std::string& argument : arguments) tail += " " + QuoteArgument(argument);
  return RunTyped(program, tail, directory);
}

ProgramResult RunTyped(const std::string& program, const std::string& tail,
                       const std::string& directory) {
  TemporaryDirectory capture;
  std::string outPath = capture.Path("stdout");
  std::string errPath = capture.Path("stderr");
  ProgramResult result;
  // No console: the program must draw nothing and still run.
  void* process = StartTyped(program, tail, directory, CREATE_NO_WINDOW, outPath, errPath);
  if (process == nullptr) return result;
  // The files are read only after the process has ended, when its output is complete.
  result.status = WaitForProgram(process);
  result.standardOutput = ReadFile(outPath);
  result.standardError = ReadFile(errPath);
  return result;
}

}  // namespace dravolin::testing

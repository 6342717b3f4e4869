// Starting the built program on Windows with the process flags a test needs.
#pragma once

#include <string>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {

// Starts program with the arguments in directory, standard input from NUL,
// standard output and error into the two files, with the CreateProcess
// flags given; the process HANDLE, or nullptr when it could not start.
void* StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, unsigned long creationFlags,
                   const std::string& outPath, const std::string& errPath);

// The same with the command line after the program name exactly as typed.
void* StartTyped(const std::string& program, const std::string& tail,
                 const std::string& directory, unsigned long creationFlags,
                 const std::string& outPath, const std::string& errPath);
// Runs program as RunProgram does, with the command line after its name
// exactly as typed.
ProgramResult RunTyped(const std::string& program, const std::string& tail,
                       const std::string& directory);

// Waits for a started program's end and closes its handle; its exit status.
int WaitForProgram(void* process);

}  // namespace dravolin::testing

// The signature program: builds the system's file services and runs one plot,
// ranking or check.
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "signatures/signatures_run.h"

int main(int argc, char** argv) {
  dravolin::ReportFailedWrites();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::unique_ptr<dravolin::Dos> dos = dravolin::MakeSystemDos();
  dravolin::SignaturesRun run(*dos, std::cout, std::cerr);
  const int status = run.Run(arguments);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << dravolin::kSignaturesName << ": cannot write to standard output\n";
    return dravolin::kSignaturesFailed;
  }
  return status;
}

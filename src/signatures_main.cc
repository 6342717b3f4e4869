// The signature program: builds the system's file services and runs one plot,
// ranking or check.
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "signatures/signatures_run.h"

namespace {

int Main(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
  dravolin::ReportFailedWrites();
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // The document is made whole in memory before its file is begun, so an
    // earlier plot still stands. Written without asking for memory.
    std::fputs("dravolin-signatures: out of memory\n", stderr);
    return dravolin::kSignaturesFailed;
  }
}

// The whole program with little memory (ulimit -v): a run either completes
// with the output of a run with memory enough, or ends with
// "dravolin: out of memory" and status 1; with workers asked for, it
// completes wherever it completes on one thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

// The example's configuration naming LIB.DBF and OUT.TEX, with every column.
std::string EveryColumn() {
  std::string example = ReadFile(kExamples + "/DRAVOLIN.CON");
  std::vector<std::string> lines;
  for (std::size_t at = 0; lines.size() < 74;) {
    const std::size_t end = example.find("\r\n", at);
    lines.push_back(example.substr(at, end - at));
    at = end + 2;
  }
  lines[3] = "LIB.DBF";
  lines[4] = "OUT.TEX";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  text += "37\r\n";
  for (int column = 1; column <= 37; ++column) text += std::to_string(column) + "\r\n";
  return text;
}

// The program under a limit of its address space, in KiB, with so many
// workers asked for.
ProgramResult Limited(const std::string& directory, int kib, int threads) {
  const std::string script = "ulimit -v " + std::to_string(kib) +
                             " && DRAVOLIN_THREADS=" + std::to_string(threads) + " exec " +
                             ShellQuote(DRAVOLIN_PROGRAM) + " ALL.CON";
  return RunProgram("/bin/sh", {"-c", script}, directory);
}

TEST(OutOfMemory, EndsTheRunWithAMessageOrTheRunCompletesAsWithMemory) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's run needs more address space than any limit here";
  TemporaryDirectory directory;
  ProgramResult made = RunProgram(DRAVOLIN_SYNTHLIB, {"LIB.DBF", "3000"}, directory.path());
  ASSERT_EQ(made.status, 0) << made.standardError;
  WriteFile(directory.Path("TEX.LAY"), ReadFile(kExamples + "/TEX.LAY"));
  WriteFile(directory.Path("ALL.CON"), EveryColumn());
  ProgramResult full = RunProgram(DRAVOLIN_PROGRAM, {"ALL.CON"}, directory.path());
  ASSERT_EQ(full.status, 0) << full.standardError;
  const std::string expected = ReadFile(directory.Path("OUT.TEX"));

  // From too little to load the program at all to enough for workers.
  struct Outcome {
    int kib;
    bool loaded = false;
    bool completed = false;
  };
  std::vector<Outcome> alone;
  int outOfMemory = 0;
  const auto check = [&](int kib, int threads) {
    SCOPED_TRACE(::testing::Message() << "ulimit -v " << kib << ", " << threads << " workers");
    std::remove(directory.Path("OUT.TEX").c_str());
    const ProgramResult run = Limited(directory.path(), kib, threads);
    Outcome outcome{kib};
    // The system could not load the program: it never ran.
    if (run.status == 127 && run.standardError.rfind("dravolin: ", 0) != 0) return outcome;
    outcome.loaded = true;
    if (run.status == 0) {
      EXPECT_EQ(run.standardError, "");
      EXPECT_TRUE(ReadFile(directory.Path("OUT.TEX")) == expected) << "output differs";
      outcome.completed = true;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.standardError, "dravolin: out of memory\n");
      ++outOfMemory;
    }
    return outcome;
  };
  for (int kib = 4096; kib <= 24576; kib += 256) alone.push_back(check(kib, 0));
  int least = 0;  // the least limit a run on one thread completes at
  for (const Outcome& outcome : alone) {
    if (outcome.completed && least == 0) least = outcome.kib;
  }
  ASSERT_NE(least, 0) << "no limit let the program complete";
  EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory inside the program";
  for (const Outcome& outcome : alone) {
    const Outcome helped = check(outcome.kib, 4);
    // A little above the least, where no worker's stack fits either, the
    // loop makes every row itself; at the very edge, or once workers
    // start, a run may run out of memory (with its message) where a run on
    // one thread does not.
    if (outcome.completed && outcome.kib >= least + 512 && outcome.kib <= least + 4096) {
      EXPECT_TRUE(helped.completed)
          << "ulimit -v " << outcome.kib << " completes on one thread, not with workers";
    }
  }
}

TEST(OutOfMemory, EndsTheSignaturePlotWithAMessageAndKeepsTheEarlierPlot) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's run needs more address space than any limit here";
  TemporaryDirectory directory;
  ProgramResult made = RunProgram(DRAVOLIN_SYNTHLIB, {"LIB.DBF", "3000"}, directory.path());
  ASSERT_EQ(made.status, 0) << made.standardError;
  WriteFile(directory.Path("ALL.CON"), EveryColumn());
  ProgramResult full = RunProgram(DRAVOLIN_SIGNATURES, {"--config", "ALL.CON"}, directory.path());
  ASSERT_EQ(full.status, 0) << full.standardError;
  const std::string expected = ReadFile(directory.Path("SIGNATURES.TEX"));

  bool completed = false;
  int outOfMemory = 0;
  for (int kib = 4096; kib <= 65536; kib += 1024) {
    SCOPED_TRACE(::testing::Message() << "ulimit -v " << kib);
    WriteFile(directory.Path("SIGNATURES.TEX"), "an earlier plot\n");
    const ProgramResult run = RunProgram(
        "/bin/sh",
        {"-c", "ulimit -v " + std::to_string(kib) + " && exec " + ShellQuote(DRAVOLIN_SIGNATURES) +
                   " --config ALL.CON"},
        directory.path());
    // The system could not load the program: it never ran.
    if (run.status == 127 && run.standardError.rfind("dravolin-signatures: ", 0) != 0) continue;
    if (run.status == 0) {
      EXPECT_TRUE(ReadFile(directory.Path("SIGNATURES.TEX")) == expected) << "plot differs";
      completed = true;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.standardError.substr(run.standardError.rfind('\n', run.standardError.size() - 2) + 1),
                "dravolin-signatures: out of memory\n")
          << run.standardError;
      EXPECT_EQ(ReadFile(directory.Path("SIGNATURES.TEX")), "an earlier plot\n");
      ++outOfMemory;
    }
  }
  EXPECT_TRUE(completed) << "no limit let the plot complete";
  EXPECT_GT(outOfMemory, 0) << "no limit ran out of memory inside the program";
}

}  // namespace
}  // namespace dravolin::testing

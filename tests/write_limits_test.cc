// The programs beside the converter at the limits of what they may write: a
// file past the size limit and a pipe whose reader has gone are failed writes
// they report, with status 1, never a signal that ends them with a file they
// had begun left behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_helpers.h"
#include "testing/temporary_directory.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct LimitedWrite {
  const char* what;
  std::string program;
  std::vector<std::string> arguments;
  const char* target;  // replaced by a complete run; must survive a failed one
};

TEST(WriteLimits, AFilePastTheSizeLimitFailsAndKeepsTheTarget) {
  const LimitedWrite cases[] = {
      {"library as text", DRAVOLIN_DBF2CSV, {"LIBRARY.DBF", "OUT.CSV"}, "OUT.CSV"},
      {"text as library", DRAVOLIN_CSV2DBF, {"library.csv", "OUT.DBF"}, "OUT.DBF"},
      {"signature plot",
       DRAVOLIN_SIGNATURES,
       {"--output", "OUT.TEX"},
       "OUT.TEX"},
  };
  for (const LimitedWrite& limited : cases) {
    SCOPED_TRACE(limited.what);
    TemporaryDirectory directory;
    for (const char* name : {"DRAVOLIN.CON", "LIBRARY.DBF", "library.csv"}) {
      WriteFile(directory.Path(name), ReadFile(kExamples + "/" + name));
    }
    WriteFile(directory.Path(limited.target), "an earlier version\n");
    const std::vector<std::string> before = Names(directory.path());
    // 1 KiB at most: each output is longer.
    std::string command = "ulimit -f 1; exec " + ShellQuote(limited.program);
    for (const std::string& argument : limited.arguments) command += " " + ShellQuote(argument);
    ProgramResult run = RunProgram("/bin/sh", {"-c", command}, directory.path());
    EXPECT_EQ(run.status, 1) << run.standardError;
    EXPECT_NE(run.standardError.find("file too large"), std::string::npos) << run.standardError;
    EXPECT_EQ(ReadFile(directory.Path(limited.target)), "an earlier version\n");
    EXPECT_EQ(Names(directory.path()), before) << "a file was left beside the target";
  }
}

TEST(WriteLimits, APipeWithoutReaderIsAFailedWrite) {
  TemporaryDirectory directory;
  WriteFile(directory.Path("LIBRARY.DBF"), ReadFile(kExamples + "/LIBRARY.DBF"));
  // The reader has gone before the tool starts to write.
  const std::string command = "set -o pipefail; (sleep 0.3; exec " + ShellQuote(DRAVOLIN_DBF2CSV) +
                              " LIBRARY.DBF -) | true; echo \"status $?\"";
  ProgramResult run = RunProgram("/bin/bash", {"-c", command}, directory.path());
  EXPECT_EQ(run.standardOutput, "status 1\n") << run.standardError;
  EXPECT_EQ(run.standardError, "dravolin-dbf2csv: cannot write to standard output\n");
}

}  // namespace
}  // namespace dravolin::testing

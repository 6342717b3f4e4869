// Every file call of the signature program failed in turn with every kind of
// fault: a plot with points over an earlier plot and into no file, and a
// check. Each run must end in a defined outcome: status 0 with the output
// of the run without the fault, or status 1 with one message line that
// names the failed step and the file; the inputs stay as they were, the
// plot it would replace too, no handle is left open and no file is left
// beside the plot.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "signatures/signatures_run.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

using Fault = MemoryDos::CallFault;

std::string ExampleFile(const std::string& name) {
  std::ifstream in(std::string(DRAVOLIN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
  std::size_t openHandles = 0;
  std::vector<std::string> log;
};

Outcome RunOnce(const std::map<std::string, std::string>& files,
                const std::vector<std::string_view>& arguments, std::optional<Fault> fault) {
  MemoryDos dos;
  dos.files = files;
  dos.faultOnCall = fault;
  std::ostringstream out;
  std::ostringstream err;
  SignaturesRun run(dos, out, err);
  Outcome outcome;
  outcome.status = run.Run(arguments);
  outcome.out = out.str();
  outcome.err = err.str();
  outcome.files = dos.files;
  outcome.openHandles = dos.OpenHandleCount();
  outcome.log = dos.log;
  return outcome;
}

// The step a failed call belongs to, as its message says it.
std::vector<std::string> StepWords(const std::string& call) {
  if (call == "open") return {"cannot open"};
  if (call == "seek") return {"cannot read"};
  if (call == "read") return {"cannot read"};
  if (call == "createnew") return {"cannot create"};
  if (call == "rename") return {"cannot replace"};
  // The close of an input is no step of the run; that of the plot is where
  // its last bytes reach the disk.
  if (call == "close") return {"cannot write", "cannot close"};
  return {"cannot write"};
}

TEST(SignaturesFaults, EveryCallFailedInTurnLeavesInputsAndThePlotAsTheyWere) {
  const std::map<std::string, std::string> inputs = {
      {"DRAVOLIN.CON", ExampleFile("DRAVOLIN.CON")},
      {"LIBRARY.DBF", ExampleFile("LIBRARY.DBF")},
      {"MEASURED.CSV", ExampleFile("MEASURED.CSV")},
  };
  const Fault faults[] = {
      {0, Fault::kError, 5},      // access denied
      {0, Fault::kCritical, 2},   // drive not ready
      {0, Fault::kCritical, 0},   // write-protected disk
      {0, Fault::kCritical, 11},  // read fault
      {0, Fault::kShortTransfer, 0},  // a disk that fills up (a short read is an end of file)
  };
  struct Walk {
    const char* what;
    std::vector<std::string_view> arguments;
    bool plotBefore;
  } walks[] = {
      {"plot over an earlier plot",
       {"--points", "MEASURED.CSV", "--material", "Si", "--carrier", "n"}, true},
      {"plot into no file", {"--points", "MEASURED.CSV", "--material", "Si", "--carrier", "n"},
       false},
      {"check", {"--check"}, false},
  };
  const std::string before = "the plot of an earlier run";
  std::size_t runs = 0;
  for (const Walk& walk : walks) {
    std::map<std::string, std::string> files = inputs;
    if (walk.plotBefore) files["SIGNATURES.TEX"] = before;
    const Outcome clean = RunOnce(files, walk.arguments, std::nullopt);
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_GE(clean.log.size(), 6u) << walk.what;
    const std::vector<std::string>& log = clean.log;
    for (std::size_t call = 1; call <= log.size(); ++call) {
      // Of a run of equal calls (the configuration is read byte by byte),
      // the first two and the last stand for the rest.
      if (call >= 3 && call < log.size() && log[call - 1] == log[call - 2] &&
          log[call - 1] == log[call - 3] && log[call - 1] == log[call]) {
        continue;
      }
      const std::string kind = clean.log[call - 1].substr(0, clean.log[call - 1].find(' '));
      for (Fault fault : faults) {
        if (fault.kind == Fault::kShortTransfer && kind != "write") continue;
        fault.call = call;
        const Outcome run = RunOnce(files, walk.arguments, fault);
        ++runs;
        SCOPED_TRACE(std::string(walk.what) + ", " + clean.log[call - 1] + ", fault " +
                     std::to_string(fault.kind) + "/" + std::to_string(fault.value));
        EXPECT_EQ(run.openHandles, 0u);
        for (const auto& [name, bytes] : inputs) {
          EXPECT_EQ(run.files.at(name), bytes) << name;
        }
        for (const auto& [name, bytes] : run.files) {
          EXPECT_TRUE(clean.files.count(name) != 0) << "file " << name << " left behind";
        }
        if (run.status == 0) {
          for (const auto& [name, bytes] : clean.files) {
            EXPECT_TRUE(run.files.count(name) != 0 && run.files.at(name) == bytes)
                << "status 0 and " << name << " differs; said: " << run.err;
          }
          EXPECT_EQ(run.out, clean.out);
          EXPECT_EQ(run.err, clean.err);
          continue;
        }
        EXPECT_EQ(run.status, 1);
        // The plot that stood there before, or none.
        if (walk.plotBefore) {
          EXPECT_EQ(run.files.at("SIGNATURES.TEX"), before);
        } else {
          EXPECT_EQ(run.files.count("SIGNATURES.TEX"), 0u);
        }
        // The last line says what failed, with which file.
        const std::string& said = run.err;
        ASSERT_FALSE(said.empty());
        const std::size_t start = said.rfind('\n', said.size() - 2);
        const std::string last = said.substr(start == std::string::npos ? 0 : start + 1);
        EXPECT_EQ(last.rfind("dravolin-signatures: ", 0), 0u) << said;
        bool stepNamed = false;
        for (const std::string& word : StepWords(kind)) {
          stepNamed = stepNamed || last.find(word) != std::string::npos;
        }
        EXPECT_TRUE(stepNamed) << said;
        EXPECT_NE(last.find(" file '"), std::string::npos) << said;
      }
    }
  }
  EXPECT_GT(runs, 100u);
}

}  // namespace
}  // namespace dravolin

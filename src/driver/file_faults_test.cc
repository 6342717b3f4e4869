// Every file call's failure, one at a time: the example conversion and a run
// of each output mode go once on the in-memory machine to count their DOS
// calls, then again for every call number and every fault that kind of call
// can meet, with only that call failing. Each run must end in a defined
// outcome: status 0 with the output, screen and silence of the run without
// the fault, or status 1 with one message line that names the failed step
// and the file, the screen lines of the steps before it, and no file but the
// output changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "testing/fake_machine.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

using Fault = MemoryDos::CallFault;

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(DRAVOLIN_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The configuration with the value of line n replaced, its comment kept.
std::string WithLine(const std::string& config, int n, const std::string& value) {
  std::size_t start = 0;
  for (int line = 1; line < n; ++line) start = config.find("\r\n", start) + 2;
  std::size_t comment = config.find(" *", start);
  return config.substr(0, start) + value + config.substr(comment);
}

// The faults a call of each kind can meet, as the DOS layer sees them.
struct FaultClass {
  const char* name;
  Fault::Kind kind;
  std::uint16_t value;
  std::set<std::string> calls;  // the log's word for the call: open, create, ...
};

const std::vector<FaultClass>& FaultClasses() {
  static const std::vector<FaultClass> classes = {
      {"file not found", Fault::kError, 2, {"open"}},
      {"access denied", Fault::kError, 5, {"open", "create", "read", "write"}},
      {"drive not ready", Fault::kCritical, 2, {"open", "create", "close", "seek", "read", "write"}},
      {"write-protected disk", Fault::kCritical, 0, {"create", "write", "close"}},
      {"write fault", Fault::kCritical, 10, {"write", "close"}},
      {"read fault", Fault::kCritical, 11, {"read", "seek"}},
      {"general failure", Fault::kCritical, 12, {"open", "create", "close", "seek", "read", "write"}},
      {"disk full (short write)", Fault::kShortTransfer, 0, {"write"}},
  };
  return classes;
}

// The words a message uses for the step a failed call belongs to. A close
// of the output is where its last bytes reach the disk, so a failing close
// may be told as a write.
std::set<std::string> StepWords(const std::string& call) {
  if (call == "close") return {"close", "write"};
  if (call == "seek") return {"read"};
  return {call};
}

struct Scenario {
  std::string what;
  std::map<std::string, std::string> files;  // the machine's files before the run
};

struct Outcome {
  int status = 0;
  std::vector<std::string> screen;  // the 25 rows
  bool cursorVisible = false;
  std::string diagnostics;
  std::map<std::string, std::string> files;
  std::vector<std::string> log;
  std::vector<std::string> callFiles;
};

Outcome RunOnce(const Scenario& scenario, std::optional<Fault> fault) {
  FakeMachine fake;
  fake.dos.files = scenario.files;
  fake.dos.faultOnCall = fault;
  // Only the run without a fault needs the calls.
  fake.dos.logCalls = !fault;
  Outcome outcome;
  outcome.status = RunConversion(fake.machine);
  for (int row = 0; row < ScreenBuffer::kRows; ++row) outcome.screen.push_back(fake.video.Row(row));
  outcome.cursorVisible = fake.video.CursorVisible();
  outcome.diagnostics = fake.diagnostics.str();
  outcome.files = fake.dos.files;
  outcome.log = fake.dos.log;
  outcome.callFiles = fake.dos.callFiles;
  return outcome;
}

// The example conversion, and one run of each output mode with its header
// and footer lines on, each with a path file beside it.
std::vector<Scenario> Scenarios() {
  std::map<std::string, std::string> common = {
      {"LIBRARY.DBF", SourceFile("examples/LIBRARY.DBF")},
      {"TEX.LAY", SourceFile("examples/TEX.LAY")},
      {"TEXROWS.LAY", SourceFile("examples/TEXROWS.LAY")},
      {"FRAMED.LAY", SourceFile("examples/FRAMED.LAY")},
      {"PLAIN.LAY", SourceFile("examples/PLAIN.LAY")},
      // Entry 3 names the handler directory.
      {"\\PATH.0IA", std::string(66 * 2, '\0') + "\\HANDLERS" + std::string(57, '\0')},
  };
  std::vector<Scenario> scenarios;
  for (const char* config : {"DRAVOLIN.CON", "ROWS.CON", "FRAMED.CON", "PLAIN.CON"}) {
    Scenario scenario{config, common};
    std::string text = SourceFile(std::string("examples/") + config);
    if (std::string(config) != "DRAVOLIN.CON") text = WithLine(text, 7, "Y     ");
    scenario.files["DRAVOLIN.CON"] = text;
    scenarios.push_back(std::move(scenario));
  }
  return scenarios;
}

// What is wrong with the outcome of a run whose call `call` (1-based) met
// the fault; empty when it is a defined outcome.
std::string Judge(const Outcome& clean, const Outcome& run, std::size_t call,
                  const std::string& output) {
  const std::string kind = clean.log[call - 1].substr(0, clean.log[call - 1].find(' '));
  const std::string& file = clean.callFiles[call - 1];
  if (!run.cursorVisible) return "cursor left hidden";
  for (const auto& [name, bytes] : clean.files) {
    if (name == output) continue;
    auto it = run.files.find(name);
    if (it == run.files.end() || it->second != bytes) return "input file " + name + " changed";
  }
  for (const auto& [name, bytes] : run.files) {
    if (clean.files.count(name) == 0) return "file " + name + " made";
  }
  if (run.status == 0) {
    if (!run.diagnostics.empty()) return "status 0 with a message: " + run.diagnostics;
    auto it = run.files.find(output);
    if (it == run.files.end() || it->second != clean.files.at(output)) {
      return "status 0 with an output that differs";
    }
    if (run.screen != clean.screen) return "status 0 with another screen";
    return {};
  }
  if (run.status != 1) return "status " + std::to_string(run.status);
  const std::string& said = run.diagnostics;
  if (!said.starts_with("dravolin: ") || said.find('\n') != said.size() - 1) {
    return "not one message line: " + said;
  }
  if (said.find("'" + file + "'") == std::string::npos) return "message names no " + file + ": " + said;
  bool stepNamed = false;
  for (const std::string& word : StepWords(kind)) {
    if (said.find("cannot " + word) != std::string::npos) stepNamed = true;
  }
  if (!stepNamed) return "message names no failed " + kind + ": " + said;
  // The lines of the steps before the failed one, then blank rows.
  std::size_t shown = 0;
  while (shown < run.screen.size() && run.screen[shown] == clean.screen[shown]) ++shown;
  for (std::size_t row = shown; row < run.screen.size(); ++row) {
    if (run.screen[row].find_first_not_of(' ') != std::string::npos) {
      return "screen row " + std::to_string(row) + " differs: " + run.screen[row];
    }
  }
  return {};
}

// No run reads the path file: only an error report of the constants
// look-up does, and the look-up knows every record's material. So the
// report itself goes through every call's failure: it must still run the
// handler once, from the directory of entry 3 or from the root directory,
// and leave the path file as it was.
TEST(PathFileFaults, AReportSurvivesEveryFailureOfThePathFile) {
  const std::string entries = std::string(66 * 2, '\0') + "\\HANDLERS" + std::string(57, '\0');
  auto report = [&](std::optional<Fault> fault) {
    auto fixture = std::make_unique<ReportFixture>();
    fixture->machine.dos.files["\\PATH.0IA"] = entries;
    fixture->machine.dos.faultOnCall = fault;
    StrAssign("Unobtainium", fixture->reports.ErrorRecord.text);
    fixture->reports.ReportError(2, "TremMate", 3);
    return fixture;
  };
  const auto clean = report(std::nullopt);
  ASSERT_EQ(clean->machine.handlers.calls.size(), 1u);
  ASSERT_EQ(clean->machine.handlers.calls[0].path, "\\HANDLERS\\TremMate");
  const std::vector<std::string> log = clean->machine.dos.log;
  ASSERT_EQ(log.size(), 4u) << "open, seek, read, close";

  std::size_t runs = 0;
  for (std::size_t call = 1; call <= log.size(); ++call) {
    const std::string kind = log[call - 1].substr(0, log[call - 1].find(' '));
    for (const FaultClass& fault : FaultClasses()) {
      if (fault.calls.count(kind) == 0) continue;
      ++runs;
      SCOPED_TRACE(log[call - 1] + ", " + fault.name);
      const auto run = report(Fault{call, fault.kind, fault.value});
      ASSERT_EQ(run->machine.handlers.calls.size(), 1u);
      const std::string& path = run->machine.handlers.calls[0].path;
      EXPECT_TRUE(path == "\\HANDLERS\\TremMate" || path == "\\TremMate") << path;
      EXPECT_EQ(run->machine.dos.files.size(), 1u);
      EXPECT_EQ(run->machine.dos.files["\\PATH.0IA"], entries);
    }
  }
  std::cout << "path file: " << log.size() << " calls, " << runs << " runs with one failing call\n";
}

class FileFaults : public ::testing::TestWithParam<int> {};

TEST_P(FileFaults, EveryCallsFailureEndsInADefinedOutcome) {
  const Scenario scenario = Scenarios()[static_cast<std::size_t>(GetParam())];
  const Outcome clean = RunOnce(scenario, std::nullopt);
  ASSERT_EQ(clean.status, 0) << clean.diagnostics;
  ASSERT_EQ(clean.diagnostics, "");
  std::string output;
  for (std::size_t k = 0; k < clean.log.size(); ++k) {
    if (clean.log[k].starts_with("create ")) output = clean.callFiles[k];
  }
  ASSERT_FALSE(output.empty());

  std::map<std::string, std::size_t> kinds;
  for (const std::string& line : clean.log) ++kinds[line.substr(0, line.find(' '))];
  std::string kindList;
  for (const auto& [kind, count] : kinds) {
    kindList += (kindList.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  }

  std::size_t runs = 0;
  std::size_t stopped = 0;
  std::set<std::string> classesMet;
  int faults = 0;
  for (std::size_t call = 1; call <= clean.log.size(); ++call) {
    const std::string kind = clean.log[call - 1].substr(0, clean.log[call - 1].find(' '));
    for (const FaultClass& fault : FaultClasses()) {
      if (fault.calls.count(kind) == 0) continue;
      classesMet.insert(fault.name);
      ++runs;
      const Outcome run = RunOnce(scenario, Fault{call, fault.kind, fault.value});
      if (run.status != 0) ++stopped;
      const std::string wrong = Judge(clean, run, call, output);
      if (!wrong.empty() && ++faults <= 5) {
        ADD_FAILURE() << "call " << call << " (" << clean.log[call - 1] << " on "
                      << clean.callFiles[call - 1] << "), " << fault.name << ": " << wrong;
      }
    }
  }
  EXPECT_EQ(faults, 0) << "runs with an undefined outcome";
  std::cout << scenario.what << ": " << clean.log.size() << " calls (" << kindList << "), " << runs
            << " runs with one "
            << "failing call, " << classesMet.size() << " fault classes met, " << stopped
            << " runs stopped with status 1, " << runs - stopped << " unchanged with status 0\n";
}

std::string ScenarioName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Example", "Rows", "Framed", "Plain"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(ExampleAndEachMode, FileFaults, ::testing::Range(0, 4), ScenarioName);

}  // namespace
}  // namespace dravolin

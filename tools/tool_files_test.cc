// The library tools on the fake DOS: every file call of a run failed in
// turn with every kind of fault, each run ending in a defined outcome with
// its input and the file it would replace as they were; the output put in
// place only whole; options, standard input and output, and the messages.
#include "tool_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "library_text.h"
#include "support/licence.h"
#include "testing/memory_dos.h"

namespace dravolin::tools {
namespace {

const std::string kSourceDir = DRAVOLIN_SOURCE_DIR;

// Read in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(kSourceDir + "/" + path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a user would see of one run: the exit status and all the text on both streams.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs a tool on string streams. The fake DOS belongs to the caller, who lays out files and faults
// before the call and looks at files, log and open handles after it. The arguments are views, so
// their strings must live until the call returns.
Outcome RunOnce(const Tool& tool, MemoryDos& dos, std::vector<std::string_view> arguments,
            const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = RunTool(tool, arguments, dos, ToolStreams{in, out, err});
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

struct Walk {
  const Tool* tool;
  // The contents of the input file, which always has the name IN.
  std::string input;
  // The name of the output file, not its contents.
  std::string output;
};

// Each call of a clean run failed in turn: with a DOS error, a drive that
// is not ready, a write-protected disk and a transfer cut short.
TEST(ToolFaults, EveryCallFailedInTurnLeavesInputAndTargetAsTheyWere) {
  const std::string library = ReadSourceFile("examples/LIBRARY.DBF");
  const std::string source = ReadSourceFile("examples/library.csv");
  // Differs from anything a conversion gives, so a target that was touched shows up in the
  // comparison.
  const std::string old = "the library before this run";
  const Walk walks[] = {{&kCsv2Dbf, source, "LIBRARY.DBF"}, {&kDbf2Csv, library, "LIBRARY.CSV"}};
  // The fault classes of the program's own walk, each on every call.
  const MemoryDos::CallFault faults[] = {
      {0, MemoryDos::CallFault::kError, 2},       // file not found
      {0, MemoryDos::CallFault::kError, 5},       // access denied
      {0, MemoryDos::CallFault::kCritical, 2},    // drive not ready
      {0, MemoryDos::CallFault::kCritical, 0},    // write-protected disk
      {0, MemoryDos::CallFault::kCritical, 10},   // write fault
      {0, MemoryDos::CallFault::kCritical, 11},   // read fault
      {0, MemoryDos::CallFault::kCritical, 12},   // general failure
      {0, MemoryDos::CallFault::kShortTransfer, 0},  // disk full, or a short read
  };
  // The two tallies are only printed at the end; no check rests on them.
  std::size_t runs = 0;
  std::size_t stopped = 0;
  for (const Walk& walk : walks) {
    for (bool targetExists : {false, true}) {
      // The clean run and every faulted run start from the same files, so call number N is the
      // same call in both until the fault strikes.
      auto fresh = [&](MemoryDos& dos) {
        dos.files["IN"] = walk.input;
        if (targetExists) dos.files[walk.output] = old;
      };
      // The run without a fault gives the bytes a good output must have and the number of calls to
      // walk through.
      MemoryDos clean;
      fresh(clean);
      Outcome good = RunOnce(*walk.tool, clean, {"IN", walk.output});
      ASSERT_EQ(good.status, 0) << good.err;
      const std::string expected = clean.files[walk.output];
      const std::size_t calls = clean.callCount;
      ASSERT_GE(calls, 8U) << "open, read, read, close, create, write, commit, close, rename";
      for (std::size_t call = 1; call <= calls; ++call) {
        // The fault is a copy, since its call number is filled in for each run while the table
        // keeps 0.
        for (MemoryDos::CallFault fault : faults) {
          fault.call = call;
          MemoryDos dos;
          fresh(dos);
          dos.faultOnCall = fault;
          Outcome outcome = RunOnce(*walk.tool, dos, {"IN", walk.output});
          ++runs;
          stopped += outcome.status == 0 ? 0 : 1;
          // Calls are numbered from 1 and the log from 0, so call 1 is log[0]. The clean run's log
          // names the call that was faulted.
          std::string what = std::string(walk.tool->name) + (targetExists ? " over " : " new ") +
                             clean.log[call - 1] + " fault " + std::to_string(fault.kind) + "/" +
                             std::to_string(fault.value);
          SCOPED_TRACE(what);
          EXPECT_EQ(dos.files["IN"], walk.input);
          EXPECT_EQ(dos.OpenHandleCount(), 0U);
          // IN and the target make 2 files; a new target that was never put in place leaves IN
          // alone. This count must come before the lookup of the output below, because operator[]
          // on a map adds a missing entry.
          EXPECT_EQ(dos.files.size(), targetExists || outcome.status == 0 ? 2U : 1U)
              << "no file left beside the target";
          // A fault that the tool got over must leave no trace: the same bytes as the clean run
          // and nothing on standard error.
          if (outcome.status == 0) {
            EXPECT_EQ(dos.files[walk.output], expected);
            EXPECT_EQ(outcome.err, "");
            continue;
          }
          EXPECT_EQ(outcome.status, 1);
          if (targetExists) {
            EXPECT_EQ(dos.files[walk.output], old);
          } else {
            // Asked with count, as operator[] would create the very entry that must be absent.
            EXPECT_EQ(dos.files.count(walk.output), 0U);
          }
          // One line that names the tool, the file and what went wrong.
          EXPECT_EQ(outcome.err.rfind(std::string(walk.tool->name) + ": cannot ", 0), 0U)
              << outcome.err;
          // The first line end must be the last character, which makes the message exactly one
          // line. An empty message would pass here, as npos equals 0 minus 1 in size_t, but fails
          // the prefix check above.
          EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
          // The closing quote is part of the search, so the name of the new file,
          // 'LIBRARY.DBF.tmp', does not count as the target's.
          bool namesFile = outcome.err.find("'IN'") != std::string::npos ||
                           outcome.err.find("'" + walk.output + "'") != std::string::npos;
          EXPECT_TRUE(namesFile) << outcome.err;
          // A read cut short is read on; every other fault stops the run.
          bool harmless = fault.kind == MemoryDos::CallFault::kShortTransfer &&
                          clean.log[call - 1].starts_with("read");
          EXPECT_FALSE(harmless) << outcome.err;
        }
      }
    }
  }
  std::cout << runs << " runs with one failing call, " << stopped << " of them status 1\n";
}

TEST(ToolFaults, MessagesSayWhatFailedAndThatTheOldFileStands) {
  const std::string source = ReadSourceFile("examples/library.csv");
  struct Case {
    // Applied after the files are laid out, so a case can also take one away.
    std::function<void(MemoryDos&)> fault;
    std::string message;
  } cases[] = {
      {[](MemoryDos& dos) { dos.diskSpace = 1000; },
       "dravolin-csv2dbf: cannot write 'OUT.DBF': the disk is full; 'OUT.DBF' is as it was\n"},
      {[](MemoryDos& dos) { dos.files.erase("IN"); },
       "dravolin-csv2dbf: cannot open 'IN': file not found\n"},
      {[](MemoryDos& dos) { dos.errorOnCall[MemoryDos::Call::kRename] = 5; },
       "dravolin-csv2dbf: cannot replace 'OUT.DBF' by 'OUT.DBF.tmp': access denied; 'OUT.DBF' is "
       "as it was\n"},
      {[](MemoryDos& dos) { dos.writeProtected = true; },
       "dravolin-csv2dbf: cannot create 'OUT.DBF.tmp' to replace 'OUT.DBF': write-protected "
       "disk; 'OUT.DBF' is as it was\n"},
      {[](MemoryDos& dos) {
         // Set for a kind of call, not a numbered one, so it strikes the first close, that of the
         // input. The run ends there with no new file made, and the delete error set beside it
         // never shows in the message.
         dos.errorOnCall[MemoryDos::Call::kClose] = 6;
         dos.errorOnCall[MemoryDos::Call::kDelete] = 5;
       },
       "dravolin-csv2dbf: cannot close 'IN': invalid handle\n"},
      {[](MemoryDos& dos) {
         // The commit fails and then the removal of the new file as well, the one case here that
         // brings out the sentence about the incomplete file.
         dos.errorOnCall[MemoryDos::Call::kCommit] = 31;
         dos.errorOnCall[MemoryDos::Call::kDelete] = 5;
         // The message uses this text for code 31, while code 5 is still worded "access denied".
         dos.failureText = "Input/output error";
       },
       "dravolin-csv2dbf: cannot write 'OUT.DBF': Input/output error; 'OUT.DBF' is as it was; "
       "the incomplete 'OUT.DBF.tmp' could not be removed: access denied\n"},
  };
  for (const Case& c : cases) {
    MemoryDos dos;
    dos.files["IN"] = source;
    dos.files["OUT.DBF"] = "old";
    c.fault(dos);
    Outcome outcome = RunOnce(kCsv2Dbf, dos, {"IN", "OUT.DBF"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(dos.files["OUT.DBF"], "old");
  }
}

// A file that has the new file's name already is someone's: it is left
// alone and the next name is taken. A device is written where it stands.
TEST(ToolFiles, TheNewFileTakesAFreeNameAndADeviceIsWrittenInPlace) {
  const std::string library = ReadSourceFile("examples/LIBRARY.DBF");
  MemoryDos dos;
  dos.files["IN.DBF"] = library;
  // With both of these names taken the third one is next: OUT.CSV.tmp, OUT.CSV.1.tmp, then
  // OUT.CSV.2.tmp, which the log must show being renamed.
  dos.files["OUT.CSV.tmp"] = "someone's";
  dos.files["OUT.CSV.1.tmp"] = "someone else's";
  Outcome taken = RunOnce(kDbf2Csv, dos, {"IN.DBF", "OUT.CSV"});
  ASSERT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(dos.files["OUT.CSV.tmp"], "someone's");
  EXPECT_EQ(dos.files["OUT.CSV.1.tmp"], "someone else's");
  EXPECT_NE(std::find(dos.log.begin(), dos.log.end(), "rename OUT.CSV.2.tmp OUT.CSV"),
            dos.log.end());
  // Kept to compare with the device's bytes below: both ways of writing must give the same output.
  const std::string text = dos.files["OUT.CSV"];

  MemoryDos device;
  device.files["IN.DBF"] = library;
  device.files["/dev/tty"] = "";
  // Marks the name as a device; the entry in files collects what is written to it.
  device.devices.insert("/dev/tty");
  ASSERT_EQ(RunOnce(kDbf2Csv, device, {"IN.DBF", "/dev/tty"}).status, 0);
  EXPECT_EQ(device.files["/dev/tty"], text);
  // Putting a new file in a device's place would replace the device itself, so neither call may
  // appear.
  for (const std::string& call : device.log) {
    EXPECT_FALSE(call.starts_with("rename") || call.starts_with("createnew")) << call;
  }
}

TEST(ToolFiles, StandardInputAndOutputAsDash) {
  const std::string library = ReadSourceFile("examples/LIBRARY.DBF");
  MemoryDos dos;
  Outcome text = RunOnce(kDbf2Csv, dos, {"-", "-"}, library);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with("# A defect library as text")) << text.out.substr(0, 80);
  // The text of the first run is fed back, and the result must be the library byte for byte.
  Outcome back = RunOnce(kCsv2Dbf, dos, {"-", "-"}, text.out);
  ASSERT_EQ(back.status, 0) << back.err;
  // Compared inside EXPECT_TRUE so that a failure does not print two binary libraries.
  EXPECT_TRUE(back.out == library);
  EXPECT_TRUE(dos.files.empty());
  // With a dash on both sides not one DOS call is made; the check for input and output being the
  // same file is skipped too.
  EXPECT_EQ(dos.callCount, 0U);

  // The second line is the bad one, and the message counts it as 2. The conversion refuses before
  // WriteOutput, so the target is never created.
  Outcome refused = RunOnce(kCsv2Dbf, dos, {"-", "OUT.DBF"}, "UPDATED,19990815\nnonsense\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "dravolin-csv2dbf: standard input:2: expected MARK and the names of the 32 fields\n");
  EXPECT_EQ(dos.files.count("OUT.DBF"), 0U);
}

TEST(ToolFiles, HelpVersionAndWrongArguments) {
  struct Case {
    std::vector<std::string_view> arguments;
    int status;
    std::string out;  // how it begins
    std::string err;
  } cases[] = {
      {{"--help"}, 0, "Usage: dravolin-dbf2csv [--encoding CODEPAGE] LIBRARY.DBF SOURCE.CSV\n", ""},
      {{"--version"}, 0, "dravolin-dbf2csv (dravolin) 4.0\n" + std::string(kLicenceLines), ""},
      {{"IN"}, 1, "", "usage: dravolin-dbf2csv [--encoding CODEPAGE] LIBRARY.DBF SOURCE.CSV\n"},
      {{"A", "B", "C"}, 1, "", "usage: dravolin-dbf2csv [--encoding CODEPAGE] LIBRARY.DBF SOURCE.CSV\n"},
      {{"--hepl", "A", "B"}, 1, "",
       "dravolin-dbf2csv: unknown option '--hepl' (try 'dravolin-dbf2csv --help')\n"},
      {{"--encoding", "utf8", "A", "B"}, 1, "",
       "dravolin-dbf2csv: the code page 'utf8' is not one of 437, 850 and 1252\n"},
      {{"--encoding"}, 1, "",
       "dravolin-dbf2csv: unknown option '--encoding' (try 'dravolin-dbf2csv --help')\n"},
      // Control bytes of a name are written escaped, never raw.
      {{"IN\x1B[2J\x07"}, 1, "", "usage: dravolin-dbf2csv [--encoding CODEPAGE] LIBRARY.DBF SOURCE.CSV\n"},
      {{"MISSING\x1B[2J", "OUT"}, 1, "", "dravolin-dbf2csv: cannot open 'MISSING\\x1b[2J': file not found\n"},
  };
  for (const Case& c : cases) {
    MemoryDos dos;
    Outcome outcome = RunOnce(kDbf2Csv, dos, c.arguments);
    SCOPED_TRACE(c.arguments.empty() ? "" : std::string(c.arguments[0]));
    EXPECT_EQ(outcome.status, c.status);
    // Only the beginning is compared, "Usage:" being followed by the longer help; an empty
    // expectation accepts any output.
    EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_TRUE(dos.files.empty());
  }
  MemoryDos dos;
  // The loop compared only the beginning, so the version text is checked here in full, with
  // nothing after the licence lines.
  EXPECT_EQ(RunOnce(kDbf2Csv, dos, {"--version"}).out,
            "dravolin-dbf2csv (dravolin) 4.0\n" + std::string(kLicenceLines));
}

TEST(ToolFiles, OutOfMemoryEndsTheRunWithItsMessage) {
  // Stands in for a conversion that runs out of memory. The lambda captures nothing, which lets it
  // serve as the plain function pointer that Tool holds.
  static constexpr Tool kGreedy = {
      "dravolin-dbf2csv", "LIBRARY.DBF SOURCE.CSV", "",
      [](std::string_view, const std::string&, const ToolOptions&, std::string&,
         std::string&) -> bool { throw std::bad_alloc(); }};
  MemoryDos dos;
  dos.files["IN"] = "anything";
  dos.files["OUT"] = "old";
  Outcome outcome = RunOnce(kGreedy, dos, {"IN", "OUT"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "dravolin-dbf2csv: out of memory\n");
  EXPECT_EQ(dos.files["OUT"], "old");
  // ReadInput closes the input before the conversion starts, so the exception finds no handle
  // open.
  EXPECT_EQ(dos.OpenHandleCount(), 0U);
}

}  // namespace
}  // namespace dravolin::tools

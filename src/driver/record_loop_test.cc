// Rows made ahead on worker threads change nothing a run does: for each
// library and configuration, the record loop with workers writes the same
// bytes, makes the same DOS calls in the same order, shows the same screen,
// runs the same handlers and reads as many records as the loop without
// workers. The run is put together as the program puts it together: the
// library opened and its header read, the output created, the header
// lines, the records and the footer lines, the files closed.
#include "driver/record_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/cell_text.h"
#include "driver/library_header.h"
#include "driver/settings.h"
#include "driver/table_output.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "records/module_chain.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "testing/fake_machine.h"
#include "testing/forwarding_dos.h"
#include "testing/library_image.h"

namespace dravolin {
namespace {

using Fault = MemoryDos::CallFault;

// The memory DOS, with a count of the views of bytes read ahead that the
// loop was given; with stale, those views are not what the reads give, as
// though the file had changed beneath them.
class ViewedDos final : public ForwardingDos {
 public:
  explicit ViewedDos(MemoryDos& dos) : ForwardingDos(dos) {}

  std::string_view ReadAhead(std::uint16_t handle) const override {
    std::string_view ahead = ForwardingDos::ReadAhead(handle);
    if (ahead.empty()) return ahead;
    ++views;
    if (!stale) return ahead;
    // The identifier of every third record differs, beginning with the
    // second, and the fifth is marked deleted; each copy is kept to the end.
    std::string& copy = copies_.emplace_back(ahead);
    for (std::size_t at = kLibraryRecordLength; at + 8 <= copy.size();
         at += 3 * kLibraryRecordLength) {
      copy[at + 4] = 'Z';
    }
    if (copy.size() > 5 * kLibraryRecordLength) copy[4 * kLibraryRecordLength] = '*';
    return copy;
  }

  bool stale = false;
  mutable std::size_t views = 0;

 private:
  mutable std::deque<std::string> copies_;
};

// A record of every kind of cell: materials the masses table knows and
// does not know, both carriers, marked and unmarked numbers, long texts with
// separators and TeX specials, every code; each seventh record deleted.
LibraryRecord VariedRecord(int i) {
  static const char* const kMaterials[] = {"GaAs", "Si", "InP", "ge", "Cd Te", "GaP", "4H-SiC"};
  static const char* const kCrossSections[] = {"1.5E-15", "*2E-16", "<3.1E-14", "", "7E-17"};
  const std::string digit(1, static_cast<char>('0' + i % 10));
  const std::string energy = "0." + std::to_string(10 + i % 80);
  const std::string author =
      "Author" + std::to_string(i % 13) + ", B. and C, D (19" + std::to_string(70 + i % 30) + ")";
  return MakeRecord(
      {
          {1, std::to_string(i % 4)},
          {2, std::to_string(i)},
          {3, "E" + std::to_string(i % 9)},
          {6, kMaterials[i % 7]},
          {7, i % 3 == 0 ? "P" : "N"},
          {8, digit},
          {9, author},
          {11, std::to_string(i % 6)},
          {12, "level " + std::to_string(i) + ", seen; again, and again"},
          {13, "remark & 50% of $x_1$ #" + std::to_string(i)},
          {14, i % 11 == 0 ? "" : energy},
          {15, i % 4 == 0 ? "0.05" : ""},
          {16, kCrossSections[i % 5]},
          {17, i % 5 == 3 ? "4E-15" : ""},
          {18, i % 6 == 0 ? "0.067" : (i % 6 == 1 ? "*0.5" : "")},
          {21, i % 8 == 0 ? "" : std::to_string(50 + i % 300)},
          {22, "1.0E-3"},
          {23, digit},
          {24, std::to_string(i % 7)},
          {25, std::to_string(i % 5)},
          {26, std::to_string(i % 4)},
          {27, std::to_string(i % 6)},
          {28, std::to_string(i % 100)},
          {29, std::to_string(i % 12)},
          {30, "annealed {300 C} ~ 1 h; irradiated, 2 MeV \\ e^- " + std::to_string(i)},
      },
      i % 7 == 0 ? '*' : ' ');
}

std::vector<LibraryRecord> VariedRecords(int count) {
  std::vector<LibraryRecord> records;
  for (int i = 1; i <= count; ++i) records.push_back(VariedRecord(i));
  return records;
}

// A configuration that takes every record in use and shows nearly every
// column, the running number among them, in the tabular mode; tables of
// 40, then 50 rows, each with its header row.
Settings EveryColumn() {
  Settings s;
  s.outputMode = 1;
  s.writeHeaderFooter = true;
  s.column9Mode = 3;
  s.column9Limit = 8;
  s.column12Width = 12;
  s.column12CutAtSeparator = true;
  s.column30Width = 30;
  s.column13Width = 16;
  s.energyMarkMode = 2;
  s.relationWords = s.techniqueWords = s.defectKindWords = true;
  s.treatmentStyle = 1;
  s.materialFilter = Text<8>("ALL");
  s.maxCode23 = s.maxRelation = 255;
  s.defectKindSet = s.treatmentsRequired = 65535;
  s.tauTemperature = 300.0;
  s.tmaxTimeConstant = 0.01;
  s.ColumnTitles[31] = ColumnTitle("Energy");
  s.ColumnTitles[34] = ColumnTitle("T-max");
  s.ColumnTitles[35] = ColumnTitle("tau");
  s.ColumnTitles[36] = ColumnTitle("Record");
  s.ColumnTitles[37] = ColumnTitle("Nr");
  const std::uint16_t columns[] = {37, 36, 1,  2,  3,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                                   16, 17, 18, 24, 25, 26, 27, 29, 30, 31, 32, 34, 35};
  for (std::uint16_t column : columns) s.columnList[++s.columnCount] = column;
  s.separator = Text<20>("|");
  s.firstTableRows = 40;
  s.nextTableRows = 50;
  s.columnRules = s.rowRules = s.repeatHeaderRow = true;
  s.rowPrefix = LayoutLine("||");
  s.rowSuffix = LayoutLine("||");
  s.tableStartLine = LayoutLine("--start--");
  s.tableEndLine = LayoutLine("==end==");
  s.headerLineCount = 1;
  s.headerLines[1] = LayoutLine("\\begin{document}");
  s.footerLineCount = 1;
  s.footerLines[1] = LayoutLine("\\end{document}");
  return s;
}

void Columns(Settings& s, std::initializer_list<std::uint16_t> columns) {
  s.columnCount = 0;
  for (std::uint16_t column : columns) s.columnList[++s.columnCount] = column;
}

struct Case {
  std::string what;
  std::function<void(Settings&)> configure = [](Settings&) {};
  int records = 600;
  // The header's record count when it is not the number of records.
  std::int64_t headerCount = -1;
  // Bytes cut off the end of the library file.
  std::size_t cut = 0;
  std::size_t readAheadLimit = SIZE_MAX;
  std::optional<std::uint16_t> readLimit = std::nullopt;
  // The Nth read of a record (1-based) meets the fault.
  std::size_t faultedRead = 0;
  Fault::Kind faultKind = Fault::kCritical;
  bool staleViews = false;
};

struct Outcome {
  std::uint16_t recordCount = 0;
  std::uint16_t recordsRead = 0;
  std::uint16_t libraryError = 0;
  std::string output;
  std::vector<std::string> log;
  std::vector<std::string> callFiles;
  std::vector<std::string> screen;
  std::vector<std::string> handlers;  // path, code and text of each handler run
  std::string diagnostics;
  std::size_t views = 0;
};

// The run of the case with so many workers; the call that meets the fault
// (0 for none) is counted from the first call of the run.
Outcome Convert(const Case& c, const std::string& library, unsigned workers,
                std::size_t faultedCall) {
  FakeMachine machine;
  ViewedDos dos(machine.dos);
  dos.stale = c.staleViews;
  ModuleChain modules(dos, machine.breakKey, machine.video, machine.clock, machine.mouse,
                      machine.handlers);
  FileAccess& files = modules.files;
  Emission& emission = modules.emission;

  machine.dos.files["LIB.DBF"] = library;
  machine.dos.readAheadLimit = c.readAheadLimit;
  machine.dos.readLimit = c.readLimit;
  if (faultedCall != 0) machine.dos.faultOnCall = Fault{faultedCall, c.faultKind, 11};

  Settings settings = EveryColumn();
  c.configure(settings);
  FileNames names;
  StrAssign("LIB.DBF", names.libraryName);
  FileRecord libraryFile;
  FileRecord outputFile;
  Outcome outcome;
  bool failed = false;
  failed = !OpenLibrary(files, names, settings, libraryFile, machine.diagnostics,
                        outcome.recordCount);
  EXPECT_FALSE(failed) << c.what;
  files.CreateFile(outputFile, "OUT.TEX", failed);
  EXPECT_FALSE(failed) << c.what;
  {
    TableOutput table(files, outputFile, settings);
    CellTexts cells(settings, emission);
    RecordLoop loop(files, libraryFile, settings, table, cells, emission, workers);
    table.WriteConfiguredLines(settings.headerLineCount, settings.headerLines);
    outcome.recordsRead = loop.ConvertRecords(outcome.recordCount);
    table.WriteConfiguredLines(settings.footerLineCount, settings.footerLines);
  }
  outcome.libraryError = libraryFile.error;
  files.CloseFile(outputFile, failed);
  files.CloseFile(libraryFile, failed);

  outcome.output = machine.dos.files["OUT.TEX"];
  outcome.log = machine.dos.log;
  outcome.callFiles = machine.dos.callFiles;
  for (int row = 0; row < ScreenBuffer::kRows; ++row)
    outcome.screen.push_back(machine.video.Row(row));
  for (const HandlerCall& call : machine.handlers.calls) {
    outcome.handlers.push_back(call.path + " " + std::to_string(call.code) + " " + call.text);
  }
  outcome.diagnostics = machine.diagnostics.str();
  outcome.views = dos.views;
  return outcome;
}

// Where two texts first differ, with the line there of each; empty when
// they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t line = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  const auto lineOf = [line](const std::string& s) {
    return s.substr(line, s.find('\n', line) == std::string::npos ? std::string::npos
                                                                  : s.find('\n', line) - line);
  };
  return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" +
         std::to_string(b.size()) + ": \"" + lineOf(a) + "\" / \"" + lineOf(b) + "\"";
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The call number of the Nth read of a record in a run's calls.
std::size_t NthRecordRead(const Outcome& run, std::size_t n) {
  for (std::size_t k = 0; k < run.log.size(); ++k) {
    if (run.callFiles[k] == "LIB.DBF" && run.log[k].starts_with("read ") &&
        run.log[k].ends_with(" 512") && --n == 0) {
      return k + 1;
    }
  }
  return 0;
}

void ExpectTheSame(const Outcome& alone, const Outcome& helped, unsigned workers) {
  SCOPED_TRACE(testing::Message() << workers << " workers");
  EXPECT_EQ(FirstDifference(alone.output, helped.output), "");
  EXPECT_EQ(FirstDifference(Joined(alone.log), Joined(helped.log)), "");
  EXPECT_EQ(alone.callFiles, helped.callFiles);
  EXPECT_EQ(alone.recordsRead, helped.recordsRead);
  EXPECT_EQ(alone.libraryError, helped.libraryError);
  EXPECT_EQ(alone.screen, helped.screen);
  EXPECT_EQ(alone.handlers, helped.handlers);
  EXPECT_EQ(alone.diagnostics, helped.diagnostics);
  // Each record read past the first that has records after it had the
  // workers offered what was read ahead of it.
  EXPECT_EQ(alone.views, 0u);
  if (helped.recordsRead >= 1 && helped.recordCount > 1) {
    EXPECT_GT(helped.views, 0u);
  }
}

void ExpectWorkersChangeNothing(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string library = LibraryFile(VariedRecords(c.records), c.headerCount);
    library.resize(library.size() - c.cut);
    std::size_t faultedCall = 0;
    if (c.faultedRead != 0) {
      faultedCall = NthRecordRead(Convert(c, library, 0, 0), c.faultedRead);
      ASSERT_NE(faultedCall, 0u) << "the run reads fewer records";
    }
    const Outcome alone = Convert(c, library, 0, faultedCall);
    for (unsigned workers : {1U, 4U})
      ExpectTheSame(alone, Convert(c, library, workers, faultedCall), workers);
  }
}

TEST(RecordLoopWorkers, ChangeNothingWhateverTheTableShows) {
  const std::vector<Case> cases = {
      {"every column, deleted records"},
      {"tabular without rules or repeated header rows",
       [](Settings& s) { s.columnRules = s.rowRules = s.repeatHeaderRow = false; }},
      {"rows only", [](Settings& s) { s.outputMode = 0; }},
      {"framed text", [](Settings& s) { s.outputMode = 2; }},
      {"plain text, trailing blanks kept",
       [](Settings& s) {
         s.outputMode = 3;
         s.keepTrailingBlanks = true;
         s.energyMarkMode = 1;
       }},
      {"no columns", [](Settings& s) { s.columnCount = 0; }},
      {"only running numbers", [](Settings& s) { Columns(s, {37}); }},
      {"running number listed twice, with a computed column between",
       [](Settings& s) {
         Columns(s, {37, 34, 36, 37});
       }},
      // The running numbers then fall behind the record numbers.
      {"electrons only, codes and kinds limited",
       [](Settings& s) {
         s.carrierFilter = 1;
         s.maxCode23 = 6;
         s.maxRelation = 5;
         s.minTechnique = 1;
         s.defectKindSet = 65535 & ~(1U << 3);
         Columns(s, {37, 36, 2, 14, 31, 37});
       }},
      {"one material, sub-identifiers and treatments limited",
       [](Settings& s) {
         s.materialFilter = Text<8>("GAAS");
         s.idSubTest = 2;
         s.idSubValue = 1;
         s.treatmentsExcluded = 1U << 4;
         s.methodFilter = 2;
       }},
      {"nothing selected", [](Settings& s) { s.materialFilter = Text<8>("NONE"); }},
  };
  ExpectWorkersChangeNothing(cases);
}

TEST(RecordLoopWorkers, ChangeNothingWhereTheLibraryEndsOrTheViewIsShort) {
  const std::size_t record = kLibraryRecordLength;
  const std::vector<Case> cases = {
      {.what = "the header counts more records than the file holds", .headerCount = 650},
      {.what = "the last record cut short", .cut = 300},
      {.what = "the header counts fewer records than the file holds", .headerCount = 300},
      {.what = "a library of one record", .records = 1},
      {.what = "a library of two records", .records = 2},
      {.what = "an empty library", .records = 0},
      {.what = "a view of one record and a half", .readAheadLimit = record + record / 2},
      {.what = "a view of two records and a half", .readAheadLimit = 2 * record + record / 2},
      {.what = "a view of a block of the system's reads", .readAheadLimit = 256 * record},
      {.what = "a view just short of a ring of records", .readAheadLimit = 511 * record + 100},
      {.what = "reads shorter than a record", .readLimit = 300},
      {.what = "views that are not what the reads give", .staleViews = true},
      {.what = "views that are not what the reads give, a block at a time",
       .readAheadLimit = 256 * record,
       .staleViews = true},
  };
  ExpectWorkersChangeNothing(cases);
}

TEST(RecordLoopWorkers, ChangeNothingWhenAReadFails) {
  std::vector<Case> cases;
  const std::size_t block = 256 * kLibraryRecordLength;
  for (std::size_t read : {1, 2, 3, 255, 256, 257, 258, 511, 512, 513, 514, 600}) {
    for (Fault::Kind kind : {Fault::kCritical, Fault::kShortTransfer}) {
      for (std::size_t limit : {SIZE_MAX, block}) {
        cases.push_back({.what = "read " + std::to_string(read) +
                                 (kind == Fault::kCritical ? " faults" : " short") +
                                 (limit == block ? ", a block of view" : ""),
                         .readAheadLimit = limit,
                         .faultedRead = read,
                         .faultKind = kind});
      }
    }
  }
  ExpectWorkersChangeNothing(cases);
}

TEST(RecordLoopWorkers, ChangeNothingWhenTheRunningNumberWidens) {
  // More than 9,999 rows (a seventh of the records is deleted): the
  // running number takes five digits.
  const std::vector<Case> cases = {
      {"running number twice",
       [](Settings& s) {
         Columns(s, {37, 2, 37});
       },
       11900},
  };
  ExpectWorkersChangeNothing(cases);
  const std::string library = LibraryFile(VariedRecords(11900));
  const Outcome run = Convert(cases[0], library, 4, 0);
  EXPECT_NE(run.output.find(" 10000 & "), std::string::npos);
}

}  // namespace
}  // namespace dravolin

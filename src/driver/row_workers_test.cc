// How many workers a run starts, and what a run does when the workers
// cannot be started or cannot allocate: the loop makes the rows itself and
// the output is the same. Memory runs out on demand here: this test program
// puts its own operator new in place, which fails while a test asks it to
// (not under a sanitizer, whose run-time has its own).
#include "driver/row_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/cell_text.h"
#include "driver/library_header.h"
#include "driver/record_loop.h"
#include "driver/settings.h"
#include "driver/table_output.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "records/module_chain.h"
#include "support/file_access.h"
#include "testing/fake_machine.h"
#include "testing/forwarding_dos.h"
#include "testing/library_image.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRAVOLIN_OWN_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DRAVOLIN_OWN_NEW 0
#endif
#endif
#ifndef DRAVOLIN_OWN_NEW
#define DRAVOLIN_OWN_NEW 1
#endif

namespace {

// Which allocations fail: none, every one, or those of every thread but the
// one that asked (the workers').
enum class Failing { kNone, kEvery, kOtherThreads };
std::atomic<Failing> failing{Failing::kNone};
std::atomic<std::thread::id> asking{};
std::atomic<std::size_t> failed{0};

// Makes allocations fail while it lives.
class NoMemory {
 public:
  explicit NoMemory(Failing mode) {
    asking.store(std::this_thread::get_id());
    failed.store(0);
    failing.store(mode);
  }
  ~NoMemory() { failing.store(Failing::kNone); }
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;
};

#if DRAVOLIN_OWN_NEW
bool Fails() {
  const Failing mode = failing.load(std::memory_order_relaxed);
  if (mode == Failing::kNone) return false;
  if (mode == Failing::kOtherThreads && std::this_thread::get_id() == asking.load()) return false;
  failed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// Aligned blocks keep the start of what malloc gave just before them.
void* Allocate(std::size_t n, std::size_t alignment) {
  if (Fails()) return nullptr;
  const std::size_t extra = alignment + sizeof(void*);
  void* block = std::malloc(n + extra);
  if (block == nullptr) return nullptr;
  std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  at = (at + alignment - 1) / alignment * alignment;
  reinterpret_cast<void**>(at)[-1] = block;
  return reinterpret_cast<void*>(at);
}

void Release(void* p) {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

void* AllocateOrThrow(std::size_t n, std::size_t alignment) {
  void* p = Allocate(n, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
#endif

}  // namespace

#if DRAVOLIN_OWN_NEW
void* operator new(std::size_t n) { return AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, std::max(static_cast<std::size_t>(a), alignof(std::max_align_t)));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, std::max(static_cast<std::size_t>(a), alignof(std::max_align_t)));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, alignof(std::max_align_t));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, alignof(std::max_align_t));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::max(static_cast<std::size_t>(a), alignof(std::max_align_t)));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, std::max(static_cast<std::size_t>(a), alignof(std::max_align_t)));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

#endif

namespace dravolin {
namespace {

TEST(RowWorkers, ThreadsForTheSettingTheProcessorsAndTheRecords) {
  const std::uint32_t many = RowWorkers::kFewestRecords;
  struct Case {
    const char* asked;
    unsigned processors;
    std::uint32_t records;
    unsigned threads;
    bool warns;
  } cases[] = {
      // Without a setting: one beside the loop's processor, up to the most
      // by default; none on two processors or for a short library.
      {nullptr, 1, many, 0, false},
      {nullptr, 2, many, 0, false},
      {nullptr, 3, many, 2, false},
      {nullptr, 64, many, RowWorkers::kDefaultMostThreads, false},
      {nullptr, 16, many - 1, 0, false},
      // A setting is taken as it is, whatever the processors and records.
      {"0", 16, many, 0, false},
      {"1", 1, 10, 1, false},
      {"12", 3, many, 12, false},
      {"64", 16, many, 64, false},
      // Anything else is refused with a warning, and the default taken.
      {"65", 16, many, RowWorkers::kDefaultMostThreads, true},
      {"", 16, many, RowWorkers::kDefaultMostThreads, true},
      {"-1", 16, many, RowWorkers::kDefaultMostThreads, true},
      {" 3", 16, many, RowWorkers::kDefaultMostThreads, true},
      {"3x", 2, many, 0, true},
      {"99999999999999999999", 16, many, RowWorkers::kDefaultMostThreads, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.asked ? c.asked : "(unset)") << ", " << c.processors
                                    << " processors, " << c.records << " records");
    std::string warning = "left from before";
    EXPECT_EQ(RowWorkers::ThreadsFor(c.asked, c.processors, c.records, warning), c.threads);
    EXPECT_EQ(!warning.empty(), c.warns) << warning;
  }
  std::string warning;
  RowWorkers::ThreadsFor("four\x1b[2J and more than twenty", 16, many, warning);
  EXPECT_EQ(
      warning,
      "DRAVOLIN_THREADS 'four\x1b[2J and more th\u2026' is not a number of worker threads from "
      "0 to 64; the default is taken");
}

// Every record selected, and each row long: the longest field in every
// column, so that a worker's row must grow beyond the room it starts with.
Settings LongRows() {
  Settings s;
  s.outputMode = 3;
  s.materialFilter = Text<8>("ALL");
  s.maxCode23 = s.maxRelation = 255;
  s.defectKindSet = s.treatmentsRequired = 65535;
  s.tauTemperature = 300.0;
  s.tmaxTimeConstant = 0.01;
  s.separator = Text<20>("|");
  s.keepTrailingBlanks = true;
  s.column30Width = 240;
  std::uint16_t longest = 1;
  for (std::uint16_t field = 1; field <= 30; ++field) {
    if (FieldPlaceOf(field).length > FieldPlaceOf(longest).length) longest = field;
  }
  for (std::uint16_t k = 1; k <= kMaxColumnCount; ++k) {
    s.columnList[++s.columnCount] = k % 3 == 0 ? 37 : (k % 6 == 1 ? 34 : longest);
  }
  s.firstTableRows = s.nextTableRows = 65535;
  return s;
}

// Records with texts of length in every field a row shows.
std::string Library(int records, std::size_t length) {
  std::vector<LibraryRecord> all;
  for (int i = 1; i <= records; ++i) {
    const std::string text(length, static_cast<char>('a' + i % 26));
    all.push_back(MakeRecord({{2, std::to_string(i)},
                              {6, i % 2 ? "GaAs" : "Si"},
                              {7, "N"},
                              {9, text},
                              {10, text},
                              {12, text},
                              {13, text},
                              {14, "0.4"},
                              {16, "1E-15"},
                              {21, "150"},
                              {22, "1.0E-3"},
                              {23, "1"},
                              {24, "2"},
                              {25, "3"},
                              {26, "1"},
                              {27, "2"},
                              {28, "0"},
                              {29, "4"},
                              {30, text}}));
  }
  return LibraryFile(all);
}

// The memory DOS, where every allocation fails from the first time the
// loop asks for the bytes read ahead (to offer them to workers that are not
// started yet) until its next DOS call.
class StarvingDos final : public ForwardingDos {
 public:
  explicit StarvingDos(MemoryDos& dos) : ForwardingDos(dos) {}
  std::string_view ReadAhead(std::uint16_t handle) const override {
    if (!starved_) {
      starved_ = true;
      starving_.emplace(Failing::kEvery);
    }
    return ForwardingDos::ReadAhead(handle);
  }
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& critical) override {
    starving_.reset();
    return ForwardingDos::Read(handle, buffer, n, critical);
  }
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& critical) override {
    starving_.reset();
    return ForwardingDos::Write(handle, buffer, n, critical);
  }

 private:
  mutable bool starved_ = false;
  mutable std::optional<NoMemory> starving_;
};

enum class Shortage { kNone, kAtTheStart, kInTheWorkers };

// The output of the whole record loop on the library with so many workers
// and the memory short as shortage says; the output file has room for
// reserved bytes, so that writing it asks for no memory.
std::string Convert(const std::string& library, Settings settings, unsigned workers,
                    Shortage shortage, std::size_t reserved) {
  FakeMachine machine;
  StarvingDos dos(machine.dos);
  ModuleChain modules(shortage == Shortage::kAtTheStart ? static_cast<Dos&>(dos) : machine.dos,
                      machine.breakKey, machine.video, machine.clock, machine.mouse,
                      machine.handlers);
  FileAccess& files = modules.files;
  Emission& emission = modules.emission;
  machine.dos.files["LIB.DBF"] = library;
  FileNames names;
  StrAssign("LIB.DBF", names.libraryName);
  FileRecord libraryFile;
  FileRecord outputFile;
  std::uint16_t recordCount = 0;
  EXPECT_TRUE(OpenLibrary(files, names, settings, libraryFile, machine.diagnostics, recordCount));
  bool failed = false;
  files.CreateFile(outputFile, "OUT.TXT", failed);
  EXPECT_FALSE(failed);
  machine.dos.files["OUT.TXT"].reserve(reserved);
  machine.dos.log.reserve(8 * static_cast<std::size_t>(recordCount) + 100);
  machine.dos.callFiles.reserve(8 * static_cast<std::size_t>(recordCount) + 100);
  {
    TableOutput table(files, outputFile, settings);
    CellTexts cells(settings, emission);
    RecordLoop loop(files, libraryFile, settings, table, cells, emission, workers);
    std::optional<NoMemory> noMemory;
    if (shortage == Shortage::kInTheWorkers) noMemory.emplace(Failing::kOtherThreads);
    EXPECT_NO_THROW(EXPECT_EQ(loop.ConvertRecords(recordCount), recordCount));
  }
  files.CloseFile(outputFile, failed);
  return machine.dos.files["OUT.TXT"];
}

// The loop's one call for every record, as the record loop makes it, with
// a loop that waits for no worker: a row begun and not done at once is made
// by the loop, and its slot stays the worker's until the worker is done.
// Every row taken is the row of the record taken, and most come from the
// workers.
TEST(RowWorkers, RowsTakenAreTheRowsOfTheirRecordsWhenTheLoopWaitsForNoWorker) {
  Settings settings = LongRows();
  settings.columnCount = 0;
  for (std::uint16_t column : {37, 2, 13, 34, 35, 36, 30}) {
    settings.columnList[++settings.columnCount] = column;
  }
  FakeMachine machine;
  ModuleChain modules(machine.dos, machine.breakKey, machine.video, machine.clock, machine.mouse,
                      machine.handlers);
  Emission& emission = modules.emission;
  CellTexts cells(settings, emission);
  RowMaker maker(settings, cells);

  constexpr std::uint32_t kRecords = 3000;
  // A block of the DOS layer's read-ahead holds so many records.
  constexpr std::uint32_t kBlock = 256;
  const std::string library = Library(kRecords, 30);
  const std::string records = library.substr(library.size() - 1 - kRecords * kLibraryRecordLength,
                                             kRecords * kLibraryRecordLength);
  RowWorkers ring(settings, emission, 4, std::chrono::microseconds{0});
  std::uint32_t fromWorkers = 0;
  RowText expected;
  RowText whole;
  RowMaker::RunningNumberPlaces places;
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i);
    LibraryRecord raw;
    std::memcpy(raw.bytes.data(), records.data() + (i - 1) * kLibraryRecordLength,
                kLibraryRecordLength);
    const std::uint32_t blockEnd = ((i - 1) / kBlock + 1) * kBlock;
    const std::string_view ahead = std::string_view(records).substr(
        i * kLibraryRecordLength, (std::min(blockEnd, kRecords) - i) * kLibraryRecordLength);
    // Every record is selected, so each has its index for running number.
    const RowWorkers::Made made = ring.Take(
        i, static_cast<std::uint16_t>(i), raw, [&] { return ahead; }, kRecords);
    if (!made.made) continue;
    ++fromWorkers;
    ASSERT_TRUE(made.selected);
    maker.Select(raw);
    maker.MakeRowWithoutRunningNumbers(raw, static_cast<std::uint16_t>(i), expected, places);
    ASSERT_EQ(made.row->view(), expected.view());
    ASSERT_EQ(made.places->count, places.count);
    EXPECT_TRUE(
        std::equal(places.at.begin(), places.at.begin() + places.count, made.places->at.begin()));
    ASSERT_EQ(made.assumedNumber, i);
    maker.MakeRow(raw, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i), whole);
    ASSERT_EQ(made.whole->view(), whole.view());
  }
  EXPECT_GT(fromWorkers, 0U);
}

TEST(RowWorkers, ThatCannotStartLeaveTheRowsToTheLoop) {
  if (!DRAVOLIN_OWN_NEW) GTEST_SKIP() << "memory cannot be made to run out under a sanitizer";
  Settings settings = LongRows();
  settings.columnCount = 0;
  for (std::uint16_t column : {37, 2, 13, 34, 35, 36})
    settings.columnList[++settings.columnCount] = column;
  const std::string library = Library(700, 30);
  const std::string alone = Convert(library, settings, 0, Shortage::kNone, 0);
  ASSERT_EQ(std::count(alone.begin(), alone.end(), '\n'), 701)
      << "a row for every record, and the table's end";
  for (unsigned workers : {1U, 4U}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    const std::string helped =
        Convert(library, settings, workers, Shortage::kAtTheStart, alone.size());
    EXPECT_GT(failed.load(), 0U) << "nothing asked for memory";
    EXPECT_TRUE(helped == alone);
  }
}

TEST(RowWorkers, ThatCannotAllocateLeaveTheirRowsToTheLoop) {
  if (!DRAVOLIN_OWN_NEW) GTEST_SKIP() << "memory cannot be made to run out under a sanitizer";
  const Settings settings = LongRows();
  const std::string library = Library(700, 300);
  const std::string alone = Convert(library, settings, 0, Shortage::kNone, 0);
  ASSERT_EQ(std::count(alone.begin(), alone.end(), '\n'), 701)
      << "a row for every record, and the table's end";
  std::size_t longest = 0;
  for (std::size_t at = 0, end; (end = alone.find("\r\n", at)) != std::string::npos; at = end + 2)
    longest = std::max(longest, end - at);
  ASSERT_GT(longest, 4096U) << "rows a worker makes without asking for room";
  for (unsigned workers : {1U, 4U}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    // On a busy machine the loop may make every row before a worker gets
    // to one; the run is made again until a worker asked.
    for (int run = 0; run < 50; ++run) {
      const std::string helped =
          Convert(library, settings, workers, Shortage::kInTheWorkers, alone.size());
      EXPECT_TRUE(helped == alone);
      if (failed.load() > 0) break;
    }
    EXPECT_GT(failed.load(), 0U) << "no worker asked for memory";
  }
}

}  // namespace
}  // namespace dravolin

// Tests of opening the library: header, field names as titles, and the
// refusal of files that are no defect library.
#include "driver/library_header.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "records/library_record.h"
#include "support/dos_calls.h"
#include "testing/fake_break_key.h"
#include "testing/library_image.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

// Opens libraries held in memory and checks the titles, the counts and the diagnostics that
// result. The fixture builds DosCalls on the memory DOS and the fake break key, and FileAccess on
// DosCalls, so these members must stay declared in that order. A test stores bytes under OLD.DBF,
// adjusts the settings, calls Open and then looks at the fixture's fields. The starting 77 in
// recordCount is a marker: a successful open replaces it, a refusal must leave it.
struct OpenLibraryTest : ::testing::Test {
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  FileNames names;
  Settings settings;
  FileRecord libraryFile;
  std::ostringstream diagnostics;
  bool failed = true;
  std::uint16_t recordCount = 77;

  OpenLibraryTest() { names.libraryName = RunFileName("OLD.DBF"); }

  void Open() {
    failed = !OpenLibrary(files, names, settings, libraryFile, diagnostics, recordCount);
  }
};

// A well-formed library that the tests below use as it is or damage in one place; its fields carry
// the names F1, F2 and so on.
std::string TwoRecords() {
  return LibraryFile({MakeRecord({{1, "1"}, {6, "GaAs"}}), MakeRecord({{1, "2"}})});
}

TEST_F(OpenLibraryTest, ReadsHeaderAndTitlesAndStopsAtTheFirstRecord) {
  std::string bytes = TwoRecords();
  // A name of 10 characters with bytes after its 0, and one of all 11.
  bytes.replace(32 + 32 * 2, 12, std::string("ABCDEFGHIJ\0X", 12));
  // Descriptor n starts at 32 + 32 * (n - 1), so this is the name of field 4, at byte 128, and the
  // one above is field 3, at byte 96.
  bytes.replace(32 + 32 * 3, 11, "ABCDEFGHIJK");
  dos.files["OLD.DBF"] = bytes;
  settings.ColumnTitles[31] = ColumnTitle("Level");
  Open();
  ASSERT_FALSE(failed) << diagnostics.str();
  EXPECT_EQ(recordCount, 2);
  EXPECT_EQ(diagnostics.str(), "");
  EXPECT_EQ(settings.ColumnTitles[1].view(), "F1");
  EXPECT_EQ(settings.ColumnTitles[3].view(), "ABCDEFGHIJ");
  EXPECT_EQ(settings.ColumnTitles[4].view(), "ABCDEFGHIJK");
  EXPECT_EQ(settings.ColumnTitles[30].view(), "F30");
  EXPECT_EQ(settings.ColumnTitles[31].view(), "Level");  // not a field's
  EXPECT_EQ(settings.ColumnTitles[32].view(), "");

  // Reading on without a seek shows where opening left the file: with the terminator not skipped,
  // every field would be off by one byte.
  LibraryRecord raw;
  bool inUse = false;
  ASSERT_TRUE(ReadLibraryRecord(files, libraryFile, raw, inUse));
  EXPECT_EQ(FieldText(raw, 6), "GaAs    ");
}

TEST_F(OpenLibraryTest, TitlesFromTheConfigurationStay) {
  dos.files["OLD.DBF"] = TwoRecords();
  settings.titlesFromConfig = true;
  settings.ColumnTitles[1] = ColumnTitle("Sub");
  Open();
  ASSERT_FALSE(failed);
  EXPECT_EQ(settings.ColumnTitles[1].view(), "Sub");
  // The flag holds for all titles at once: one the configuration left empty is not filled from the
  // field names either.
  EXPECT_EQ(settings.ColumnTitles[2].view(), "");
}

TEST_F(OpenLibraryTest, NoRecords) {
  // A count of 0 is a valid library; only the upper end of the count is limited.
  dos.files["OLD.DBF"] = LibraryFile({});
  Open();
  EXPECT_FALSE(failed);
  EXPECT_EQ(recordCount, 0);
}

TEST_F(OpenLibraryTest, RefusesWhatIsNoDefectLibrary) {
  // Overwrites bytes in place and keeps the file's length, so the patched entry is the one reason
  // for the refusal. The strings are given with their lengths because they contain 0 bytes.
  auto patched = [](std::size_t at, std::string bytes) {
    std::string file = TwoRecords();
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  // The bytes 90 01 are 0x0190 = 400, and 20 04 are 1056, one short of the length required. The
  // count 02 00 00 80 is 0x80000002 = 2147483650, whose low half alone would pass for 2 records.
  // The cut files end before the terminator, inside the header block and before the first byte.
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {patched(10, std::string("\x90\x01", 2)),
       "dravolin: library file 'OLD.DBF' has records of 400 bytes; a defect library has 512\n"},
      {patched(8, std::string("\x20\x04", 2)),
       "dravolin: library file 'OLD.DBF' has a header of 1056 bytes; a defect library has "
       "1057\n"},
      {patched(8, std::string("\x00\x00", 2)),
       "dravolin: library file 'OLD.DBF' has a header of 0 bytes; a defect library has 1057\n"},
      {patched(4, std::string("\x00\x00\x01\x00", 4)),
       "dravolin: library file 'OLD.DBF' holds 65536 records; at most 65535 can be converted\n"},
      {patched(4, std::string("\x02\x00\x00\x80", 4)),
       "dravolin: library file 'OLD.DBF' holds 2147483650 records; at most 65535 can be "
       "converted\n"},
      {TwoRecords().substr(0, 1056),
       "dravolin: library file 'OLD.DBF' ends within its header of 1057 bytes\n"},
      {TwoRecords().substr(0, 20),
       "dravolin: library file 'OLD.DBF' ends within its header of 1057 bytes\n"},
      {"", "dravolin: library file 'OLD.DBF' ends within its header of 1057 bytes\n"},
  };
  for (const Case& c : cases) {
    dos.files["OLD.DBF"] = c.file;
    // All cases share one fixture, so the messages and markers of the case before are cleared;
    // failed starts false so that the refusal has to set it.
    diagnostics.str("");
    failed = false;
    recordCount = 77;
    Open();
    EXPECT_TRUE(failed) << c.message;
    EXPECT_EQ(recordCount, 77) << c.message;
    EXPECT_EQ(diagnostics.str(), c.message);
    EXPECT_EQ(settings.ColumnTitles[1].view(), "") << c.message;
    // A refused library must also be closed again.
    EXPECT_EQ(dos.OpenHandleCount(), 0U) << c.message;
  }
}

TEST_F(OpenLibraryTest, MissingFileAndReadFault) {
  // No file has been stored yet, so the open itself fails.
  Open();
  EXPECT_TRUE(failed);
  EXPECT_EQ(recordCount, 77);
  EXPECT_EQ(diagnostics.str(), "dravolin: cannot open library file 'OLD.DBF': file not found\n");

  dos.files["OLD.DBF"] = TwoRecords();
  dos.criticalOnCall[MemoryDos::Call::kRead] = 2;  // drive not ready
  diagnostics.str("");
  failed = false;
  Open();
  EXPECT_TRUE(failed);
  // The comparison stops after the colon and leaves the wording of the reason open.
  EXPECT_EQ(diagnostics.str().rfind("dravolin: cannot read library file 'OLD.DBF': ", 0), 0U)
      << diagnostics.str();
}

// Calls ReadLibraryHeader directly, since OpenLibrary would refuse the second header for its
// length of 0 and never hand out its counts.
TEST(ReadLibraryHeader, CountsAndFieldCount) {
  // The count 2D is 45, and the length 21 04 is 1057, giving 1056 / 32 - 1 = 32 fields. In the
  // second header the count is 0x00010005 = 65541, of which 5 remains.
  struct Case {
    std::string header;
    std::uint16_t recordCount;
    std::uint16_t fieldCount;
  } cases[] = {
      {std::string("\x03\x61\x05\x06\x2D\x00\x00\x00\x21\x04\x00\x02", 12), 45, 32},
      // Only the low half of the count; a header length below 33 wraps.
      {std::string("\x03\x61\x05\x06\x05\x00\x01\x00\x00\x00\x00\x02", 12), 5, 2046},
  };
  for (const Case& c : cases) {
    MemoryDos dos;
    FakeBreakKey breakKey;
    DosCalls calls{dos, breakKey};
    FileAccess files{calls};
    // Fills the 12 bytes of the case up to the 32 of a whole block, so the read is not short.
    dos.files["L.DBF"] = c.header + std::string(20, '\0');
    FileRecord f;
    bool failed = true;
    files.OpenFile(f, "L.DBF", failed);
    HeaderBlock header{};
    std::uint16_t recordCount = 0;
    std::uint16_t fieldCount = 0;
    ReadLibraryHeader(files, f, header, recordCount, fieldCount);
    EXPECT_EQ(recordCount, c.recordCount);
    EXPECT_EQ(fieldCount, c.fieldCount);
  }
}

}  // namespace
}  // namespace dravolin

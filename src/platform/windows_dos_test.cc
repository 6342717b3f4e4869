// Tests of the DOS file services on Win32 handles: the error codes DOS
// users know, and names that reach one file in any case.
#include "platform/windows_dos.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

TEST(WindowsDosTest, ErrorCodesAreTheDosCodesTheyComeFrom) {
  struct Case {
    unsigned long windows;
    std::uint16_t code;      // AX with the carry set
    std::int16_t critical;  // -1: no critical error
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2, -1},
      {ERROR_PATH_NOT_FOUND, 3, -1},
      {ERROR_TOO_MANY_OPEN_FILES, 4, -1},
      {ERROR_ACCESS_DENIED, 5, -1},
      {ERROR_INVALID_HANDLE, 6, -1},
      {ERROR_NOT_ENOUGH_MEMORY, 8, -1},
      {ERROR_OUTOFMEMORY, 8, -1},
      {ERROR_INVALID_DRIVE, 15, -1},
      // The device faults are the critical errors 0 to 12, which the DOS
      // layer above turns into 30 to 42.
      {ERROR_WRITE_PROTECT, 83, 0},
      {ERROR_NOT_READY, 83, 2},
      {ERROR_CRC, 83, 4},
      {ERROR_WRITE_FAULT, 83, 10},
      {ERROR_READ_FAULT, 83, 11},
      {ERROR_GEN_FAILURE, 83, 12},
      {ERROR_SHARING_VIOLATION, 5, -1},
      {ERROR_LOCK_VIOLATION, 5, -1},
      {ERROR_FILE_EXISTS, 80, -1},
      {ERROR_ALREADY_EXISTS, 80, -1},
      {ERROR_INVALID_NAME, 3, -1},
      {ERROR_FILENAME_EXCED_RANGE, 3, -1},
      {ERROR_DIRECTORY, 3, -1},
      {ERROR_NETWORK_ACCESS_DENIED, 31, -1},
  };
  for (const Case& c : cases) {
    std::int16_t critical = -1;
    DosResult r = DosResultOfError(c.windows, critical);
    EXPECT_TRUE(r.carry) << c.windows;
    EXPECT_EQ(r.ax, c.code) << c.windows;
    EXPECT_EQ(critical, c.critical) << c.windows;
  }
}

TEST(WindowsDosTest, SameFileWhateverTheCaseOrLinkOfTheName) {
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  dir.Write("LIBRARY.DBF", "library");
  dir.Write("OTHER.DBF", "library");
  const bool linked =
      CreateHardLinkA(dir.Path("HARD.DBF").c_str(), dir.Path("LIBRARY.DBF").c_str(), nullptr) != 0;
  struct Case {
    std::string created;
    std::string opened;
    bool same;
  } cases[] = {
      {"LIBRARY.DBF", "LIBRARY.DBF", true},
      // Creating a name in another case replaces the file, as on DOS.
      {"library.dbf", "LIBRARY.DBF", true},
      {"LIBRARY.DBF", "Library.Dbf", true},
      {"OTHER.DBF", "LIBRARY.DBF", false},  // equal bytes are not the same file
      {"NEW.DBF", "LIBRARY.DBF", false},
      {"LIBRARY.DBF", "NEW.DBF", false},
  };
  WindowsDos dos;
  for (const Case& c : cases) {
    EXPECT_EQ(dos.SameFile(dir.Path(c.created).c_str(), dir.Path(c.opened).c_str()), c.same)
        << c.created << " / " << c.opened;
  }
  EXPECT_TRUE(dos.SameFile((" " + dir.Path("LIBRARY.DBF")).c_str(),
                           (dir.Path("LIBRARY.DBF") + " ").c_str()));
  std::string backslashed = dir.Path("LIBRARY.DBF");
  for (char& ch : backslashed) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_TRUE(dos.SameFile(backslashed.c_str(), dir.Path("LIBRARY.DBF").c_str()));
  if (linked) {
    EXPECT_TRUE(dos.SameFile(dir.Path("HARD.DBF").c_str(), dir.Path("LIBRARY.DBF").c_str()));
  }
}

TEST(WindowsDosTest, SystemWordsWithoutLineEnd) {
  std::string words = WindowsErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(words.empty());
  EXPECT_NE(words.back(), '\n');
  EXPECT_NE(words.back(), '.');
  EXPECT_EQ(WindowsFileName("  C:\\DATA\\LIBRARY.DBF  "), L"C:\\DATA\\LIBRARY.DBF");
  EXPECT_EQ(WindowsFileName("   "), L"");
}

// A DOS name is in the OEM code page, as DOS wrote it: a configuration
// written on DOS names the file that Windows shows with its umlaut.
TEST(WindowsDosTest, NamesAreReadInTheOemCodePage) {
  const std::string umlaut = ToDosText(L"\u00dc");
  if (umlaut == "?") GTEST_SKIP() << "the OEM code page has no U with umlaut";
  EXPECT_EQ(FromDosText(umlaut), L"\u00dc");
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  std::wstring wide = FromDosText(dir.path()) + L"\\M\u00dcLLER.DBF";
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  WindowsDos dos;
  std::int16_t critical = -1;
  DosResult r = dos.Open((dir.path() + "\\M" + umlaut + "LLER.DBF").c_str(), 0, critical);
  EXPECT_FALSE(r.carry) << r.ax;
  EXPECT_FALSE(dos.Close(r.ax, critical).carry);
}

}  // namespace
}  // namespace dravolin

// Tests of the DOS file services on real files in a temporary directory.
#include "platform/posix_dos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

class PosixDosTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()) << "no temporary directory"; }

  // Opens for reading and expects success; the handle.
  std::uint16_t OpenOk(const std::string& name) {
    std::int16_t critical = -1;
    DosResult r = dos.Open(name.c_str(), 0, critical);
    EXPECT_FALSE(r.carry) << name << ": " << r.ax << " " << dos.LastErrorText();
    EXPECT_EQ(critical, -1);
    return r.ax;
  }
  std::string ReadAll(std::uint16_t handle) {
    std::string bytes;
    char buffer[100];
    std::int16_t critical = -1;
    for (;;) {
      DosResult r = dos.Read(handle, buffer, sizeof buffer, critical);
      if (r.carry || r.ax == 0) break;
      bytes.append(buffer, r.ax);
    }
    return bytes;
  }

  TemporaryDirectory dir;
  PosixDos dos;
};

TEST_F(PosixDosTest, FailedOpensGiveDosCodes) {
  std::filesystem::create_directory(dir.Path("SUB"));
  struct Case {
    std::string name;
    std::uint16_t code;
  } cases[] = {
      {dir.Path("MISSING.CON"), 2},
      {dir.Path("SUB/MISSING.CON"), 2},
      {dir.Path("NODIR/MISSING.CON"), 3},
      {dir.Path("SUB"), 5},  // DOS opens no directory
  };
  for (const Case& c : cases) {
    std::int16_t critical = -1;
    DosResult r = dos.Open(c.name.c_str(), 0, critical);
    EXPECT_TRUE(r.carry) << c.name;
    EXPECT_EQ(r.ax, c.code) << c.name;
    EXPECT_EQ(critical, -1) << c.name;
    EXPECT_FALSE(dos.LastErrorText().empty()) << c.name;
  }
  std::int16_t critical = -1;
  DosResult r = dos.Create(dir.Path("NODIR/OUT.TEX").c_str(), critical);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 3);
  r = dos.Close(77, critical);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 6);
}

TEST_F(PosixDosTest, CreateInReadOnlyDirectoryIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any directory; run as another user";
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::int16_t critical = -1;
  DosResult r = dos.Create(dir.Path("OUT.TEX").c_str(), critical);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
  EXPECT_EQ(critical, -1);
}

TEST_F(PosixDosTest, NamesAsDosUnderstandsThem) {
  std::filesystem::create_directory(dir.Path("Lib"));
  dir.Write("Lib/library.dbf", "library");
  dir.Write("config.con", "config");
  struct Case {
    std::string name;
    std::string content;
  } cases[] = {
      {"  " + dir.Path("config.con") + "  ", "config"},
      {dir.Path("CONFIG.CON"), "config"},
      {dir.Path("LIB\\LIBRARY.DBF"), "library"},
  };
  for (const Case& c : cases) {
    std::uint16_t handle = OpenOk(c.name);
    EXPECT_EQ(ReadAll(handle), c.content) << c.name;
    std::int16_t critical = -1;
    EXPECT_FALSE(dos.Close(handle, critical).carry);
  }

  // Create takes the name as it stands, blanks around it dropped.
  std::int16_t critical = -1;
  DosResult r = dos.Create((" " + dir.Path("VORTAB.TEX")).c_str(), critical);
  ASSERT_FALSE(r.carry);
  EXPECT_FALSE(dos.Close(r.ax, critical).carry);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("VORTAB.TEX")));
}

TEST_F(PosixDosTest, SameFileThroughEveryKindOfName) {
  dir.Write("LIBRARY.DBF", "library");
  dir.Write("OTHER.DBF", "library");
  std::filesystem::create_symlink(dir.Path("LIBRARY.DBF"), dir.Path("SOFT.DBF"));
  std::filesystem::create_hard_link(dir.Path("LIBRARY.DBF"), dir.Path("HARD.DBF"));
  struct Case {
    std::string created;
    std::string opened;
    bool same;
  } cases[] = {
      {"LIBRARY.DBF", "LIBRARY.DBF", true},
      {"SOFT.DBF", "LIBRARY.DBF", true},
      {"LIBRARY.DBF", "SOFT.DBF", true},
      {"HARD.DBF", "LIBRARY.DBF", true},
      {"OTHER.DBF", "LIBRARY.DBF", false},  // equal bytes are not the same file
      {"NEW.DBF", "LIBRARY.DBF", false},
      {"LIBRARY.DBF", "NEW.DBF", false},
      // Opening finds a name in another case, creating makes a file of its own.
      {"LIBRARY.DBF", "library.dbf", true},
      {"library.dbf", "LIBRARY.DBF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos.SameFile(dir.Path(c.created).c_str(), dir.Path(c.opened).c_str()), c.same)
        << c.created << " / " << c.opened;
  }
  EXPECT_TRUE(dos.SameFile((" " + dir.Path("LIBRARY.DBF")).c_str(),
                           (dir.Path("LIBRARY.DBF") + " ").c_str()));
}

TEST_F(PosixDosTest, HandlesAreNumberedFromFiveAndReused) {
  dir.Write("A", "a");
  std::uint16_t first = OpenOk(dir.Path("A"));
  std::uint16_t second = OpenOk(dir.Path("A"));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  std::int16_t critical = -1;
  dos.Close(first, critical);
  EXPECT_EQ(OpenOk(dir.Path("A")), 5);
}

TEST_F(PosixDosTest, TransfersMoveExactlyTheBytesTheyReport) {
  // Bigger than any buffer, so reads come from the read-ahead, from the file
  // straight into the caller's array, and across both.
  std::string content;
  for (int i = 0; i < 70000; ++i) content += static_cast<char>('a' + i % 23);
  dir.Write("BIG", content);
  std::uint16_t handle = OpenOk(dir.Path("BIG"));
  std::string got;
  std::int16_t critical = -1;
  std::string buffer(60000, '\0');
  for (std::uint16_t n : {1, 1, 512, 30000, 7, 60000}) {
    DosResult r = dos.Read(handle, buffer.data(), n, critical);
    ASSERT_FALSE(r.carry);
    ASSERT_EQ(r.ax, std::min<std::size_t>(n, content.size() - got.size())) << "read of " << n;
    got.append(buffer.data(), r.ax);
  }
  EXPECT_EQ(got, content);
  EXPECT_EQ(dos.Read(handle, buffer.data(), 10, critical).ax, 0);

  // A seek drops the read-ahead and lands on the exact byte.
  for (std::uint32_t position : {65540u, 3u, 69990u}) {
    ASSERT_FALSE(dos.Seek(handle, static_cast<std::uint16_t>(position >> 16),
                          static_cast<std::uint16_t>(position), critical)
                     .carry);
    DosResult r = dos.Read(handle, buffer.data(), 5, critical);
    EXPECT_EQ(std::string(buffer.data(), r.ax), content.substr(position, 5)) << position;
  }
}

TEST_F(PosixDosTest, WrittenBytesReachTheFile) {
  std::int16_t critical = -1;
  DosResult created = dos.Create(dir.Path("OUT").c_str(), critical);
  ASSERT_FALSE(created.carry);
  std::uint16_t handle = created.ax;
  EXPECT_EQ(dos.Write(handle, "abcdef", 6, critical).ax, 6);
  // Reading back through the same handle sees what was written.
  ASSERT_FALSE(dos.Seek(handle, 0, 2, critical).carry);
  char buffer[8];
  DosResult r = dos.Read(handle, buffer, 8, critical);
  EXPECT_EQ(std::string(buffer, r.ax), "cdef");
  // A write after a read goes where the caller believes the position is.
  ASSERT_FALSE(dos.Seek(handle, 0, 1, critical).carry);
  dos.Read(handle, buffer, 1, critical);
  EXPECT_EQ(dos.Write(handle, "XY", 2, critical).ax, 2);
  EXPECT_FALSE(dos.Close(handle, critical).carry);
  EXPECT_EQ(dir.Read("OUT"), "abXYef");

  // A file left open is written out when the DOS layer goes, as at a program's end.
  {
    PosixDos other;
    DosResult left = other.Create(dir.Path("LEFT").c_str(), critical);
    other.Write(left.ax, "kept", 4, critical);
  }
  EXPECT_EQ(dir.Read("LEFT"), "kept");

  // A handle opened for reading takes no writes.
  std::uint16_t reading = OpenOk(dir.Path("OUT"));
  r = dos.Write(reading, "z", 1, critical);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
}

TEST_F(PosixDosTest, FullDeviceShowsAsShortWriteAtTheLatestOnClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  struct Case {
    std::uint16_t size;
  } cases[] = {{3}, {40000}};
  for (const Case& c : cases) {
    std::int16_t critical = -1;
    DosResult created = dos.Create("/dev/full", critical);
    ASSERT_FALSE(created.carry) << dos.LastErrorText();
    std::string bytes(c.size, 'x');
    DosResult written = dos.Write(created.ax, bytes.data(), c.size, critical);
    ASSERT_FALSE(written.carry) << c.size;
    DosResult closed = dos.Close(created.ax, critical);
    EXPECT_EQ(critical, -1);
    // Either the write came back short or the close says the bytes were lost.
    bool shortWrite = written.ax < c.size;
    bool lostAtClose = closed.carry && closed.ax == 29;
    EXPECT_TRUE(shortWrite != lostAtClose)
        << c.size << ": wrote " << written.ax << ", close " << closed.carry << "/" << closed.ax;
  }
}

}  // namespace
}  // namespace dravolin

// Tests of the DOS file services on POSIX files: what only a POSIX system
// has or does (permissions, links, /dev/full).
#include "platform/posix_dos.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

class PosixDosTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()) << "no temporary directory"; }

  TemporaryDirectory dir;
  PosixDos dos;
};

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

// A library the user made read-only keeps its bytes: the rename would only
// ask the directory, as the old way of writing in place did not.
TEST_F(PosixDosTest, AReadOnlyFileIsNotReplaced) {
  dir.Write("LIBRARY.DBF", "old");
  dir.Write("NEW.tmp", "new");
  std::filesystem::permissions(dir.Path("LIBRARY.DBF"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read);
  std::int16_t critical = -1;
  DosResult refused =
      dos.Rename(dir.Path("NEW.tmp").c_str(), dir.Path("LIBRARY.DBF").c_str(), critical);
  EXPECT_TRUE(refused.carry);
  EXPECT_EQ(refused.ax, 5) << "access denied";
  EXPECT_EQ(critical, -1);
  EXPECT_EQ(dir.Read("LIBRARY.DBF"), "old");
  EXPECT_EQ(dir.Read("NEW.tmp"), "new");
}

// The calls a tool replaces a file with: a new file that must not exist yet,
// its bytes put on the disk, the rename over the old file, the removal.
TEST_F(PosixDosTest, ReplacingAFileThroughANewOne) {
  dir.Write("OLD.DBF", "old");
  dir.Write("OLD.DBF.tmp", "someone's");
  std::int16_t critical = -1;
  DosResult taken = dos.CreateNew(dir.Path("OLD.DBF.tmp").c_str(), critical);
  EXPECT_TRUE(taken.carry);
  EXPECT_EQ(taken.ax, 80);
  EXPECT_EQ(dir.Read("OLD.DBF.tmp"), "someone's");

  DosResult created = dos.CreateNew(dir.Path("NEW.tmp").c_str(), critical);
  ASSERT_FALSE(created.carry) << dos.LastErrorText();
  char byte = 0;
  EXPECT_TRUE(dos.Read(created.ax, &byte, 1, critical).carry) << "open for writing only";
  EXPECT_EQ(dos.Write(created.ax, "new", 3, critical).ax, 3);
  EXPECT_FALSE(dos.Commit(created.ax, critical).carry) << dos.LastErrorText();
  EXPECT_EQ(dir.Read("NEW.tmp"), "new") << "committed bytes are in the file";
  EXPECT_FALSE(dos.Close(created.ax, critical).carry);
  std::filesystem::permissions(dir.Path("OLD.DBF"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read);
  EXPECT_FALSE(dos.Rename(dir.Path("NEW.tmp").c_str(), dir.Path("OLD.DBF").c_str(), critical).carry);
  EXPECT_EQ(dir.Read("OLD.DBF"), "new");
  EXPECT_EQ(std::filesystem::status(dir.Path("OLD.DBF")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read)
      << "the old file's permissions";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("NEW.tmp")));

  DosResult missing = dos.Rename(dir.Path("NEW.tmp").c_str(), dir.Path("OLD.DBF").c_str(), critical);
  EXPECT_TRUE(missing.carry);
  EXPECT_EQ(missing.ax, 2);
  EXPECT_FALSE(dos.Delete(dir.Path("OLD.DBF.tmp").c_str(), critical).carry);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("OLD.DBF.tmp")));
  EXPECT_EQ(dos.Delete(dir.Path("OLD.DBF.tmp").c_str(), critical).ax, 2);
  EXPECT_EQ(critical, -1);

  EXPECT_FALSE(dos.IsDevice(dir.Path("OLD.DBF").c_str()));
  EXPECT_FALSE(dos.IsDevice(dir.Path("MISSING.DBF").c_str()));
  EXPECT_TRUE(dos.IsDevice("/dev/null"));
  EXPECT_TRUE(dos.IsDevice("/dev/stdout")) << "whatever standard output is";
  // A file in /dev/shm is a file like any other, replaced as any other.
  const std::string shared = "/dev/shm/dravolin-test-" + std::to_string(getpid()) + ".dbf";
  if (std::FILE* file = std::fopen(shared.c_str(), "w"); file != nullptr) {
    std::fclose(file);
    EXPECT_FALSE(dos.IsDevice(shared.c_str()));
    std::remove(shared.c_str());
  }
}

}  // namespace
}  // namespace dravolin

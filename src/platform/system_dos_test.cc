// Tests of the DOS file services of the system the build is for, on real
// files in a temporary directory: what DOS users rely on everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/system.h"
#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

class SystemDosTest : public ::testing::Test {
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
  std::unique_ptr<Dos> system = MakeSystemDos();
  Dos& dos = *system;
};

TEST_F(SystemDosTest, FailedOpensGiveDosCodes) {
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

TEST_F(SystemDosTest, NamesAsDosUnderstandsThem) {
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

TEST_F(SystemDosTest, HandlesAreNumberedFromFiveAndReused) {
  dir.Write("A", "a");
  std::uint16_t first = OpenOk(dir.Path("A"));
  std::uint16_t second = OpenOk(dir.Path("A"));
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  std::int16_t critical = -1;
  dos.Close(first, critical);
  EXPECT_EQ(OpenOk(dir.Path("A")), 5);
}

TEST_F(SystemDosTest, TransfersMoveExactlyTheBytesTheyReport) {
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

TEST_F(SystemDosTest, WrittenBytesReachTheFile) {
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
    std::unique_ptr<Dos> other = MakeSystemDos();
    DosResult left = other->Create(dir.Path("LEFT").c_str(), critical);
    other->Write(left.ax, "kept", 4, critical);
  }
  EXPECT_EQ(dir.Read("LEFT"), "kept");

  // A handle opened for reading takes no writes.
  std::uint16_t reading = OpenOk(dir.Path("OUT"));
  r = dos.Write(reading, "z", 1, critical);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 5);
}

// The read-ahead view is what the record loop hands to its workers: it must
// hold exactly the bytes the following reads give, and nothing once those
// are no longer next.
TEST_F(SystemDosTest, ReadAheadIsWhatTheNextReadsGive) {
  // Larger than a buffer, so the view runs out and is filled again.
  std::string content;
  for (int i = 0; i < 300000; ++i) content += static_cast<char>('a' + i % 23);
  dir.Write("LIB", content);
  std::uint16_t handle = OpenOk(dir.Path("LIB"));
  std::int16_t critical = -1;
  std::string buffer(1057, '\0');
  std::size_t position = 0;
  std::size_t views = 0;
  while (position < content.size()) {
    // A header's worth, then the view is taken in records of 512 bytes.
    DosResult r = dos.Read(handle, buffer.data(), 1057, critical);
    ASSERT_FALSE(r.carry);
    position += r.ax;
    const std::string ahead(dos.ReadAhead(handle));
    ASSERT_EQ(ahead, content.substr(position, ahead.size())) << "at " << position;
    if (!ahead.empty()) ++views;
    std::string taken;
    while (taken.size() < ahead.size()) {
      std::uint16_t n =
          static_cast<std::uint16_t>(std::min<std::size_t>(512, ahead.size() - taken.size()));
      r = dos.Read(handle, buffer.data(), n, critical);
      ASSERT_FALSE(r.carry);
      ASSERT_EQ(r.ax, n);
      taken.append(buffer.data(), r.ax);
    }
    EXPECT_EQ(taken, ahead) << "at " << position;
    position += taken.size();
  }
  EXPECT_GE(views, 2u) << "the bytes were read ahead in blocks";
  EXPECT_TRUE(dos.ReadAhead(handle).empty()) << "at the end";

  // A seek, a write and a close each leave nothing ahead that is next.
  ASSERT_FALSE(dos.Seek(handle, 0, 0, critical).carry);
  EXPECT_TRUE(dos.ReadAhead(handle).empty()) << "after a seek";
  EXPECT_FALSE(dos.Close(handle, critical).carry);
  EXPECT_TRUE(dos.ReadAhead(handle).empty()) << "after the close";
  EXPECT_TRUE(dos.ReadAhead(77).empty()) << "a handle never opened";

  DosResult both = dos.Open(dir.Path("LIB").c_str(), 2, critical);
  ASSERT_FALSE(both.carry);
  ASSERT_EQ(dos.Read(both.ax, buffer.data(), 10, critical).ax, 10);
  ASSERT_FALSE(dos.ReadAhead(both.ax).empty());
  ASSERT_EQ(dos.Write(both.ax, "XY", 2, critical).ax, 2);
  EXPECT_TRUE(dos.ReadAhead(both.ax).empty()) << "after a write";
  ASSERT_EQ(dos.Read(both.ax, buffer.data(), 1, critical).ax, 1);
  EXPECT_EQ(buffer[0], content[12]);
  const std::string_view after = dos.ReadAhead(both.ax);
  EXPECT_EQ(after, std::string_view(content).substr(13, after.size())) << "read on after the write";
  EXPECT_FALSE(dos.Close(both.ax, critical).carry);
}

}  // namespace
}  // namespace dravolin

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

}  // namespace
}  // namespace dravolin

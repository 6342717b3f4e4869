// Tests of replacing a file on a POSIX system where only the system shows
// what is left behind: a signal that ends the program halfway.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/posix_dos.h"
#include "support/file_replacement.h"
#include "testing/forwarding_dos.h"
#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

// The user's signal arrives while the new file is being put on the disk.
class SignalAtCommit final : public ForwardingDos {
 public:
  SignalAtCommit(Dos& dos, int signalNumber) : ForwardingDos(dos), signal_(signalNumber) {}
  DosResult Commit(std::uint16_t handle, std::int16_t& critical) override {
    raise(signal_);
    return ForwardingDos::Commit(handle, critical);
  }

 private:
  int signal_;
};

TEST(FileReplacementDeathTest, AnEndSignalHalfwayRemovesTheNewFileAndEnds) {
  // A forked child, so that it works in this test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  dir.Write("LIBRARY.DBF", "old");
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          // As a program started from a shell has it.
          signal(signalNumber, SIG_DFL);
          PosixDos posix;
          SignalAtCommit dos(posix, signalNumber);
          ReplaceFile(dos, dir.Path("LIBRARY.DBF"), "new");
          std::exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "")
        << "signal " << signalNumber;
    EXPECT_EQ(dir.Read("LIBRARY.DBF"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("LIBRARY.DBF.tmp")))
        << "signal " << signalNumber << " left the new file behind";
  }

  // After the replacement the signals end the program as before, and a file
  // of the new file's old name is nobody's business.
  EXPECT_EXIT(
      {
        signal(SIGINT, SIG_DFL);
        PosixDos dos;
        if (!ReplaceFile(dos, dir.Path("LIBRARY.DBF"), "new").Done()) std::exit(3);
        dir.Write("LIBRARY.DBF.tmp", "someone's");
        raise(SIGINT);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(dir.Read("LIBRARY.DBF"), "new");
  EXPECT_EQ(dir.Read("LIBRARY.DBF.tmp"), "someone's");
}

}  // namespace
}  // namespace dravolin

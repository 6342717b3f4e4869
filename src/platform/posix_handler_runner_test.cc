// Handler programs as real child processes in a temporary directory.
#include "platform/posix_handler_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dravolin {
namespace {

class PosixHandlerRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dravolin-handler-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  void WriteFile(const std::string& name, const std::string& content, mode_t mode) {
    std::filesystem::path file = directory_ / name;
    {
      std::ofstream out(file, std::ios::binary);
      out << content;
    }
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // The directory as a DOS name: a drive and backslashes.
  std::string DosDirectory() const {
    std::string name = "C:" + directory_.string();
    for (char& ch : name) {
      if (ch == '/') ch = '\\';
    }
    return name;
  }

  // A handler that writes down its arguments and whether it had any input.
  static constexpr const char* kRecorder =
      "#!/bin/sh\n"
      "if read -r line; then input=some; else input=none; fi\n"
      "printf '%s|%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" \"$input\" > \"$(dirname \"$0\")/got\"\n"
      "exit 7\n";

  std::filesystem::path directory_;
  PosixHandlerRunner runner_;
};

TEST_F(PosixHandlerRunnerTest, RunsTheHandlerWithCodeAndText) {
  WriteFile("tremmate.ovl", kRecorder, 0755);
  // ".OVL" is added and the name found ignoring case; the text reaches the
  // handler as one argument, untouched by any shell; its exit status is ignored.
  std::uint16_t status =
      runner_.RunHandler(DosDirectory() + "\\TremMate", 2, "Unobtainium $HOME; * `x`");
  EXPECT_EQ(status, kHandlerRan);
  EXPECT_EQ(Read("got"), "2|2|Unobtainium $HOME; * `x`|none\n");
}

TEST_F(PosixHandlerRunnerTest, PathWithADotKeepsItsName) {
  WriteFile("handler.sh", kRecorder, 0755);
  WriteFile("handler.sh.OVL", "#!/bin/sh\nexit 0\n", 0755);
  EXPECT_EQ(runner_.RunHandler(DosDirectory() + "\\handler.sh", 652, ""), kHandlerRan);
  EXPECT_EQ(Read("got"), "2|652||none\n");
}

TEST_F(PosixHandlerRunnerTest, LoadStatusOfHandlersThatCannotRun) {
  WriteFile("plain.ovl", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", 0644);
  WriteFile("junk.ovl", "this is no program\n", 0755);
  std::filesystem::create_directory(directory_ / "folder.ovl");
  struct Case {
    std::string name;
    std::uint16_t status;
  } cases[] = {
      {"missing", kHandlerNotFound}, {"nodir\\missing", kHandlerNotFound},
      {"plain", kHandlerBadFormat},  // no execute bit
      {"junk", kHandlerBadFormat},   // not a valid executable
      {"folder", kHandlerBadFormat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner_.RunHandler(DosDirectory() + "\\" + c.name, 2, "x"), c.status) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(directory_ / "ran"));
}

}  // namespace
}  // namespace dravolin

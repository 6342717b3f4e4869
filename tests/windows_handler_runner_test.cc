// The handler runner with a real handler program: what it receives, and the
// load status of files that are no handler.
#include "platform/windows_handler_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

class HandlerDirectory : public TemporaryDirectory {
 public:
  HandlerDirectory() {
    std::filesystem::copy_file(DRAVOLIN_TEST_HANDLER, Path("TREMMATE.OVL"));
    WriteFile(Path("TEXT.OVL"), "not a program\r\n");
    std::filesystem::create_directory(Path("FOLDER.OVL"));
  }
  // The handler's path as the reports build it: backslashes, no extension.
  std::string DosPath(const std::string& name) const {
    std::string dosPath = path() + "\\" + name;
    for (char& ch : dosPath) {
      if (ch == '/') ch = '\\';
    }
    return dosPath;
  }
};

TEST(WindowsHandlerRunner, TheHandlerGetsCodeAndTextExactly) {
  // "\x81" is u with umlaut in the OEM code pages of DOS.
  const std::string texts[] = {"Si", "CdTe    ", "a \"b\" c", "\"", "x\\\"y\\", "", "$HOME; *",
                               "M\x81ller"};
  HandlerDirectory directory;
  WindowsHandlerRunner runner;
  for (const std::string& text : texts) {
    std::filesystem::remove(directory.Path("got"));
    EXPECT_EQ(runner.RunHandler(directory.DosPath("TremMate"), 2, text), kHandlerRan) << text;
    EXPECT_EQ(ReadFile(directory.Path("got")), "2\n2\n" + text + "\n") << "[" << text << "]";
  }
  // A path with a dot keeps its name; blanks around it are no part of it.
  std::filesystem::remove(directory.Path("got"));
  EXPECT_EQ(runner.RunHandler(" " + directory.DosPath("TREMMATE.OVL") + " ", 652, "x"), kHandlerRan);
  EXPECT_EQ(ReadFile(directory.Path("got")), "2\n652\nx\n");
}

TEST(WindowsHandlerRunner, LoadStatusOfHandlersThatCannotRun) {
  HandlerDirectory directory;
  WindowsHandlerRunner runner;
  struct Case {
    std::string name;
    std::uint16_t status;
  } cases[] = {
      {"Missing", kHandlerNotFound},
      {"NODIR\\TremMate", kHandlerNotFound},
      {"Text", kHandlerBadFormat},
      {"Folder", kHandlerBadFormat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runner.RunHandler(directory.DosPath(c.name), 2, "Si"), c.status) << c.name;
  }
}

}  // namespace
}  // namespace dravolin::testing

// Tests of the path file, path joining and the option-line readers.
#include "support/path_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

struct PathFileTest : ::testing::Test {
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  PathFile paths{files};

  FileRecord OpenLines(const std::string& bytes) {
    dos.files["OPT.CON"] = bytes;
    FileRecord f;
    bool failed = true;
    files.OpenFile(f, "OPT.CON", failed);
    EXPECT_FALSE(failed);
    return f;
  }
};

TEST(JoinPathTest, Cases) {
  struct Case {
    std::string_view directory, name, result;
  } cases[] = {
      {"", "Y", "\\Y"},        {"C:\\X", "Y", "C:\\X\\Y"}, {"C:\\X\\", "Y", "C:\\X\\Y"},
      {"C:\\X", "\\Y", "\\Y"}, {"C:\\X", "D:Y", "D:Y"},    {"C:\\X", "", "C:\\X\\"},
      {"\\", "Y", "\\Y"},
  };
  for (const Case& c : cases) {
    Text<20> result("junk");
    JoinPath(c.directory, c.name, result);
    EXPECT_EQ(result.view(), c.result) << "'" << c.directory << "' + '" << c.name << "'";
  }

  // The result is cut to its array, and may be one of the inputs.
  Text<6> small("C:\\LONG");
  JoinPath(small, "NAME", small);
  EXPECT_EQ(small.view(), "C:\\LON");
  Text<20> same("NAME");
  JoinPath("C:\\X", same, same);
  EXPECT_EQ(same.view(), "C:\\X\\NAME");
}

TEST_F(PathFileTest, MakeFileName) {
  FileName name("IGNORED");
  paths.MakeFileName(1, name);
  EXPECT_EQ(name.view(), "\\PATH.0IA");
  name = FileName("TREM");
  paths.MakeFileName(0, name);
  EXPECT_EQ(name.view(), "\\TREM.0IA");
  paths.baseDirectory = Text<66>("C:\\TOOLS");
  paths.nameLetter = Text<1>("B");
  paths.MakeFileName(4, name);
  EXPECT_EQ(name.view(), "C:\\TOOLS\\OPTION.0IB");
}

TEST_F(PathFileTest, ReadPathEntry) {
  std::string entries = std::string("C:\\ONE") + std::string(60, '\0') +  // entry 1
                        std::string(66, 'D') +                            // entry 2, no 0
                        std::string("C:\\HANDLERS") + std::string(55, '\0');
  struct Case {
    std::uint16_t n;
    std::string directory;
  } cases[] = {
      {1, "C:\\ONE"},
      {2, std::string(66, 'D')},
      {3, "C:\\HANDLERS"},
      // Beyond the end: empty, and no error.
      {4, ""},
      {0, ""},
  };
  dos.files["\\PATH.0IA"] = entries;
  for (const Case& c : cases) {
    Text<66> directory("before");
    std::uint16_t lastErrorNumber = 7;
    paths.ReadPathEntry(c.n, directory, lastErrorNumber);
    EXPECT_EQ(directory.view(), c.directory) << "entry " << c.n;
    EXPECT_EQ(lastErrorNumber, 7) << "entry " << c.n;
  }
  EXPECT_EQ(dos.OpenHandleCount(), 0u);

  // A failing close is a failure of the path file; the entry was read.
  dos.errorOnCall[MemoryDos::Call::kClose] = 6;
  Text<66> directory;
  std::uint16_t lastErrorNumber = 0;
  paths.ReadPathEntry(3, directory, lastErrorNumber);
  EXPECT_EQ(lastErrorNumber, 650);
  EXPECT_EQ(directory.view(), "C:\\HANDLERS");

  // No path file: the directory keeps what it held.
  dos.files.clear();
  directory = Text<66>("before");
  lastErrorNumber = 0;
  paths.ReadPathEntry(3, directory, lastErrorNumber);
  EXPECT_EQ(lastErrorNumber, 650);
  EXPECT_EQ(directory.view(), "before");
}

TEST_F(PathFileTest, ReadYesNo) {
  struct Case {
    std::string line;
    bool strip;
    bool answer;
  } cases[] = {
      {"  y  * note", true, true},
      {"Y", false, true},
      {"Yes", false, true},
      {"no", true, false},
      {"", true, false},
      {"  ", false, false},
      // Without stripping the comment is part of the line.
      {"  * y", false, false},
      {"  x y", true, false},
  };
  for (const Case& c : cases) {
    FileRecord f = OpenLines(c.line + "\r\n");
    files.StripComments = c.strip;
    bool answer = !c.answer;
    ReadYesNo(files, f, answer);
    EXPECT_EQ(answer, c.answer) << "'" << c.line << "' strip " << c.strip;
    // At the end of the file the answer is FALSE.
    answer = true;
    ReadYesNo(files, f, answer);
    EXPECT_FALSE(answer) << "after '" << c.line << "'";
  }
}

TEST_F(PathFileTest, ReadCommentFreeLine) {
  // The comment goes whatever StripComments says; the rest is cut to the array.
  FileRecord f = OpenLines("LAYOUT.LAY   * the layout\r\n" + std::string(120, 'x') + "\r\n");
  files.StripComments = false;
  Text<78> name;
  ReadCommentFreeLine(files, f, name);
  EXPECT_EQ(name.view(), "LAYOUT.LAY");
  Text<200> wide;
  ReadCommentFreeLine(files, f, wide);
  EXPECT_EQ(wide.view(), std::string(110, 'x'));
  EXPECT_EQ(f.error, 0);
}

}  // namespace
}  // namespace dravolin

// Tests of the file records: DOS text lines, blocks, positions and faults.
#include "support/file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"
#include "support/text.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"
#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

// What a record shows after an operation, as one compact string.
std::string Outcome(const FileRecord& f) {
  return std::to_string(f.error) + (f.atEnd ? " end" : "");
}

struct FileAccessTest : ::testing::Test {
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};

  FileRecord Open(const std::string& name) {
    FileRecord f;
    bool failed = true;
    files.OpenFile(f, name, failed);
    EXPECT_FALSE(failed) << name;
    return f;
  }
  FileRecord Create(const std::string& name) {
    FileRecord f;
    bool failed = true;
    files.CreateFile(f, name, failed);
    EXPECT_FALSE(failed) << name;
    return f;
  }
};

// ReadLine on the same bytes through the in-memory DOS and through real
// files, whose reads go through a read-ahead buffer.
class ReadLineTest : public ::testing::TestWithParam<bool> {};

TEST_P(ReadLineTest, EdgeCases) {
  struct Case {
    std::string bytes;
    std::size_t capacity;
    // One entry per ReadLine: the text read, the error and the end flag.
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {"'' 29 end"}},
      {"abc", 10, {"'abc' 29 end", "'' 29 end"}},
      {"a\r\nb\r\n", 10, {"'a' 0", "'b' 0", "'' 29 end"}},
      // The byte after a CR is the line end, whatever it is.
      {"a\rb\r\n", 10, {"'a' 0", "'' 0", "'' 29 end"}},
      // A bare LF ends a line too, as files written on Unix end them.
      {"a\nb\r\n", 10, {"'a' 0", "'b' 0", "'' 29 end"}},
      {"a\n\nb\n", 10, {"'a' 0", "'' 0", "'b' 0", "'' 29 end"}},
      {"a\r\n\nb", 10, {"'a' 0", "'' 0", "'b' 29 end"}},
      {"a\rxb\n", 10, {"'a' 0", "'b' 0"}},
      {"abcdefg\nxy\n", 4, {"'abcd' 0", "'xy' 0"}},
      {"a\r", 10, {"'a' 29 end"}},
      // The rest of a long line is consumed; a full array holds no 0.
      {"abcdefg\r\nxy\r\n", 4, {"'abcd' 0", "'xy' 0"}},
      {"abcd\r\n", 4, {"'abcd' 0", "'' 29 end"}},
      // Ctrl-Z marks the end but leaves the error at 0; reading goes on after it.
      {"a\r\n\x1a", 10, {"'a' 0", "'' 0 end"}},
      {"ab\x1a"
       "cd\r\n",
       10,
       {"'ab' 0 end", "'cd' 0 end", "'' 29 end"}},
  };
  TemporaryDirectory dir;
  for (const Case& c : cases) {
    MemoryDos memory;
    std::unique_ptr<Dos> system;
    Dos* dos = &memory;
    std::string name = "LINES.CON";
    if (GetParam()) {
      ASSERT_FALSE(dir.path().empty());
      dir.Write("LINES.CON", c.bytes);
      system = MakeSystemDos();
      dos = system.get();
      name = dir.Path("LINES.CON");
    } else {
      memory.files[name] = c.bytes;
    }
    FakeBreakKey breakKey;
    DosCalls calls(*dos, breakKey);
    FileAccess files(calls);
    FileRecord f;
    bool failed = true;
    files.OpenFile(f, name, failed);
    ASSERT_FALSE(failed);
    std::vector<char> text(c.capacity, '#');
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      files.ReadLine(f, text);
      EXPECT_EQ("'" + std::string(TextView(text)) + "' " + Outcome(f), c.lines[i])
          << "line " << i + 1 << " of '" << c.bytes << "'";
    }
    files.CloseFile(f, failed);
  }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndRealFiles, ReadLineTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RealFiles" : "Memory"; });

TEST_F(FileAccessTest, OpenCreateAndCloseOutcomes) {
  struct Case {
    std::string what;
    std::string name;
    MemoryDos::Call faultCall;
    std::int16_t critical;  // -1: no device fault
    std::string outcome;
  } cases[] = {
      {"open", "MISSING", MemoryDos::Call::kOpen, -1, "2 end"},
      {"open", "IN", MemoryDos::Call::kOpen, 2, "32 end"},
      {"create", "OUT", MemoryDos::Call::kCreate, 0, "30 end"},
      {"create", "OUT", MemoryDos::Call::kCreate, 2, "32 end"},
  };
  for (const Case& c : cases) {
    MemoryDos fresh;
    dos = fresh;
    dos.files["IN"] = "x";
    if (c.critical >= 0) dos.criticalOnCall[c.faultCall] = c.critical;
    FileRecord f;
    bool failed = false;
    if (c.what == "open") {
      files.OpenFile(f, c.name, failed);
    } else {
      files.CreateFile(f, c.name, failed);
    }
    EXPECT_TRUE(failed) << c.what << " " << c.name << " " << c.critical;
    EXPECT_EQ(Outcome(f), c.outcome) << c.what << " " << c.name << " " << c.critical;
  }
  EXPECT_EQ(dos.files.count("OUT"), 0u);
}

TEST_F(FileAccessTest, CloseReplacesTheError) {
  dos.files["IN"] = "abc";
  FileRecord f = Open("IN");
  char block[10];
  files.ReadBlock(f, block);
  ASSERT_EQ(Outcome(f), "29 end");
  bool failed = true;
  files.CloseFile(f, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Outcome(f), "0");

  // A close that fails leaves its own code, forgetting the one before.
  f = Open("IN");
  files.ReadBlock(f, block);
  dos.errorOnCall[MemoryDos::Call::kClose] = 6;
  files.CloseFile(f, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Outcome(f), "6 end");
}

TEST_F(FileAccessTest, FullDiskStopsEveryLaterWrite) {
  FileRecord f = Create("OUT");
  dos.diskSpace = 7;
  files.WriteLine(f, "abc");
  EXPECT_EQ(Outcome(f), "0");
  files.WriteLine(f, "defg");
  EXPECT_EQ(Outcome(f), "29 end");
  std::size_t calls = dos.log.size();
  files.WriteLine(f, "h");
  files.WriteLine(f, "");
  EXPECT_EQ(dos.log.size(), calls) << "a write after the disk filled";
  // The line's CR LF never followed the part that did not fit.
  EXPECT_EQ(dos.files["OUT"], "abc\r\nde");
}

TEST(RealFileAccessTest, FullDeviceShowsInTheRecordByCloseAtTheLatest) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  std::unique_ptr<Dos> dos = MakeSystemDos();
  FakeBreakKey breakKey;
  DosCalls calls(*dos, breakKey);
  FileAccess files(calls);
  FileRecord f;
  bool failed = true;
  files.CreateFile(f, "/dev/full", failed);
  ASSERT_FALSE(failed);
  for (int i = 0; i < 3; ++i) files.WriteLine(f, "a row of the table");
  std::uint16_t beforeClose = f.error;
  files.CloseFile(f, failed);
  EXPECT_TRUE(beforeClose == ShortTransfer || (failed && f.error == ShortTransfer))
      << "before close " << beforeClose << ", close " << Outcome(f);
}

TEST_F(FileAccessTest, NothingMovesAfterAFailedTransfer) {
  struct Case {
    std::string fault;
  } cases[] = {{"short read"}, {"read fault"}};
  for (const Case& c : cases) {
    MemoryDos fresh;
    dos = fresh;
    dos.files["IN"] = "line one\r\nline two\r\n";
    FileRecord f = Open("IN");
    char block[4];
    if (c.fault == "short read") {
      dos.readLimit = 2;
      files.ReadBlock(f, block);
      EXPECT_EQ(Outcome(f), "29 end") << c.fault;
      dos.readLimit.reset();
    } else {
      dos.criticalOnNextCall = 11;
      files.ReadBlock(f, block);
      EXPECT_EQ(Outcome(f), "41 end") << c.fault;
    }
    std::size_t calls = dos.log.size();
    Text<20> line("unchanged");
    files.ReadBlock(f, block);
    files.ReadLine(f, line);
    files.SkipBytes(f, 5);
    files.SkipLines(f, 1);
    files.WriteLine(f, "x");
    EXPECT_EQ(dos.log.size(), calls) << c.fault;
    EXPECT_EQ(line.view(), "") << c.fault;
  }
}

TEST_F(FileAccessTest, WriteLineWritesTheTextAndCrLf) {
  FileRecord f = Create("OUT");
  files.WriteLine(f, "");
  files.WriteLine(f, "ab");
  // A full array has no 0: all of it is the text.
  Text<3> full("xyz");
  files.WriteLine(f, full);
  EXPECT_EQ(dos.files["OUT"], "\r\nab\r\nxyz\r\n");
  EXPECT_EQ(Outcome(f), "0");
  // A line is one DOS write with its CR LF; one longer than a DOS write
  // takes as many as it needs.
  dos.log.clear();
  files.WriteLine(f, "cd");
  EXPECT_EQ(dos.log, (std::vector<std::string>{"write 5 4"}));
  const std::string longLine(70000, 'r');
  dos.log.clear();
  files.WriteLine(f, longLine);
  EXPECT_EQ(dos.files["OUT"], "\r\nab\r\nxyz\r\ncd\r\n" + longLine + "\r\n");
  EXPECT_EQ(dos.log, (std::vector<std::string>{"write 5 65535", "write 5 4467"}));
  EXPECT_EQ(Outcome(f), "0");
}

TEST_F(FileAccessTest, SeekRecordPositions) {
  struct Case {
    std::uint16_t record, size, offset;
    std::string logged;
  } cases[] = {
      {3, 66, 0, "seek 5 0 132"},
      {1001, 66, 0, "seek 5 1 464"},
      // Record 0 wraps to 65535.
      {0, 66, 0, "seek 5 65 65470"},
      // The offset carries into the high word.
      {2, 65535, 1, "seek 5 1 0"},
      {1, 512, 4, "seek 5 0 4"},
  };
  dos.files["IN"] = "abc";
  FileRecord f = Open("IN");
  for (const Case& c : cases) {
    f.error = 29;
    files.SeekRecord(f, c.record, c.size, c.offset);
    EXPECT_EQ(dos.log.back(), c.logged) << c.record << " " << c.size << " " << c.offset;
    EXPECT_EQ(f.error, 0) << "the seek replaces the error";
  }
  // The end flag stays as it was.
  f.atEnd = true;
  files.SeekRecord(f, 1, 1, 1);
  EXPECT_TRUE(f.atEnd);
  char b = 0;
  files.ReadBlock(f, std::span(&b, 1));
  EXPECT_EQ(b, 'b');
}

TEST_F(FileAccessTest, SkipBytesInChunks) {
  dos.files["IN"] = std::string(5000, 'x') + "yz";
  FileRecord f = Open("IN");
  files.SkipBytes(f, 5000);
  EXPECT_EQ(dos.log.size(), 4u);
  EXPECT_EQ(dos.log[1], "read 5 2048");
  EXPECT_EQ(dos.log[3], "read 5 904");
  char b = 0;
  files.ReadBlock(f, std::span(&b, 1));
  EXPECT_EQ(b, 'y');

  // A short chunk ends the skip.
  FileRecord g = Open("IN");
  files.SkipBytes(g, 65535);
  EXPECT_EQ(Outcome(g), "29 end");
  EXPECT_EQ(dos.log.back(), "read 6 2048");
}

TEST_F(FileAccessTest, ReadFixedText) {
  dos.files["IN"] = "abcdefg";
  FileRecord f = Open("IN");
  Text<4> text;
  files.ReadFixedText(f, text);
  EXPECT_EQ(std::string(text.chars.data(), 4), "abcd");
  files.ReadFixedText(f, text);
  EXPECT_EQ(Outcome(f), "29 end");
  EXPECT_EQ(text.view(), "");
  text = Text<4>("zz");
  files.ReadFixedText(f, text);
  EXPECT_EQ(text.view(), "") << "an earlier error empties the text too";
}

TEST_F(FileAccessTest, NumbersOnLines) {
  struct Case {
    std::string line;
    std::uint16_t cardinal;
    double real;
  } cases[] = {
      {"  7", 7, 7.0},
      {"", 0, 0.0},
      {"abc", 0, 0.0},
      // The value before the digit that would pass 65535.
      {"70000", 7000, 70000.0},
      {"12 * twelve", 12, 12.0},
      {"2.5", 2, 2.5},
  };
  for (bool strip : {false, true}) {
    for (const Case& c : cases) {
      dos.files["IN"] = c.line + "\r\n" + c.line + "\r\n";
      FileRecord f = Open("IN");
      files.StripComments = strip;
      std::uint16_t n = 99;
      double x = 99.0;
      files.ReadCardinalLine(f, n);
      files.ReadRealLine(f, x);
      EXPECT_EQ(n, c.cardinal) << "'" << c.line << "' strip " << strip;
      if (strip || c.line.find('*') == std::string::npos) {
        EXPECT_EQ(x, c.real) << "'" << c.line << "' strip " << strip;
      }
      bool failed = false;
      files.CloseFile(f, failed);
    }
  }
}

TEST_F(FileAccessTest, SkipLinesAndFileExists) {
  dos.files["IN"] = "one\r\ntwo\r\nthree\r\n";
  FileRecord f = Open("IN");
  files.SkipLines(f, 2);
  Text<10> line;
  files.ReadLine(f, line);
  EXPECT_EQ(line.view(), "three");

  EXPECT_TRUE(files.FileExists("IN"));
  EXPECT_FALSE(files.FileExists("MISSING"));
  // The close's result does not count.
  dos.errorOnCall[MemoryDos::Call::kClose] = 6;
  EXPECT_TRUE(files.FileExists("IN"));
}

}  // namespace
}  // namespace dravolin

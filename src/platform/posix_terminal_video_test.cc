// Tests of the terminal mirror: the sequences it sends to a pseudo-terminal,
// and that a pipe or no terminal at all gets nothing and costs nothing.
#include "platform/posix_terminal_video.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace dravolin {
namespace {

// A pseudo-terminal pair in raw mode; the video draws on the subsidiary
// side and the test reads what arrived on the main side.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    main_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (main_ < 0 || ::grantpt(main_) != 0 || ::unlockpt(main_) != 0) return;
    const char* name = ::ptsname(main_);
    if (name == nullptr) return;
    subsidiary_ = ::open(name, O_RDWR | O_NOCTTY);
    termios settings{};
    if (subsidiary_ >= 0 && ::tcgetattr(subsidiary_, &settings) == 0) {
      ::cfmakeraw(&settings);
      ::tcsetattr(subsidiary_, TCSANOW, &settings);
    }
  }
  ~PseudoTerminal() {
    if (subsidiary_ >= 0) ::close(subsidiary_);
    if (main_ >= 0) ::close(main_);
  }
  bool ok() const { return main_ >= 0 && subsidiary_ >= 0; }
  int fd() const { return subsidiary_; }

  // Everything that arrived so far; the pseudo-terminal hands data on a
  // little later, so this waits a while for the first bytes and then until
  // nothing more comes.
  std::string Take() {
    std::string got;
    pollfd ready{main_, POLLIN, 0};
    while (::poll(&ready, 1, got.empty() ? 300 : 20) > 0 && (ready.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = ::read(main_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int main_ = -1;
  int subsidiary_ = -1;
};

// Just enough of a terminal to replay what the mirror sends: cursor
// positioning, erase display, SGR and cursor visibility, and printable text
// (UTF-8 sequences become '#' unless they are ASCII).
struct ReplayedTerminal {
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  int row = 0, column = 0;
  bool cursorShown = true;
  std::string unknown;  // sequences the replay did not understand

  void Play(const std::string& out) {
    for (std::size_t i = 0; i < out.size();) {
      const unsigned char ch = static_cast<unsigned char>(out[i]);
      if (ch == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
        Control(out.substr(i + 2, end - i - 2), out[end]);
        i = end + 1;
        continue;
      }
      std::size_t length = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : 3;
      Put(ch < 0x80 ? static_cast<char>(ch) : '#');
      i += length;
    }
  }
  void Control(const std::string& parameters, char final) {
    if (final == 'H') {
      const std::size_t semicolon = parameters.find(';');
      row = std::atoi(parameters.substr(0, semicolon).c_str()) - 1;
      column = std::atoi(parameters.substr(semicolon + 1).c_str()) - 1;
    } else if (final == 'J' && parameters == "2") {
      rows.assign(25, std::string(80, ' '));
    } else if (final == 'h' && parameters == "?25") {
      cursorShown = true;
    } else if (final == 'l' && parameters == "?25") {
      cursorShown = false;
    } else if (final != 'm') {
      unknown += parameters + final;
    }
  }
  void Put(char ch) {
    if (row >= 0 && row < 25 && column >= 0 && column < 80) rows[row][column] = ch;
    if (column < 79) ++column;  // the last column waits to wrap, as terminals do
  }
};

TEST(TerminalVideoTest, PipeAndMissingTerminalGetNothingAndNothingFails) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  for (int fd : {pipeEnds[1], -1}) {
    TerminalVideo video(fd);
    EXPECT_FALSE(video.Drawing());
    video.SetVideoMode(3);
    video.SetCursorShape(32, 32);
    video.SetCursorPosition(0, 2, 5);
    video.WriteCharAttr(0, 'x', 0x1E, 2);
    video.ScrollUp(1, 7, 0, 0, 24, 79);
    video.SetBlink(false);
    video.Restore();
    // The buffer is kept all the same.
    EXPECT_EQ(video.Screen().Row(2).substr(5, 2), "xx");
    EXPECT_FALSE(video.Screen().CursorVisible());
  }
  ::close(pipeEnds[1]);
  char byte;
  EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 0) << "something was written to the pipe";
  ::close(pipeEnds[0]);
}

TEST(TerminalVideoTest, SendsTheSequenceOfEachCall) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  TerminalVideo video(terminal.fd());
  ASSERT_TRUE(video.Drawing());

  video.SetVideoMode(3);
  EXPECT_EQ(terminal.Take(), "\x1b[0m\x1b[2J\x1b[?25h\x1b[1;1H");
  video.SetCursorShape(32, 32);
  EXPECT_EQ(terminal.Take(), "\x1b[?25l");
  video.SetCursorShape(11, 12);
  EXPECT_EQ(terminal.Take(), "\x1b[?25h");
  video.SetCursorPosition(0, 4, 9);
  EXPECT_EQ(terminal.Take(), "\x1b[5;10H");
  video.WriteCharAttr(0, 'A', 0x07, 2);
  EXPECT_EQ(terminal.Take(), "\x1b[5;10H\x1b[0;37;40mAA\x1b[5;10H");
  // The same attribute again needs no new SGR.
  video.WriteCharAttr(0, 'B', 0x07, 1);
  EXPECT_EQ(terminal.Take(), "\x1b[5;10HB\x1b[5;10H");
  // A mode set with bit 7 keeps the screen: only the cursor is sent.
  video.SetVideoMode(0x83);
  EXPECT_EQ(terminal.Take(), "\x1b[?25h\x1b[1;1H");
}

TEST(TerminalVideoTest, PcColoursBecomeTerminalColours) {
  struct Case {
    std::uint8_t attribute;
    bool blink;
    const char* sgr;
  } cases[] = {
      {0x07, true, "0;37;40"},   {0x1E, true, "0;93;44"},   {0x4C, true, "0;91;41"},
      {0x23, true, "0;36;42"},   {0x56, true, "0;33;45"},   {0x08, true, "0;90;40"},
      {0x9F, true, "0;97;44;5"}, {0x9F, false, "0;97;104"}, {0xE1, false, "0;34;103"},
      {0xF0, false, "0;30;107"},
  };
  for (const Case& c : cases) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalVideo video(terminal.fd());
    video.SetBlink(c.blink);
    video.WriteCharAttr(0, 'x', c.attribute, 1);
    EXPECT_EQ(terminal.Take(), std::string("\x1b[1;1H\x1b[") + c.sgr + "mx\x1b[1;1H")
        << "attribute " << int{c.attribute} << " blink " << c.blink;
  }
}

TEST(TerminalVideoTest, ScreenBytesBecomeTheirPcGlyphs) {
  struct Case {
    char ch;
    const char* utf8;
  } cases[] = {
      {'a', "a"},         {'\0', " "},        {'\x07', "\u2022"}, {'\x0A', "\u25D9"},
      {'\x1B', "\u2190"}, {'\x7F', "\u2302"}, {'\x84', "\u00E4"}, {'\x94', "\u00F6"},
      {'\xC9', "\u2554"}, {'\xE1', "\u00DF"}, {'\xFF', "\u00A0"},
  };
  for (const Case& c : cases) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalVideo video(terminal.fd());
    video.WriteCharAttr(0, c.ch, 7, 1);
    EXPECT_EQ(terminal.Take(), std::string("\x1b[1;1H\x1b[0;37;40m") + c.utf8 + "\x1b[1;1H")
        << "byte " << int{static_cast<unsigned char>(c.ch)};
  }
}

TEST(TerminalVideoTest, TerminalShowsWhatTheBufferHolds) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  TerminalVideo video(terminal.fd());
  ReplayedTerminal replay;
  video.SetVideoMode(3);
  // Lines down the screen, one of them running into the last column and on.
  for (std::uint8_t row = 0; row < 25; ++row) {
    video.SetCursorPosition(0, row, static_cast<std::uint8_t>(row * 3));
    video.WriteCharAttr(0, static_cast<char>('a' + row), 0x1F, row == 24 ? 30 : 5);
  }
  video.SetCursorPosition(0, 10, 75);
  video.WriteCharAttr(0, '*', 0x07, 10);
  video.ScrollUp(2, 0x07, 0, 0, 24, 79);
  video.ScrollUp(1, 0x30, 3, 10, 8, 40);
  video.ScrollUp(0, 0x07, 20, 0, 21, 79);
  video.SetCursorPosition(0, 7, 7);
  replay.Play(terminal.Take());

  EXPECT_EQ(replay.unknown, "");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(replay.rows[row - 1], video.Screen().Row(row)) << "row " << row;
  }
  EXPECT_EQ(replay.row, 7);
  EXPECT_EQ(replay.column, 7);
}

TEST(TerminalVideoTest, RestoreLeavesTheTerminalUsableOnceAndTheEndDoesItToo) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  {
    TerminalVideo video(terminal.fd());
    // Nothing drawn yet: nothing to put back.
    video.Restore();
    EXPECT_EQ(terminal.Take(), "");

    video.SetCursorShape(32, 32);
    video.SetCursorPosition(0, 2, 0);
    terminal.Take();
    video.Restore();
    EXPECT_EQ(terminal.Take(), "\x1b[0m\x1b[?25h\x1b[3;1H");
    video.Restore();
    EXPECT_EQ(terminal.Take(), "");

    video.WriteCharAttr(0, 'x', 0x1E, 1);
    video.SetCursorPosition(0, 5, 0);
    terminal.Take();
  }
  EXPECT_EQ(terminal.Take(), "\x1b[0m\x1b[?25h\x1b[6;1H");
}

// The end leaves the cursor at the start of a line below everything drawn:
// below the cursor's line, below the lowest row with text, past the
// bottom row by a line end.
TEST(TerminalVideoTest, RestorePutsTheCursorOnAFreshLineBelowEverything) {
  struct Case {
    int textRow;                 // 0-based row of one character; -1 for none
    int cursorRow, cursorColumn;  // 0-based
    std::string end;
  } cases[] = {
      {-1, 4, 0, "\x1b[5;1H"},
      {2, 4, 0, "\x1b[5;1H"},
      {2, 4, 7, "\x1b[6;1H"},
      {9, 4, 0, "\x1b[11;1H"},
      {24, 4, 0, "\x1b[25;1H\r\n"},
      {-1, 24, 3, "\x1b[25;1H\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    TerminalVideo video(terminal.fd());
    if (c.textRow >= 0) {
      video.SetCursorPosition(0, static_cast<std::uint8_t>(c.textRow), 10);
      video.WriteCharAttr(0, 'x', 0x07, 1);
    }
    video.SetCursorPosition(0, static_cast<std::uint8_t>(c.cursorRow),
                            static_cast<std::uint8_t>(c.cursorColumn));
    terminal.Take();
    video.Restore();
    EXPECT_EQ(terminal.Take(), "\x1b[0m\x1b[?25h" + c.end);
  }
}

}  // namespace
}  // namespace dravolin

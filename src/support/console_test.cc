// Tests of the console on the in-memory screen.
#include "support/console.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/screen_buffer.h"

namespace dravolin {
namespace {

const std::string kBlankRow(80, ' ');

// The row's text without its trailing blanks.
std::string Trimmed(const ScreenBuffer& screen, int row) {
  std::string text = screen.Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ConsoleTest, ModuleStartReadsTheModeWithoutBitSevenAndHidesTheCursor) {
  ScreenBuffer screen;
  screen.SetVideoMode(0x83);  // mode 3 set without clearing
  screen.SetCursorPosition(0, 0, 0);
  screen.WriteCharAttr(0, 'x', 7, 1);
  Console console(screen);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStartLine(), 32);
  EXPECT_TRUE(console.cursorHidden());
  EXPECT_EQ(console.GetVideoMode(), 3);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.row(), 1);

  // ClearScreen sets that mode again, which clears the screen this time.
  console.ClearScreen();
  EXPECT_EQ(screen.VideoMode(), 3);
  EXPECT_EQ(screen.Row(1), kBlankRow);
}

TEST(ConsoleTest, ClearScreenBlanksAndLeavesTheCursorHomeAndHidden) {
  ScreenBuffer screen;
  Console console(screen);
  console.ShowCursor();
  console.GotoXY(30, 12);
  console.WriteString("some text");
  console.SetPage(3);
  console.ClearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row), kBlankRow) << row;
  EXPECT_EQ(screen.AttributeAt(30, 12), 7);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_TRUE(console.cursorHidden());
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.row(), 1);
}

TEST(ConsoleTest, LongLineKeepsOverwritingColumnEighty) {
  ScreenBuffer screen;
  Console console(screen);
  std::string line;
  for (int i = 0; i < 85; ++i) line += static_cast<char>('0' + i % 10);
  console.WriteString(line);
  EXPECT_EQ(screen.Row(1), line.substr(0, 79) + line.back());
  EXPECT_EQ(screen.Row(2), kBlankRow);
  EXPECT_EQ(screen.AttributeAt(80, 1), 7);
  EXPECT_EQ(console.column(), 80);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(ConsoleTest, LineCodesMoveTheCursor) {
  struct Case {
    const char* what;
    std::string text;
    std::string row1, row2;
    int column, row;  // the console's and the hardware cursor afterwards
  } cases[] = {
      {"line feed keeps the column", "ab\ncd", "ab", "  cd", 5, 2},
      {"carriage return keeps the row", "abc\rX", "Xbc", "", 2, 1},
      {"code 30 starts a new line",
       "ab\x1e"
       "cd",
       "ab", "cd", 3, 2},
      {"code 30 at the end", "ab\x1e", "ab", "", 1, 2},
      {"CR LF", "ab\r\ncd", "ab", "cd", 3, 2},
      {"other control codes are glyphs", "\a\b\t", "\a\b\t", "", 4, 1},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen;
    Console console(screen);
    console.WriteString(c.text);
    EXPECT_EQ(Trimmed(screen, 1), c.row1) << c.what;
    EXPECT_EQ(Trimmed(screen, 2), c.row2) << c.what;
    EXPECT_EQ(console.column(), c.column) << c.what;
    EXPECT_EQ(console.row(), c.row) << c.what;
    EXPECT_EQ(screen.CursorColumn(), c.column) << c.what;
    EXPECT_EQ(screen.CursorRow(), c.row) << c.what;
  }
}

TEST(ConsoleTest, NewLineOnRowTwentyFiveScrollsTheWholeScreen) {
  ScreenBuffer screen;
  Console console(screen);
  for (int row = 1; row <= 25; ++row) {
    console.WriteString("line " + std::to_string(row));
    if (row < 25) console.WriteLn();
  }
  console.WriteLn();
  EXPECT_EQ(Trimmed(screen, 1), "line 2");
  EXPECT_EQ(Trimmed(screen, 24), "line 25");
  EXPECT_EQ(screen.Row(25), kBlankRow);
  // The new line is blanked with background * 16: black on black.
  EXPECT_EQ(screen.AttributeAt(1, 25), 0);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.row(), 25);
  EXPECT_EQ(screen.CursorRow(), 25);

  // A bare line feed on the last row scrolls too and keeps the column.
  console.WriteString("ab\n");
  EXPECT_EQ(Trimmed(screen, 24), "ab");
  EXPECT_EQ(console.column(), 3);
  EXPECT_EQ(console.row(), 25);
}

TEST(ConsoleTest, WriteStringStopsAtTheFirstZeroOrTheEndOfTheArray) {
  ScreenBuffer screen;
  Console console(screen);
  const std::array<char, 4> full = {'w', 'x', 'y', 'z'};
  console.WriteString(std::string_view(full.data(), full.size()));
  console.WriteLn();
  const std::array<char, 6> shorter = {'a', 'b', '\0', 'c', 'd', '\0'};
  console.WriteString(std::string_view(shorter.data(), shorter.size()));
  EXPECT_EQ(Trimmed(screen, 1), "wxyz");
  EXPECT_EQ(Trimmed(screen, 2), "ab");
}

TEST(ConsoleTest, CursorShapesAndPositions) {
  ScreenBuffer screen;
  Console console(screen);
  console.ShowCursor();
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStartLine(), 11);
  EXPECT_EQ(screen.CursorEndLine(), 12);
  EXPECT_FALSE(console.cursorHidden());
  console.HideCursor();
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorEndLine(), 32);

  console.GotoXY(80, 25);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.CursorRow(), 25);
  console.Write('q');
  EXPECT_EQ(screen.CharAt(80, 25), 'q');
}

TEST(ConsoleTest, WindowsAndSingleCells) {
  ScreenBuffer screen;
  Console console(screen);
  for (int row = 1; row <= 5; ++row) {
    console.WriteString("abcdef");
    console.WriteLn();
  }
  // Blanks columns 2 to 3 of rows 2 to 4 in blue behind the console's
  // light grey.
  console.ClearWindow(2, 2, 3, 4, 1);
  EXPECT_EQ(Trimmed(screen, 1), "abcdef");
  EXPECT_EQ(Trimmed(screen, 2), "a  def");
  EXPECT_EQ(Trimmed(screen, 4), "a  def");
  EXPECT_EQ(Trimmed(screen, 5), "abcdef");
  EXPECT_EQ(screen.AttributeAt(2, 2), 0x17);
  EXPECT_EQ(screen.AttributeAt(4, 2), 7);

  // The window of columns 1 to 6, rows 1 to 5 up by two, with its own fill.
  console.ScrollUp(1, 1, 6, 5, 2, 0x4E);
  EXPECT_EQ(Trimmed(screen, 1), "a  def");
  EXPECT_EQ(Trimmed(screen, 2), "a  def");
  EXPECT_EQ(Trimmed(screen, 3), "abcdef");
  EXPECT_EQ(Trimmed(screen, 4), "");
  EXPECT_EQ(screen.AttributeAt(6, 5), 0x4E);

  // One cell at the hardware cursor; neither cursor moves.
  console.GotoXY(10, 7);
  console.WriteCharAttr('*', 0x1E);
  EXPECT_EQ(screen.CharAt(10, 7), '*');
  EXPECT_EQ(screen.AttributeAt(10, 7), 0x1E);
  EXPECT_EQ(screen.CursorColumn(), 10);
  EXPECT_EQ(console.column(), 10);
}

}  // namespace
}  // namespace dravolin

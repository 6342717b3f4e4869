// Tests of the in-memory video BIOS.
#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace dravolin {
namespace {

const std::string kBlankRow(80, ' ');

// Row r (1-based) filled with the letter 'A' + r - 1 in attribute r.
ScreenBuffer LetteredScreen() {
  ScreenBuffer screen;
  for (int row = 0; row < 25; ++row) {
    screen.SetCursorPosition(0, static_cast<std::uint8_t>(row), 0);
    screen.WriteCharAttr(0, static_cast<char>('A' + row), static_cast<std::uint8_t>(row + 1), 80);
  }
  return screen;
}

// The first character of every row, then the attribute of the cell at
// (column, 1) and (column, 25): enough to see where each row went.
std::string Picture(const ScreenBuffer& screen, int column) {
  std::string picture;
  for (int row = 1; row <= 25; ++row) picture += screen.CharAt(column, row);
  picture += ' ' + std::to_string(screen.AttributeAt(column, 1)) + ' ' +
             std::to_string(screen.AttributeAt(column, 25));
  return picture;
}

TEST(ScreenBufferTest, StartsInModeThreeBlankWithVisibleCursorAtHome) {
  ScreenBuffer screen;
  EXPECT_EQ(screen.GetVideoMode(), 3);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row), kBlankRow) << row;
  EXPECT_EQ(screen.AttributeAt(80, 25), 7);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(screen.Blink());
  EXPECT_TRUE(screen.VgaPresent());
  screen.SetVgaPresent(false);
  EXPECT_FALSE(screen.VgaPresent());
}

TEST(ScreenBufferTest, ModeSetClearsAndHomesUnlessBitSevenAsksToKeep) {
  ScreenBuffer screen = LetteredScreen();
  screen.SetCursorShape(32, 32);
  screen.SetCursorPosition(0, 10, 20);

  screen.SetVideoMode(0x83);
  EXPECT_EQ(screen.GetVideoMode(), 0x83);
  EXPECT_EQ(screen.Row(5), std::string(80, 'E'));
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_TRUE(screen.CursorVisible());

  screen.SetCursorShape(32, 32);
  screen.SetVideoMode(3);
  EXPECT_EQ(screen.GetVideoMode(), 3);
  EXPECT_EQ(screen.Row(5), kBlankRow);
  EXPECT_EQ(screen.AttributeAt(1, 5), 7);
  EXPECT_TRUE(screen.CursorVisible());

  // A VESA mode number has no "keep" bit; 0Fh reports only the low byte.
  screen = LetteredScreen();
  screen.SetVideoMode(0x180);
  EXPECT_EQ(screen.Row(1), kBlankRow);
  EXPECT_EQ(screen.VideoMode(), 0x180);
  EXPECT_EQ(screen.GetVideoMode(), 0x80);
}

TEST(ScreenBufferTest, CursorHiddenByStartLineAboveThirtyOne) {
  struct Case {
    std::uint8_t start, end;
    bool visible;
  } cases[] = {{11, 12, true},  {0, 31, true},    {31, 31, true},
               {32, 32, false}, {0x20, 0, false}, {0xFF, 0, false}};
  for (const Case& c : cases) {
    ScreenBuffer screen;
    screen.SetCursorShape(c.start, c.end);
    EXPECT_EQ(screen.CursorVisible(), c.visible) << int{c.start} << "," << int{c.end};
    EXPECT_EQ(screen.CursorStartLine(), c.start);
    EXPECT_EQ(screen.CursorEndLine(), c.end);
  }
}

TEST(ScreenBufferTest, ScrollUpMovesTheWindowAndFillsWithTheAttribute) {
  struct Case {
    const char* what;
    std::uint8_t lines, top, left, bottom, right;
    int column;  // the column the picture is taken at
    std::string picture;
  } cases[] = {
      {"whole screen by one", 1, 0, 0, 24, 79, 1, "BCDEFGHIJKLMNOPQRSTUVWXY  2 112"},
      {"whole screen by three", 3, 0, 0, 24, 79, 80, "DEFGHIJKLMNOPQRSTUVWXY    4 112"},
      {"0 lines blanks the window", 0, 0, 0, 24, 79, 40, "                          112 112"},
      {"lines beyond the height blank it", 30, 0, 0, 24, 79, 40,
       "                          112 112"},
      {"rows 2 to 4 by one", 1, 1, 0, 3, 79, 1, "ACD EFGHIJKLMNOPQRSTUVWXY 1 25"},
      {"outside the window's columns", 1, 0, 10, 24, 20, 10, "ABCDEFGHIJKLMNOPQRSTUVWXY 1 25"},
      {"inside the window's columns", 1, 0, 10, 24, 20, 11, "BCDEFGHIJKLMNOPQRSTUVWXY  2 112"},
      {"bottom and right beyond the screen are cut", 1, 0, 0, 200, 200, 80,
       "BCDEFGHIJKLMNOPQRSTUVWXY  2 112"},
      {"upside-down window does nothing", 1, 5, 0, 2, 79, 1, "ABCDEFGHIJKLMNOPQRSTUVWXY 1 25"},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen = LetteredScreen();
    screen.ScrollUp(c.lines, 0x70, c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(Picture(screen, c.column), c.picture) << c.what;
  }
}

TEST(ScreenBufferTest, ScrolledInRowsCarryTheFillAttribute) {
  ScreenBuffer screen = LetteredScreen();
  screen.ScrollUp(1, 0x1E, 1, 0, 3, 79);
  EXPECT_EQ(screen.Row(4), kBlankRow);
  EXPECT_EQ(screen.AttributeAt(80, 4), 0x1E);
  EXPECT_EQ(screen.AttributeAt(1, 3), 4);  // row 4's cells came up a row
}

TEST(ScreenBufferTest, WriteCharAttrWritesCopiesFromTheCursorWhichStays) {
  ScreenBuffer screen;
  screen.SetCursorPosition(0, 0, 78);
  screen.WriteCharAttr(0, 'x', 0x4F, 3);
  EXPECT_EQ(screen.Row(1).substr(76), "  xx");
  EXPECT_EQ(screen.Row(2).substr(0, 2), "x ");
  EXPECT_EQ(screen.AttributeAt(79, 1), 0x4F);
  EXPECT_EQ(screen.AttributeAt(1, 2), 0x4F);
  EXPECT_EQ(screen.AttributeAt(2, 2), 7);
  EXPECT_EQ(screen.CursorColumn(), 79);
  EXPECT_EQ(screen.CursorRow(), 1);

  // Copies stop at the end of the screen; a cursor off the screen writes nothing.
  screen.SetCursorPosition(0, 24, 79);
  screen.WriteCharAttr(0, 'z', 7, 500);
  EXPECT_EQ(screen.CharAt(80, 25), 'z');
  screen.SetCursorPosition(0, 25, 0);
  screen.WriteCharAttr(0, 'q', 7, 1);
  screen.SetCursorPosition(0, 3, 80);
  screen.WriteCharAttr(0, 'q', 7, 1);
  EXPECT_EQ(screen.Row(5), kBlankRow);
  EXPECT_EQ(screen.CharAt(1, 1), ' ');
}

TEST(ScreenBufferTest, CursorPositionReadsBackAsSet) {
  ScreenBuffer screen;
  screen.SetCursorPosition(0, 24, 79);
  std::uint8_t row = 0, column = 0;
  screen.GetCursorPosition(0, row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 79);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.CursorRow(), 25);
}

}  // namespace
}  // namespace dravolin

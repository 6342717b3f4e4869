// The message line's screen driver, read back from a screen buffer.
#include "errors/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_buffer.h"

namespace dravolin {
namespace {

constexpr std::uint8_t kYellow = 0x0E;          // yellow on black, message style 7
constexpr std::uint8_t kYellowReversed = 0xE0;  // black on yellow

// Fills a whole row with one character, as other output would have left it.
void FillRow(ScreenBuffer& buffer, int row, char ch) {
  buffer.SetCursorPosition(0, static_cast<std::uint8_t>(row - 1), 0);
  buffer.WriteCharAttr(0, ch, 7, 80);
}

TEST(TextScreenTest, StartSwitchesVgaToBrightBackgrounds) {
  // clang-format off
  struct Case {
    bool vga;
    std::uint16_t foreground, background;
    bool reverse;
    std::uint16_t attribute;
  } cases[] = {
      {true, 14, 0, false, 0x0E},  // the message colours
      {true, 14, 0, true, 0xE0},
      {true, 15, 12, false, 0xCF},  // bright background kept
      {false, 15, 12, false, 0x4F},  // without a VGA it is shown as 4
      {false, 12, 9, true, 0x49},  // swapped first, then cut
      {true, 0x1F3, 0x21, false, 0x13},  // only the low four bits count
  };
  // clang-format on
  for (const Case& c : cases) {
    ScreenBuffer buffer;
    buffer.SetVgaPresent(c.vga);
    TextScreen screen(buffer);
    EXPECT_EQ(buffer.Blink(), !c.vga) << "vga " << c.vga;
    EXPECT_EQ(screen.brightBackgrounds(), c.vga);
    screen.SetColours(c.foreground, c.background, c.reverse, false);
    EXPECT_EQ(screen.attribute(), c.attribute) << "vga " << c.vga << " colours " << c.foreground
                                               << "/" << c.background << " reverse " << c.reverse;
  }
}

TEST(TextScreenTest, ShowMessageLayouts) {
  struct Case {
    std::uint16_t layout;
    std::string row;
  } cases[] = {
      {0, "Hello" + std::string(75, ' ')},
      {4, "Hello" + std::string(75, 'x')},
  };
  for (const Case& c : cases) {
    ScreenBuffer buffer;
    TextScreen screen(buffer);
    FillRow(buffer, 25, 'x');
    buffer.SetCursorPosition(0, 4, 9);  // another module's cursor at (10, 5)
    screen.ShowMessage(7, c.layout, "Hello");
    EXPECT_EQ(buffer.Row(25), c.row) << "layout " << c.layout;
    EXPECT_EQ(buffer.AttributeAt(1, 25), kYellow) << "layout " << c.layout;
    EXPECT_EQ(buffer.AttributeAt(80, 25), c.layout == 0 ? kYellow : 7) << "layout " << c.layout;
    // Cursor and colours are back.
    EXPECT_EQ(buffer.CursorColumn(), 10) << "layout " << c.layout;
    EXPECT_EQ(buffer.CursorRow(), 5) << "layout " << c.layout;
    EXPECT_EQ(screen.attribute(), 7) << "layout " << c.layout;
    EXPECT_EQ(screen.outputMode(), 0) << "layout " << c.layout;
  }
}

TEST(TextScreenTest, LongMessageEndsInColumn80) {
  ScreenBuffer buffer;
  TextScreen screen(buffer);
  // Layout 4: layout 0 would blank the last cell after the text.
  screen.ShowMessage(7, 4, std::string(90, 'a') + "Z");
  EXPECT_EQ(buffer.Row(25), std::string(79, 'a') + "Z");
  EXPECT_EQ(buffer.Row(24), std::string(80, ' '));  // no wrap onto another row
}

TEST(TextScreenTest, ControlCharactersShowAsReversedLetters) {
  ScreenBuffer buffer;
  TextScreen screen(buffer);
  // Plain text: the letter alone is reversed.
  screen.ShowMessage(7, 0,
                     "a\x07"
                     "b");
  EXPECT_EQ(buffer.Row(25).substr(0, 4), "aGb ");
  EXPECT_EQ(buffer.AttributeAt(1, 25), kYellow);
  EXPECT_EQ(buffer.AttributeAt(2, 25), kYellowReversed);
  EXPECT_EQ(buffer.AttributeAt(3, 25), kYellow);

  // Reversed text: reverse is off after the letter.
  screen.BeginMessageLine(7);
  screen.ReverseOn();
  screen.WinWriteString(
      "cd\x01"
      "ef");
  screen.EndMessageLine();
  EXPECT_EQ(buffer.Row(25).substr(0, 6), "cdAef ");
  std::uint8_t expected[] = {kYellowReversed, kYellowReversed, kYellowReversed, kYellow, kYellow};
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(buffer.AttributeAt(column, 25), expected[column - 1]) << "column " << column;
  }

  // Code 0 ends the text; code 22 shows nothing.
  screen.ShowMessage(7, 0, std::string_view("g\x16h\0i", 5));
  EXPECT_EQ(buffer.Row(25).substr(0, 3), "gh ");
}

TEST(TextScreenTest, ClearToLineEndKeepsTheCursor) {
  ScreenBuffer buffer;
  TextScreen screen(buffer);
  FillRow(buffer, 7, 'x');
  struct Case {
    std::uint16_t column;
    std::string row;
  } cases[] = {
      {1, std::string(80, ' ')},
      {41, std::string(40, 'x') + std::string(40, ' ')},
      {80, std::string(79, 'x') + " "},
  };
  for (const Case& c : cases) {
    FillRow(buffer, 7, 'x');
    screen.SetCursor(c.column, 7);
    screen.ClearToLineEnd();
    EXPECT_EQ(buffer.Row(7), c.row) << "column " << c.column;
    EXPECT_EQ(buffer.Row(8), std::string(80, ' ')) << "column " << c.column;
    EXPECT_EQ(buffer.CursorColumn(), c.column) << "column " << c.column;
    EXPECT_EQ(buffer.CursorRow(), 7) << "column " << c.column;
  }
}

TEST(TextScreenTest, LineControlsAndScrolling) {
  ScreenBuffer buffer;
  TextScreen screen(buffer);
  screen.SetCursor(75, 24);
  // Code 30 starts a new line, 13 goes to column 1, 10 on the last row scrolls.
  screen.DeviceWrite(
      "ab\x1e"
      "cd\rX\n");
  EXPECT_EQ(buffer.Row(23), std::string(74, ' ') + "ab    ");
  EXPECT_EQ(buffer.Row(24), "Xd" + std::string(78, ' '));
  EXPECT_EQ(buffer.Row(25), std::string(80, ' '));
  EXPECT_EQ(buffer.AttributeAt(1, 25), 0);  // blanked with the fill colour
  EXPECT_EQ(buffer.CursorColumn(), 2);
  EXPECT_EQ(buffer.CursorRow(), 25);
  EXPECT_EQ(screen.column(), 2);
  EXPECT_EQ(screen.row(), 25);
}

}  // namespace
}  // namespace dravolin

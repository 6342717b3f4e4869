// Tests of the screen on the Windows console. Drawing needs a console, which
// Wine gives a test only when it runs in a terminal; without one those tests
// skip and say so.
#include "platform/windows_console_video.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "testing/temporary_directory.h"

namespace dravolin {
namespace {

TEST(WindowsConsoleVideoTest, NoConsoleGetsNothingAndNothingFails) {
  // A file is no console: the screen is kept, the file stays empty.
  TemporaryDirectory dir;
  ASSERT_FALSE(dir.path().empty());
  HANDLE file = CreateFileA(dir.Path("screen").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    WindowsConsoleVideo video(file);
    EXPECT_FALSE(video.Drawing());
    video.SetVideoMode(3);
    video.SetCursorPosition(0, 24, 0);
    video.WriteCharAttr(0, 'X', 0x1E, 3);
    video.ScrollUp(1, 0x07, 0, 0, 24, 79);
    video.SetCursorShape(32, 32);
    video.Restore();
    EXPECT_EQ(video.Screen().Row(24).substr(0, 3), "XXX");
  }
  CloseHandle(file);
  EXPECT_EQ(dir.Read("screen"), "");

  WindowsConsoleVideo none(nullptr);
  EXPECT_FALSE(none.Drawing());
}

class ConsoleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (console_ == INVALID_HANDLE_VALUE) {
      console_ = nullptr;
      GTEST_SKIP() << "needs a console (under Wine: run it in a terminal)";
    }
    SetConsoleScreenBufferSize(console_, COORD{100, 40});
    SetConsoleTextAttribute(console_, 0x0A);
    CONSOLE_CURSOR_INFO cursor{50, TRUE};
    SetConsoleCursorInfo(console_, &cursor);
  }
  void TearDown() override {
    if (console_ != nullptr) CloseHandle(console_);
  }

  // Characters and attributes of n cells from (column, row) of the PC screen.
  std::wstring Characters(int column, int row, int n) {
    std::wstring text(n, L'\0');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console_, text.data(), n, Cell(column, row), &read);
    text.resize(read);
    return text;
  }
  WORD Attribute(int column, int row) {
    WORD attribute = 0;
    DWORD read = 0;
    ReadConsoleOutputAttribute(console_, &attribute, 1, Cell(column, row), &read);
    return attribute;
  }
  CONSOLE_CURSOR_INFO Cursor() {
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(console_, &cursor);
    return cursor;
  }
  COORD Position() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console_, &info);
    return COORD{static_cast<SHORT>(info.dwCursorPosition.X - origin_.X),
                 static_cast<SHORT>(info.dwCursorPosition.Y - origin_.Y)};
  }
  void NoteOrigin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console_, &info);
    origin_ = COORD{info.srWindow.Left,
                    static_cast<SHORT>(std::min<int>(info.srWindow.Top, info.dwSize.Y - 25))};
  }
  COORD Cell(int column, int row) {
    return COORD{static_cast<SHORT>(origin_.X + column), static_cast<SHORT>(origin_.Y + row)};
  }

  HANDLE console_ = nullptr;
  COORD origin_{0, 0};
};

TEST_F(ConsoleScreen, CellsColoursAndCursorAsTheBiosHasThem) {
  NoteOrigin();
  WindowsConsoleVideo video(console_);
  ASSERT_TRUE(video.Drawing());
  video.SetVideoMode(3);
  video.SetCursorShape(32, 32);
  EXPECT_FALSE(Cursor().bVisible);
  video.SetCursorPosition(0, 2, 5);
  // The PC colours are the console's: yellow on blue stays 0x1E.
  video.WriteCharAttr(0, 'A', 0x1E, 2);
  EXPECT_EQ(Characters(5, 2, 3), L"AA ");
  EXPECT_EQ(Attribute(5, 2), 0x1E);
  EXPECT_EQ(Attribute(7, 2), 0x07);
  EXPECT_EQ(Position().X, 5);
  EXPECT_EQ(Position().Y, 2);
  // Screen bytes show as their PC glyphs.
  video.SetCursorPosition(0, 3, 0);
  video.WriteCharAttr(0, static_cast<char>(0xC9), 0x07, 1);
  EXPECT_EQ(Characters(0, 3, 1), L"\u2554");
  // Scrolling moves the rows up and blanks the new bottom row.
  video.ScrollUp(1, 0x70, 0, 0, 24, 79);
  EXPECT_EQ(Characters(5, 1, 2), L"AA");
  EXPECT_EQ(Attribute(0, 24), 0x70);
  // With blinking on, as at the start, bit 7 blinks instead of
  // brightening: the console cannot blink and shows the plain background.
  video.SetCursorPosition(0, 10, 0);
  video.WriteCharAttr(0, 'B', 0x9E, 1);
  EXPECT_EQ(Attribute(0, 10), 0x1E);
  video.SetBlink(false);
  EXPECT_EQ(Attribute(0, 10), 0x9E);

  video.SetCursorShape(11, 12);
  video.SetCursorPosition(0, 4, 0);
  video.Restore();
  EXPECT_TRUE(Cursor().bVisible);
  EXPECT_EQ(Cursor().dwSize, 50u);
  // At the start of the line below the lowest text, the B on row 10.
  EXPECT_EQ(Position().X, 0);
  EXPECT_EQ(Position().Y, 11);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console_, &info);
  EXPECT_EQ(info.wAttributes, 0x0A);
}

// Text on the bottom row: the end leaves the cursor on the line below it.
TEST_F(ConsoleScreen, TheEndLeavesTheCursorBelowTheBottomRow) {
  NoteOrigin();
  {
    WindowsConsoleVideo video(console_);
    video.SetVideoMode(3);
    video.SetCursorPosition(0, 24, 0);
    video.WriteCharAttr(0, 'Z', 0x07, 1);
    video.SetCursorPosition(0, 3, 0);
  }
  EXPECT_EQ(Position().X, 0);
  EXPECT_EQ(Position().Y, 25);
}

TEST_F(ConsoleScreen, TheEndPutsTheConsoleBack) {
  {
    WindowsConsoleVideo video(console_);
    video.SetVideoMode(3);
    video.SetCursorShape(32, 32);
    EXPECT_FALSE(Cursor().bVisible);
  }
  EXPECT_TRUE(Cursor().bVisible);
  EXPECT_EQ(Cursor().dwSize, 50u);
}

}  // namespace
}  // namespace dravolin

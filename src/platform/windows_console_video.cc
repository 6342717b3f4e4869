// The video BIOS mirrored to the Windows console.
#include "platform/windows_console_video.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/pc_glyphs.h"

namespace dravolin {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

HANDLE AsHandle(void* console) { return static_cast<HANDLE>(console); }

}  // namespace

WindowsConsoleVideo::WindowsConsoleVideo() {
  HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  console_ = console;
  ownsConsole_ = true;
  Attach();
}

WindowsConsoleVideo::WindowsConsoleVideo(void* console) : console_(console) { Attach(); }

void WindowsConsoleVideo::Attach() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  CONSOLE_CURSOR_INFO cursor{};
  if (console_ == nullptr || !GetConsoleScreenBufferInfo(AsHandle(console_), &info) ||
      !GetConsoleCursorInfo(AsHandle(console_), &cursor)) {
    if (ownsConsole_ && console_ != nullptr) CloseHandle(AsHandle(console_));
    console_ = nullptr;
    ownsConsole_ = false;
    return;
  }
  savedAttributes_ = info.wAttributes;
  savedCursorSize_ = cursor.dwSize;
  savedCursorVisible_ = cursor.bVisible != 0;
  // The PC screen takes the top of the console window, moved up when the
  // buffer below it is too short to hold all 25 rows.
  originColumn_ = info.srWindow.Left;
  originRow_ = std::max(0, std::min<int>(info.srWindow.Top, info.dwSize.Y - kRows));
  columns_ = std::min(kColumns, info.dwSize.X - originColumn_);
  rows_ = std::min(kRows, info.dwSize.Y - originRow_);
  bufferRows_ = info.dwSize.Y;
}

WindowsConsoleVideo::~WindowsConsoleVideo() {
  Restore();
  if (ownsConsole_ && console_ != nullptr) CloseHandle(AsHandle(console_));
}

bool WindowsConsoleVideo::StandardOutputIsThisScreen() const {
  // A process has one console: a standard output that is a console handle
  // writes on the screen drawn here.
  DWORD mode = 0;
  return console_ != nullptr && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void WindowsConsoleVideo::DrawClearedScreen() {
  // The whole window is cleared, as setting the mode clears the PC screen;
  // what lies outside the PC screen takes the console's own colours.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(AsHandle(console_), &info)) {
    const DWORD width = info.srWindow.Right - info.srWindow.Left + 1;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
      DWORD done = 0;
      COORD start{info.srWindow.Left, row};
      FillConsoleOutputCharacterA(AsHandle(console_), ' ', width, start, &done);
      FillConsoleOutputAttribute(AsHandle(console_), savedAttributes_, width, start, &done);
    }
  }
  DrawCells(0, kColumns * kRows);
}

void WindowsConsoleVideo::DrawRestored() {
  SetConsoleTextAttribute(AsHandle(console_), savedAttributes_);
  CONSOLE_CURSOR_INFO cursor{savedCursorSize_, savedCursorVisible_ ? TRUE : FALSE};
  SetConsoleCursorInfo(AsHandle(console_), &cursor);
}

void WindowsConsoleVideo::DrawFreshLine(int row) {
  const int line = originRow_ + row - 1;
  const auto column = static_cast<SHORT>(originColumn_);
  if (line < bufferRows_) {
    SetConsoleCursorPosition(AsHandle(console_), COORD{column, static_cast<SHORT>(line)});
    return;
  }
  // Past the end of the buffer: a line end scrolls it.
  SetConsoleCursorPosition(AsHandle(console_), COORD{column, static_cast<SHORT>(bufferRows_ - 1)});
  DWORD written = 0;
  WriteConsoleA(AsHandle(console_), "\r\n", 2, &written, nullptr);
}

void WindowsConsoleVideo::DrawCells(int first, int last) {
  // One write per row: the console takes a rectangle of cells.
  std::vector<CHAR_INFO> cells;
  for (int start = first; start < last;) {
    const int row = start / kColumns;
    const int end = std::min(last, (row + 1) * kColumns);
    const int firstColumn = start % kColumns;
    const int lastColumn = std::min(end - row * kColumns, columns_);
    if (row < rows_ && firstColumn < lastColumn) {
      cells.clear();
      for (int column = firstColumn; column < lastColumn; ++column) {
        CHAR_INFO cell{};
        cell.Char.UnicodeChar = static_cast<WCHAR>(PcGlyph(Screen().CharAt(column + 1, row + 1)));
        int attribute = Screen().AttributeAt(column + 1, row + 1);
        // With blinking on, bit 7 blinks instead of brightening the
        // background; the console cannot blink, so it shows the plain one.
        if (Screen().Blink()) attribute &= 0x7F;
        // The console numbers its colours as the PC does.
        cell.Attributes = static_cast<WORD>(attribute);
        cells.push_back(cell);
      }
      COORD size{static_cast<SHORT>(cells.size()), 1};
      SMALL_RECT region{static_cast<SHORT>(originColumn_ + firstColumn),
                        static_cast<SHORT>(originRow_ + row),
                        static_cast<SHORT>(originColumn_ + lastColumn - 1),
                        static_cast<SHORT>(originRow_ + row)};
      WriteConsoleOutputW(AsHandle(console_), cells.data(), size, COORD{0, 0}, &region);
    }
    start = end;
  }
}

void WindowsConsoleVideo::DrawCursorPosition() {
  const int column = Screen().CursorColumn();
  const int row = Screen().CursorRow();
  // A cursor off the screen has no place on the console; it stays put.
  if (column > columns_ || row > rows_) return;
  SetConsoleCursorPosition(AsHandle(console_), COORD{static_cast<SHORT>(originColumn_ + column - 1),
                                                     static_cast<SHORT>(originRow_ + row - 1)});
}

void WindowsConsoleVideo::DrawCursorVisibility() {
  CONSOLE_CURSOR_INFO cursor{savedCursorSize_, Screen().CursorVisible() ? TRUE : FALSE};
  SetConsoleCursorInfo(AsHandle(console_), &cursor);
}

}  // namespace dravolin

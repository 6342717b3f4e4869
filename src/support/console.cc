// The console: progress lines written cell by cell through the video BIOS.
#include "support/console.h"

namespace dravolin {
namespace {

constexpr std::uint16_t kLastColumn = 80;
constexpr std::uint16_t kLastRow = 25;

// The BIOS counts from 0 in bytes; the console counts from 1. A position of
// 0 or beyond 256 can only come from a caller's slip and wraps as the byte
// register would take it.
std::uint8_t BiosNumber(std::uint16_t oneBased) { return static_cast<std::uint8_t>(oneBased - 1); }

std::uint8_t Byte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

Console::Console(VideoBios& video) : video_(video) {
  videoMode_ = GetVideoMode();
  HideCursor();
}

void Console::ClearScreen() {
  page_ = 0;
  // Setting the mode is what clears the screen.
  SetVideoMode(videoMode_);
  HideCursor();
  if (background_ != 0) ClearWindow(1, 1, kLastColumn, kLastRow, background_);
  GotoXY(1, 1);
}

void Console::Write(char ch) {
  switch (ch) {
    case 10:
      if (row_ < kLastRow) {
        ++row_;
      } else {
        ScrollUp(1, 1, kLastColumn, kLastRow, 1, background_ * 16);
      }
      break;
    case 13:
      column_ = 1;
      break;
    case EndOfLine:
      column_ = 1;
      Write(10);
      return;  // the line feed has moved the cursor already
    default:
      // Every other code is a glyph on this screen, control codes included.
      // At column 80 the column stays, so the rest of a long line keeps
      // overwriting the last cell.
      WriteCharAttr(ch, attribute_);
      if (column_ < kLastColumn) ++column_;
      break;
  }
  GotoXY(column_, row_);
}

void Console::WriteString(std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') return;
    Write(ch);
  }
}

void Console::WriteLn() { Write(EndOfLine); }

void Console::ShowCursor() {
  cursorHidden_ = false;
  video_.SetCursorShape(11, 12);
}

void Console::HideCursor() {
  cursorHidden_ = true;
  video_.SetCursorShape(32, 32);
}

void Console::GotoXY(std::uint16_t column, std::uint16_t row) {
  column_ = column;
  row_ = row;
  video_.SetCursorPosition(Byte(page_), BiosNumber(row), BiosNumber(column));
}

void Console::SetVideoMode(std::uint16_t mode) {
  // Modes from 256 on are VESA modes; the video BIOS here takes both kinds
  // through one call.
  video_.SetVideoMode(mode);
}

std::uint16_t Console::GetVideoMode() { return video_.GetVideoMode() & 0x7F; }

void Console::ScrollUp(std::uint16_t column1, std::uint16_t row1, std::uint16_t column2,
                       std::uint16_t row2, std::uint16_t lines, std::uint16_t fillAttribute) {
  video_.ScrollUp(Byte(lines), Byte(fillAttribute), BiosNumber(row1), BiosNumber(column1),
                  BiosNumber(row2), BiosNumber(column2));
}

void Console::ClearWindow(std::uint16_t column1, std::uint16_t row1, std::uint16_t column2,
                          std::uint16_t row2, std::uint16_t background) {
  ScrollUp(column1, row1, column2, row2, 0, background * 16 + attribute_ % 16);
}

void Console::WriteCharAttr(char ch, std::uint16_t attribute) {
  video_.WriteCharAttr(Byte(page_), ch, Byte(attribute), 1);
}

void Console::SetPage(std::uint16_t page) { page_ = page; }

}  // namespace dravolin

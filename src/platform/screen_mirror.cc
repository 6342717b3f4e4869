// The video BIOS mirrored to a screen of the system.
#include "platform/screen_mirror.h"

#include <algorithm>

namespace dravolin {

namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

}  // namespace

void ScreenMirror::Drawn() {
  DrawCursorPosition();
  Flush();
  restored_ = false;
}

void ScreenMirror::SetVideoMode(std::uint16_t mode) {
  screen_.SetVideoMode(mode);
  if (!Shows()) return;
  const bool cleared = mode >= 256 || (mode & 0x80) == 0;
  if (cleared) DrawClearedScreen();
  DrawCursorVisibility();
  Drawn();
}

std::uint16_t ScreenMirror::GetVideoMode() { return screen_.GetVideoMode(); }

void ScreenMirror::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  screen_.SetCursorShape(startLine, endLine);
  if (!Shows()) return;
  DrawCursorVisibility();
  Flush();
  restored_ = false;
}

void ScreenMirror::SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  screen_.SetCursorPosition(page, row, column);
  if (!Shows()) return;
  Drawn();
}

void ScreenMirror::GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) {
  screen_.GetCursorPosition(page, row, column);
}

void ScreenMirror::ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                            std::uint8_t leftColumn, std::uint8_t bottomRow,
                            std::uint8_t rightColumn) {
  screen_.ScrollUp(lines, fillAttribute, topRow, leftColumn, bottomRow, rightColumn);
  if (!Shows()) return;
  // The window is drawn again from the buffer, which serves every window
  // alike and never lets the system's own scrolling reach lines that are
  // not the PC screen's.
  const int bottom = std::min<int>(bottomRow, kRows - 1);
  const int right = std::min<int>(rightColumn, kColumns - 1);
  if (topRow > bottom || leftColumn > right) return;
  for (int row = topRow; row <= bottom; ++row) {
    DrawCells(row * kColumns + leftColumn, row * kColumns + right + 1);
  }
  Drawn();
}

void ScreenMirror::WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                                 std::uint16_t count) {
  screen_.WriteCharAttr(page, ch, attribute, count);
  if (!Shows()) return;
  const int column = screen_.CursorColumn() - 1;
  const int row = screen_.CursorRow() - 1;
  if (column >= kColumns || row >= kRows) return;
  const int first = row * kColumns + column;
  DrawCells(first, std::min<int>(first + count, kColumns * kRows));
  Drawn();
}

bool ScreenMirror::VgaPresent() { return screen_.VgaPresent(); }

void ScreenMirror::SetBlink(bool blink) {
  const bool before = screen_.Blink();
  screen_.SetBlink(blink);
  if (!Shows() || blink == before) return;
  // Cells with attribute bit 7 change their look at once.
  bool drawn = false;
  for (int i = 0; i < kColumns * kRows; ++i) {
    if ((screen_.AttributeAt(i % kColumns + 1, i / kColumns + 1) & 0x80) != 0) {
      DrawCells(i, i + 1);
      drawn = true;
    }
  }
  if (drawn) Drawn();
}

void ScreenMirror::Restore() {
  if (!Shows() || restored_) return;
  DrawRestored();
  DrawFreshLine(screen_.FreshRow());
  Flush();
  restored_ = true;
}

void ScreenMirror::GiveWayToStandardOutput() {
  if (!Shows() || !StandardOutputIsThisScreen()) return;
  Restore();
  givenWay_ = true;
}

}  // namespace dravolin

// The in-memory video BIOS.
#include "platform/screen_buffer.h"

#include <algorithm>

namespace dravolin {

ScreenBuffer::ScreenBuffer() { Clear(); }

void ScreenBuffer::Clear() { cells_.fill(Cell{}); }

void ScreenBuffer::SetVideoMode(std::uint16_t mode) {
  mode_ = mode;
  // Bit 7 of a BIOS mode number asks to keep the screen memory as it is.
  const bool keepCells = mode < 256 && (mode & 0x80) != 0;
  if (!keepCells) Clear();
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cursorStart_ = 6;
  cursorEnd_ = 7;
}

std::uint16_t ScreenBuffer::GetVideoMode() {
  // Function 0Fh gives AL only: the low byte of the mode number.
  return mode_ & 0xFF;
}

void ScreenBuffer::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  cursorStart_ = startLine;
  cursorEnd_ = endLine;
}

void ScreenBuffer::SetCursorPosition(std::uint8_t, std::uint8_t row, std::uint8_t column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenBuffer::GetCursorPosition(std::uint8_t, std::uint8_t& row, std::uint8_t& column) {
  row = static_cast<std::uint8_t>(cursorRow_);
  column = static_cast<std::uint8_t>(cursorColumn_);
}

void ScreenBuffer::ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                            std::uint8_t leftColumn, std::uint8_t bottomRow,
                            std::uint8_t rightColumn) {
  const int top = topRow;
  const int left = leftColumn;
  const int bottom = std::min<int>(bottomRow, kRows - 1);
  const int right = std::min<int>(rightColumn, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  for (int row = top; row <= bottom; ++row) {
    const int from = row + shift;
    for (int column = left; column <= right; ++column) {
      Cell& cell = cells_[row * kColumns + column];
      cell = from <= bottom ? cells_[from * kColumns + column] : Cell{' ', fillAttribute};
    }
  }
}

void ScreenBuffer::WriteCharAttr(std::uint8_t, char ch, std::uint8_t attribute,
                                 std::uint16_t count) {
  if (!OnScreen(cursorColumn_, cursorRow_)) return;
  const int start = cursorRow_ * kColumns + cursorColumn_;
  const int end = std::min<int>(start + count, kColumns * kRows);
  for (int i = start; i < end; ++i) cells_[i] = Cell{ch, attribute};
}

std::string ScreenBuffer::Row(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) text[column - 1] = CharAt(column, row);
  return text;
}

int ScreenBuffer::FreshRow() const {
  int fresh = 1;
  for (int i = 0; i < kColumns * kRows; ++i) {
    const char ch = cells_[i].ch;
    if (ch != ' ' && ch != '\0') fresh = i / kColumns + 2;
  }
  if (OnScreen(cursorColumn_, cursorRow_)) {
    fresh = std::max(fresh, cursorColumn_ == 0 ? cursorRow_ + 1 : cursorRow_ + 2);
  }
  return fresh;
}

char ScreenBuffer::CharAt(int column, int row) const {
  if (!OnScreen(column - 1, row - 1)) return ' ';
  return cells_[(row - 1) * kColumns + column - 1].ch;
}

std::uint8_t ScreenBuffer::AttributeAt(int column, int row) const {
  if (!OnScreen(column - 1, row - 1)) return kBlankAttribute;
  return cells_[(row - 1) * kColumns + column - 1].attribute;
}

}  // namespace dravolin

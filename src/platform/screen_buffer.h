// A video BIOS held in memory: the 80 x 25 text screen with its attributes,
// the hardware cursor and the display switches, for tests to read back and
// for the terminal mirror to keep as its picture of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/video_bios.h"

namespace dravolin {

class ScreenBuffer final : public VideoBios {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kBlankAttribute = 7;

  // Mode 3, every cell a blank with attribute 7, the cursor at the top left
  // with the colour text default shape (lines 6 to 7), blinking on, a VGA.
  ScreenBuffer();

  // Modes below 256 with bit 7 set keep the cells (the BIOS "no clear" bit)
  // and report that bit back through GetVideoMode; every other mode clears.
  // Either way the cursor goes home and gets the default shape.
  void SetVideoMode(std::uint16_t mode) override;
  std::uint16_t GetVideoMode() override;
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  // There is one display page; the page number is accepted and ignored.
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
  void GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) override;
  // Rows and columns beyond the screen are cut to it; an upside-down window
  // does nothing; lines of 0 or at least the window height blank it.
  void ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                std::uint8_t leftColumn, std::uint8_t bottomRow, std::uint8_t rightColumn) override;
  // The copies go into consecutive cells from the cursor on, on to the next
  // rows as the screen memory runs, and stop at the end of the screen.
  void WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                     std::uint16_t count) override;
  bool VgaPresent() override { return vgaPresent_; }
  void SetBlink(bool blink) override { blink_ = blink; }

  // Reading the screen back; column and row are 1-based here, as a person
  // counts them. Positions off the screen read as a blank with attribute 7.
  std::string Row(int row) const;
  char CharAt(int column, int row) const;
  std::uint8_t AttributeAt(int column, int row) const;
  // The hardware cursor, 1-based; it may stand off the screen when a caller
  // put it there.
  int CursorColumn() const { return cursorColumn_ + 1; }
  int CursorRow() const { return cursorRow_ + 1; }
  bool CursorVisible() const { return cursorStart_ <= 31; }
  // The 1-based row where text written after the screen starts a line of
  // its own below everything on it: below the lowest row that shows a
  // character and below the cursor's line (the cursor's own row when it
  // stands at the start of a line). kRows + 1 when that is past the screen.
  int FreshRow() const;
  std::uint8_t CursorStartLine() const { return cursorStart_; }
  std::uint8_t CursorEndLine() const { return cursorEnd_; }
  // The mode number as last set, bit 7 of a "no clear" set included.
  std::uint16_t VideoMode() const { return mode_; }
  bool Blink() const { return blink_; }

  void SetVgaPresent(bool present) { vgaPresent_ = present; }

 private:
  struct Cell {
    char ch = ' ';
    std::uint8_t attribute = kBlankAttribute;
  };

  static bool OnScreen(int column, int row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
  }
  void Clear();

  std::array<Cell, kColumns * kRows> cells_{};
  std::uint16_t mode_ = 3;
  int cursorColumn_ = 0;  // 0-based, as the BIOS keeps them
  int cursorRow_ = 0;
  std::uint8_t cursorStart_ = 6;
  std::uint8_t cursorEnd_ = 7;
  bool blink_ = true;
  bool vgaPresent_ = true;
};

}  // namespace dravolin

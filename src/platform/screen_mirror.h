// The video BIOS kept in a ScreenBuffer and mirrored to a screen of the
// system, written once for every system: which cells, cursor moves and
// clears each BIOS call shows. A system's sibling (posix_terminal_video,
// windows_console_video) adds only how its screen draws them.
#pragma once

#include <cstdint>

#include "platform/screen_buffer.h"
#include "platform/video_bios.h"

namespace dravolin {

class ScreenMirror : public VideoBios {
 public:
  ScreenMirror(const ScreenMirror&) = delete;
  ScreenMirror& operator=(const ScreenMirror&) = delete;

  void SetVideoMode(std::uint16_t mode) final;
  std::uint16_t GetVideoMode() final;
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) final;
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) final;
  void GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) final;
  void ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                std::uint8_t leftColumn, std::uint8_t bottomRow, std::uint8_t rightColumn) final;
  void WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                     std::uint16_t count) final;
  bool VgaPresent() final;
  void SetBlink(bool blink) final;
  void GiveWayToStandardOutput() final;

  // Leaves the system's screen fit for the shell, as the user had it: its
  // own colours and cursor look back, the cursor at the start of a line
  // below everything on the screen (the bottom message line included), so
  // that the prompt and any later message come below the lines written. Does nothing when nothing
  // was drawn since the last call, so it is safe to call any number of
  // times. A sibling's destructor calls it before it lets go of its screen.
  void Restore();

  // TRUE when the changes go to a screen of the system.
  virtual bool Drawing() const = 0;
  const ScreenBuffer& Screen() const { return screen_; }

 protected:
  ScreenMirror() = default;
  ~ScreenMirror() override = default;

 private:
  // The system's part. The screen is cleared by a mode set.
  virtual void DrawClearedScreen() = 0;
  // Draws cells first to last - 1 of the buffer, in screen-memory order.
  virtual void DrawCells(int first, int last) = 0;
  virtual void DrawCursorPosition() = 0;
  virtual void DrawCursorVisibility() = 0;
  // Puts back the colours and cursor look the screen had before the program.
  virtual void DrawRestored() = 0;
  // Puts the cursor at the start of the 1-based row; row kRows + 1 is the
  // line below the bottom row, which a line end makes when the screen has
  // no more rows.
  virtual void DrawFreshLine(int row) = 0;
  // Hands what was drawn to the screen, for a system that collects it.
  virtual void Flush() {}
  // TRUE when standard output writes on the screen drawn here.
  virtual bool StandardOutputIsThisScreen() const { return false; }

  // Drawing, and not yet given way to standard output.
  bool Shows() const { return Drawing() && !givenWay_; }

  // After a change was drawn: the cursor stands where the BIOS has it.
  void Drawn();

  ScreenBuffer screen_;
  bool restored_ = true;
  bool givenWay_ = false;
};

}  // namespace dravolin

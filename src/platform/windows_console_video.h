// The video BIOS on the Windows console: the screen is kept in a
// ScreenBuffer and every change is mirrored to the console's screen buffer,
// cell by cell with the 16 PC colours as they are. Without a console only
// the buffer is kept.
#pragma once

#include <cstdint>

#include "platform/screen_buffer.h"
#include "platform/video_bios.h"

namespace dravolin {

class WindowsConsoleVideo final : public VideoBios {
 public:
  // Draws on the console (CONOUT$), never on standard output, which may be
  // a pipe or a file; without a console nothing is drawn.
  WindowsConsoleVideo();
  // Draws on the console screen buffer console when it is one; the caller
  // keeps it and closes it after this object is gone.
  explicit WindowsConsoleVideo(void* console);
  // Restores the console, then closes the one it opened itself.
  ~WindowsConsoleVideo() override;

  WindowsConsoleVideo(const WindowsConsoleVideo&) = delete;
  WindowsConsoleVideo& operator=(const WindowsConsoleVideo&) = delete;

  void SetVideoMode(std::uint16_t mode) override;
  std::uint16_t GetVideoMode() override;
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
  void GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) override;
  void ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                std::uint8_t leftColumn, std::uint8_t bottomRow, std::uint8_t rightColumn) override;
  void WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                     std::uint16_t count) override;
  bool VgaPresent() override;
  void SetBlink(bool blink) override;

  // Leaves the console as the user had it: its own text attribute and
  // cursor look back, the cursor where the BIOS cursor is, so the prompt
  // comes below the lines written. Does nothing when nothing was drawn since
  // the last call, so it is safe to call any number of times.
  void Restore();

  // TRUE when the changes go to a console.
  bool Drawing() const { return console_ != nullptr; }
  const ScreenBuffer& Screen() const { return screen_; }

 private:
  void Attach();
  // Draws cells first to last - 1 of the screen, in screen-memory order.
  void DrawCells(int first, int last);
  void DrawCursorPosition();
  void DrawCursorVisibility();

  ScreenBuffer screen_;
  void* console_ = nullptr;  // the console's HANDLE; nullptr without one
  bool ownsConsole_ = false;
  // Where the PC screen's top left cell lies in the console's buffer, and
  // how much of the PC screen the buffer holds.
  int originColumn_ = 0;
  int originRow_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  // The console as the user had it.
  std::uint16_t savedAttributes_ = 7;
  unsigned long savedCursorSize_ = 25;
  bool savedCursorVisible_ = true;
  bool restored_ = true;
};

}  // namespace dravolin

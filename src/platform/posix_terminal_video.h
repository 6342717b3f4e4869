// The video BIOS on a terminal: the screen is kept in a ScreenBuffer and
// every change is mirrored to the controlling terminal with ECMA-48
// sequences. Without a terminal only the buffer is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen_buffer.h"
#include "platform/video_bios.h"

namespace dravolin {

class TerminalVideo final : public VideoBios {
 public:
  // Draws on the controlling terminal (/dev/tty), never on standard output,
  // which may be a pipe; with no controlling terminal nothing is drawn.
  TerminalVideo();
  // Draws on fd when it is a terminal; a pipe, a file or fd < 0 gets nothing.
  // The caller keeps fd and closes it after this object is gone.
  explicit TerminalVideo(int fd);
  // Restores the terminal, then closes the device it opened itself.
  ~TerminalVideo() override;

  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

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

  // Leaves the terminal fit for the shell: attributes reset, the cursor
  // shown and standing where the BIOS cursor is, so the prompt comes below
  // the lines written. Does nothing when nothing was drawn since the last
  // call, so it is safe to call any number of times.
  void Restore();

  // TRUE when the changes go to a terminal.
  bool Drawing() const { return fd_ >= 0; }
  const ScreenBuffer& Screen() const { return screen_; }

 private:
  // Draws cells first to last - 1 of the screen, in screen-memory order.
  void DrawCells(int first, int last);
  void DrawAttribute(std::uint8_t attribute);
  void DrawCursorPosition();
  void DrawCursorVisibility();
  void Flush();

  ScreenBuffer screen_;
  int fd_ = -1;
  bool ownsFd_ = false;
  std::string pending_;
  int terminalAttribute_ = -1;  // the attribute the terminal draws with; -1 unknown
  bool restored_ = true;
};

}  // namespace dravolin

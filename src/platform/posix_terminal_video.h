// The video BIOS on a terminal: the screen is kept in a ScreenBuffer and
// every change is mirrored to the controlling terminal with ECMA-48
// sequences. Without a terminal only the buffer is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen_mirror.h"

namespace dravolin {

class TerminalVideo final : public ScreenMirror {
 public:
  // Draws on the controlling terminal (/dev/tty), never on standard output,
  // which may be a pipe; with no controlling terminal nothing is drawn.
  TerminalVideo();
  // Draws on fd when it is a terminal; a pipe, a file or fd < 0 gets nothing.
  // The caller keeps fd and closes it after this object is gone.
  explicit TerminalVideo(int fd);
  // Restores the terminal (attributes reset, the cursor shown), then closes
  // the device it opened itself.
  ~TerminalVideo() override;

  // TRUE when the changes go to a terminal.
  bool Drawing() const override { return fd_ >= 0; }

 private:
  void DrawClearedScreen() override;
  void DrawCells(int first, int last) override;
  void DrawCursorPosition() override;
  void DrawCursorVisibility() override;
  void DrawRestored() override;
  void DrawFreshLine(int row) override;
  void Flush() override;
  bool StandardOutputIsThisScreen() const override;
  void DrawAttribute(std::uint8_t attribute);

  int fd_ = -1;
  bool ownsFd_ = false;
  std::string pending_;
  int terminalAttribute_ = -1;  // the attribute the terminal draws with; -1 unknown
};

}  // namespace dravolin

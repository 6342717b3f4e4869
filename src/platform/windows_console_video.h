// The video BIOS on the Windows console: the screen is kept in a
// ScreenBuffer and every change is mirrored to the console's screen buffer,
// cell by cell with the 16 PC colours as they are. Without a console only
// the buffer is kept.
#pragma once

#include <cstdint>

#include "platform/screen_mirror.h"

namespace dravolin {

class WindowsConsoleVideo final : public ScreenMirror {
 public:
  // Draws on the console (CONOUT$), never on standard output, which may be
  // a pipe or a file; without a console nothing is drawn.
  WindowsConsoleVideo();
  // Draws on the console screen buffer console when it is one; the caller
  // keeps it and closes it after this object is gone.
  explicit WindowsConsoleVideo(void* console);
  // Restores the console (its own text attribute and cursor look back),
  // then closes the one it opened itself.
  ~WindowsConsoleVideo() override;

  // TRUE when the changes go to a console.
  bool Drawing() const override { return console_ != nullptr; }

 private:
  void Attach();
  void DrawClearedScreen() override;
  void DrawCells(int first, int last) override;
  void DrawCursorPosition() override;
  void DrawCursorVisibility() override;
  void DrawRestored() override;
  void DrawFreshLine(int row) override;
  bool StandardOutputIsThisScreen() const override;

  void* console_ = nullptr;  // the console's HANDLE; nullptr without one
  bool ownsConsole_ = false;
  // Where the PC screen's top left cell lies in the console's buffer, and
  // how much of the PC screen the buffer holds.
  int originColumn_ = 0;
  int originRow_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int bufferRows_ = 0;
  // The console as the user had it.
  std::uint16_t savedAttributes_ = 7;
  unsigned long savedCursorSize_ = 25;
  bool savedCursorVisible_ = true;
};

}  // namespace dravolin

// The console: the program's progress lines, written character by character
// onto the text screen through the video BIOS, never to standard output.
// It keeps its own cursor (1-based column and row) and attribute.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video_bios.h"

namespace dravolin {

// Written to the screen, it starts a new line.
inline constexpr char EndOfLine = 30;

class Console {
 public:
  // Module start: reads the video mode and hides the cursor.
  explicit Console(VideoBios& video);

  void ClearScreen();
  void Write(char ch);
  void WriteString(std::string_view text);
  void WriteLn();
  void ShowCursor();
  void HideCursor();
  void GotoXY(std::uint16_t column, std::uint16_t row);
  void SetVideoMode(std::uint16_t mode);
  std::uint16_t GetVideoMode();
  void ScrollUp(std::uint16_t column1, std::uint16_t row1, std::uint16_t column2,
                std::uint16_t row2, std::uint16_t lines, std::uint16_t fillAttribute);
  void ClearWindow(std::uint16_t column1, std::uint16_t row1, std::uint16_t column2,
                   std::uint16_t row2, std::uint16_t background);
  void WriteCharAttr(char ch, std::uint16_t attribute);
  void SetPage(std::uint16_t page);

  std::uint16_t column() const { return column_; }
  std::uint16_t row() const { return row_; }
  bool cursorHidden() const { return cursorHidden_; }

 private:
  VideoBios& video_;
  std::uint16_t column_ = 1;
  std::uint16_t row_ = 1;
  std::uint16_t attribute_ = 7;
  std::uint16_t background_ = 0;
  std::uint16_t videoMode_ = 0;
  std::uint16_t page_ = 0;
  bool cursorHidden_ = true;
};

}  // namespace dravolin

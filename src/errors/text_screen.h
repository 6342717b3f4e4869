// The text screen driver of the message line: its own cursor, attribute and
// colours on the same video BIOS as the console, and the one-row messages on
// the bottom row that put cursor, colours and output mode back afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video_bios.h"

namespace dravolin {

class TextScreen {
 public:
  // Module start: start values, the VGA test, and on a VGA the switch from
  // blinking to bright backgrounds (never switched back).
  explicit TextScreen(VideoBios& video);

  // Set by every BeginMessageLine (and by the error numbers); never cleared.
  bool ScreenTouched = true;
  // Colour word of each message style: low byte foreground, high byte
  // background. Styles 1 to 7 are yellow on black; style 0 keeps the current
  // colours, so its entry is never read.
  std::array<std::uint16_t, 8> StyleColours{0, 14, 14, 14, 14, 14, 14, 14};

  // Stores the colours and sets the attribute of written characters.
  void SetColours(std::uint16_t foreground, std::uint16_t background, bool reverse, bool spare);
  void ReverseOn();
  void ReverseOff();
  // 1-based; moves the hardware cursor too.
  void SetCursor(std::uint16_t column, std::uint16_t row);
  // The hardware cursor, wherever the console or this screen left it.
  void GetCursor(std::uint16_t& column, std::uint16_t& row);
  // Each character up to the first 0 straight to the screen, control codes
  // 10, 13 and 30 acting as they do on the console.
  void DeviceWrite(std::string_view text);
  // One character of a message: other control characters show as a reversed
  // letter (code 1 as "A"); code 0 and code 22 show nothing.
  void WinWriteChar(char ch);
  void WinWriteString(std::string_view text);
  // Blanks from the cursor to column 80 in the current attribute; the cursor stays.
  void ClearToLineEnd();
  // Saves cursor, colours and output mode, takes the colours of the style
  // and puts the cursor at column 1 of the bottom row.
  void BeginMessageLine(std::uint16_t style);
  void EndMessageLine();
  // Layout 0 blanks the rest of the row after the text; layout 4 (and every
  // other layout, which this program does not use) leaves it as it was.
  void ShowMessage(std::uint16_t style, std::uint16_t layout, std::string_view text);

  // The screen driver's own state, for tests.
  std::uint16_t column() const { return column_; }
  std::uint16_t row() const { return row_; }
  std::uint16_t attribute() const { return attribute_; }
  bool brightBackgrounds() const { return brightBackgrounds_; }
  std::uint16_t outputMode() const { return outputMode_; }
  std::uint16_t foreground() const { return foreground_; }
  std::uint16_t background() const { return background_; }
  bool reverse() const { return reverse_; }

 private:
  // One character on the screen with the console's rules.
  void PutChar(char ch);

  VideoBios& video_;

  // The screen driver.
  std::uint16_t column_ = 1;
  std::uint16_t row_ = 1;
  std::uint16_t attribute_ = 7;
  std::uint16_t fillColour_ = 0;
  std::uint16_t page_ = 0;
  std::uint16_t startVideoMode_ = 0;  // kept for restoring the display; unused here
  bool brightBackgrounds_ = false;
  std::uint16_t blinkState_ = 0;

  // Settings shared by the toolkit; in this program the device is always
  // the text screen.
  std::uint16_t outputMode_ = 0;
  std::uint16_t modeValue1_ = 9;
  std::uint16_t modeValue2_ = 9;
  std::uint16_t rows_ = 25;
  std::uint16_t columns_ = 80;

  // Current colours: light grey on black, the console's start attribute.
  std::uint16_t foreground_ = 7;
  std::uint16_t background_ = 0;
  std::uint16_t fill_ = 0;
  bool reverse_ = false;
  bool spare_ = false;
  std::uint16_t subStyle_ = 0;

  // What BeginMessageLine saved.
  struct Saved {
    std::uint16_t column = 1, row = 1;
    std::uint16_t foreground = 7, background = 0, fill = 0;
    bool reverse = false, spare = false;
    std::uint16_t outputMode = 0, modeValue1 = 9, modeValue2 = 9;
  } saved_;
};

}  // namespace dravolin

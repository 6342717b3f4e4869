// The PC video BIOS as the program uses it: an 80 x 25 text screen of
// character cells with attributes, a hardware cursor and scrolling.
// Rows and columns are 0-based here, as the BIOS counts them.
#pragma once

#include <cstdint>

namespace dravolin {

class VideoBios {
 public:
  virtual ~VideoBios() = default;

  // Function 00h: setting a mode clears the screen and homes the cursor.
  virtual void SetVideoMode(std::uint16_t mode) = 0;
  // Function 0Fh: the current mode byte (bit 7 may be set).
  virtual std::uint16_t GetVideoMode() = 0;
  // Function 01h: a start line above 31 hides the cursor.
  virtual void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) = 0;
  // Functions 02h and 03h.
  virtual void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) = 0;
  virtual void GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) = 0;
  // Function 06h: scrolls the window up by lines (0 blanks the whole window);
  // the new lines are blanks with the fill attribute.
  virtual void ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                        std::uint8_t leftColumn, std::uint8_t bottomRow,
                        std::uint8_t rightColumn) = 0;
  // Function 09h: count copies of the character at the cursor; the cursor stays.
  virtual void WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                             std::uint16_t count) = 0;
  // Function 1A00h: TRUE when the display combination names a VGA.
  virtual bool VgaPresent() = 0;
  // Function 1003h: TRUE makes attribute bit 7 blink, FALSE gives bright backgrounds.
  virtual void SetBlink(bool blink) = 0;

  // Not a BIOS call: the output table is about to go to standard output. A
  // screen drawn on the very terminal that standard output is stops drawing
  // there, put back as the user had it, so that the table's lines stand as
  // text below the screen's lines instead of among them.
  virtual void GiveWayToStandardOutput() {}
};

}  // namespace dravolin

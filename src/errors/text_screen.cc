// The message line's screen driver and the one-row messages.
#include "errors/text_screen.h"

#include <algorithm>
#include <array>

namespace dravolin {

namespace {

constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kCarriageReturn = 13;
constexpr std::uint16_t kColourStep = 22;
constexpr std::uint16_t kEndOfLine = 30;
// Output mode 3 is the one mode a message line keeps.
constexpr std::uint16_t kCursorMoveMode = 3;
constexpr std::size_t kMaxClearWidth = 132;

std::uint16_t Code(char ch) { return static_cast<unsigned char>(ch); }

}  // namespace

TextScreen::TextScreen(VideoBios& video) : video_(video) {
  brightBackgrounds_ = video_.VgaPresent();
  startVideoMode_ = video_.GetVideoMode() & 0x7F;
  blinkState_ = 0;
  // Bit 7 of the attribute then means a bright background; the adapter keeps
  // this after the program ends.
  if (brightBackgrounds_) video_.SetBlink(false);
  startVideoMode_ |= 0x80;
}

void TextScreen::SetColours(std::uint16_t foreground, std::uint16_t background, bool reverse,
                            bool spare) {
  foreground_ = foreground;
  background_ = background;
  reverse_ = reverse;
  spare_ = spare;
  std::uint16_t f = foreground & 15;
  std::uint16_t b = background & 15;
  if (reverse) std::swap(f, b);
  if (blinkState_ == 1) {
    b = (b & 7) + 8;
  } else if (!brightBackgrounds_) {
    b &= 7;
  }
  attribute_ = f + 16 * b;
}

void TextScreen::ReverseOn() { SetColours(foreground_, background_, true, spare_); }

void TextScreen::ReverseOff() { SetColours(foreground_, background_, false, spare_); }

void TextScreen::SetCursor(std::uint16_t column, std::uint16_t row) {
  column_ = column;
  row_ = row;
  video_.SetCursorPosition(static_cast<std::uint8_t>(page_), static_cast<std::uint8_t>(row - 1),
                           static_cast<std::uint8_t>(column - 1));
}

void TextScreen::GetCursor(std::uint16_t& column, std::uint16_t& row) {
  std::uint8_t biosRow = 0;
  std::uint8_t biosColumn = 0;
  video_.GetCursorPosition(static_cast<std::uint8_t>(page_), biosRow, biosColumn);
  column = biosColumn + 1;
  row = biosRow + 1;
}

void TextScreen::PutChar(char ch) {
  std::uint16_t code = Code(ch);
  if (code == kCarriageReturn || code == kEndOfLine) column_ = 1;
  if (code == kLineFeed || code == kEndOfLine) {
    if (row_ < rows_) {
      ++row_;
    } else {
      video_.ScrollUp(1, static_cast<std::uint8_t>((fillColour_ & 15) * 16), 0, 0,
                      static_cast<std::uint8_t>(rows_ - 1),
                      static_cast<std::uint8_t>(columns_ - 1));
    }
  } else if (code != kCarriageReturn) {
    video_.WriteCharAttr(static_cast<std::uint8_t>(page_), ch,
                         static_cast<std::uint8_t>(attribute_), 1);
    // No wrap: at the last column further characters overwrite its cell.
    if (column_ < columns_) ++column_;
  }
  video_.SetCursorPosition(static_cast<std::uint8_t>(page_), static_cast<std::uint8_t>(row_ - 1),
                           static_cast<std::uint8_t>(column_ - 1));
}

void TextScreen::DeviceWrite(std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') break;
    PutChar(ch);
  }
}

void TextScreen::WinWriteChar(char ch) {
  std::uint16_t code = Code(ch);
  if (code >= 32 || code == kLineFeed || code == kCarriageReturn || code == kEndOfLine) {
    PutChar(ch);
    return;
  }
  // Code 22 steps the menu colours, which no message of this program uses.
  if (code == 0 || code == kColourStep) return;
  ReverseOn();
  PutChar(static_cast<char>(code + 64));
  ReverseOff();
}

void TextScreen::WinWriteString(std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') break;
    WinWriteChar(ch);
  }
}

void TextScreen::ClearToLineEnd() {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  GetCursor(column, row);
  std::array<char, kMaxClearWidth> blanks{};
  std::size_t count = column <= columns_ ? columns_ - column + 1 : 0;
  count = std::min(count, kMaxClearWidth);
  std::fill_n(blanks.begin(), count, ' ');
  DeviceWrite(std::string_view(blanks.data(), count));
  SetCursor(column, row);
}

void TextScreen::BeginMessageLine(std::uint16_t style) {
  GetCursor(saved_.column, saved_.row);
  saved_.foreground = foreground_;
  saved_.background = background_;
  saved_.fill = fill_;
  saved_.reverse = reverse_;
  saved_.spare = spare_;
  saved_.outputMode = outputMode_;
  saved_.modeValue1 = modeValue1_;
  saved_.modeValue2 = modeValue2_;
  if (outputMode_ != kCursorMoveMode) {
    outputMode_ = 0;
    modeValue1_ = 9;
  }
  subStyle_ = 0;
  // Styles beyond the table keep the current colours, as style 0 does.
  if (style > 0 && style < StyleColours.size()) {
    std::uint16_t colours = StyleColours[style];
    SetColours(colours & 0xFF, colours >> 8, false, false);
  }
  SetCursor(1, rows_);
  ScreenTouched = true;
}

void TextScreen::EndMessageLine() {
  outputMode_ = saved_.outputMode;
  modeValue1_ = saved_.modeValue1;
  modeValue2_ = saved_.modeValue2;
  fill_ = saved_.fill;
  fillColour_ = saved_.fill;
  SetColours(saved_.foreground, saved_.background, saved_.reverse, saved_.spare);
  SetCursor(saved_.column, saved_.row);
  subStyle_ = 0;
}

void TextScreen::ShowMessage(std::uint16_t style, std::uint16_t layout, std::string_view text) {
  BeginMessageLine(style);
  WinWriteString(text);
  if (layout == 0) ClearToLineEnd();
  EndMessageLine();
}

}  // namespace dravolin

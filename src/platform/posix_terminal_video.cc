// The video BIOS mirrored to a POSIX terminal.
#include "platform/posix_terminal_video.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace dravolin {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

// The glyph of every byte on the PC text screen (code page 437), control
// codes included; a cell holding 0 shows as a blank.
constexpr char16_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

void AppendGlyph(char ch, std::string& out) {
  const char16_t code = kGlyphs[static_cast<unsigned char>(ch)];
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The PC numbers its eight colours blue-green-red from bit 0 up, the
// terminal red-green-blue: swap bits 0 and 2.
int TerminalColour(int pcColour) {
  constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColour & 7];
}

// CSI row;column H, 1-based.
void AppendPosition(int row, int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

// A terminal, opened for writing only and not made the controlling one;
// -1 when there is none.
int OpenTerminal(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && !::isatty(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TerminalVideo::TerminalVideo() : fd_(OpenTerminal("/dev/tty")), ownsFd_(true) {}

TerminalVideo::TerminalVideo(int fd) : fd_(fd >= 0 && ::isatty(fd) ? fd : -1) {}

TerminalVideo::~TerminalVideo() {
  Restore();
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

void TerminalVideo::SetVideoMode(std::uint16_t mode) {
  screen_.SetVideoMode(mode);
  if (!Drawing()) return;
  const bool cleared = mode >= 256 || (mode & 0x80) == 0;
  if (cleared) {
    // The cleared screen takes the terminal's own colours.
    pending_ += "\x1b[0m\x1b[2J";
    terminalAttribute_ = -1;
  }
  DrawCursorVisibility();
  DrawCursorPosition();
  Flush();
}

std::uint16_t TerminalVideo::GetVideoMode() { return screen_.GetVideoMode(); }

void TerminalVideo::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  screen_.SetCursorShape(startLine, endLine);
  if (!Drawing()) return;
  DrawCursorVisibility();
  Flush();
}

void TerminalVideo::SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  screen_.SetCursorPosition(page, row, column);
  if (!Drawing()) return;
  DrawCursorPosition();
  Flush();
}

void TerminalVideo::GetCursorPosition(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) {
  screen_.GetCursorPosition(page, row, column);
}

void TerminalVideo::ScrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t topRow,
                             std::uint8_t leftColumn, std::uint8_t bottomRow,
                             std::uint8_t rightColumn) {
  screen_.ScrollUp(lines, fillAttribute, topRow, leftColumn, bottomRow, rightColumn);
  if (!Drawing()) return;
  // The window is drawn again from the buffer, which serves every window
  // alike and never lets the terminal's own scrolling reach lines that are
  // not the PC screen's.
  const int bottom = std::min<int>(bottomRow, kRows - 1);
  const int right = std::min<int>(rightColumn, kColumns - 1);
  if (topRow > bottom || leftColumn > right) return;
  for (int row = topRow; row <= bottom; ++row) {
    DrawCells(row * kColumns + leftColumn, row * kColumns + right + 1);
  }
  DrawCursorPosition();
  Flush();
}

void TerminalVideo::WriteCharAttr(std::uint8_t page, char ch, std::uint8_t attribute,
                                  std::uint16_t count) {
  screen_.WriteCharAttr(page, ch, attribute, count);
  if (!Drawing()) return;
  const int column = screen_.CursorColumn() - 1;
  const int row = screen_.CursorRow() - 1;
  if (column >= kColumns || row >= kRows) return;
  const int first = row * kColumns + column;
  DrawCells(first, std::min<int>(first + count, kColumns * kRows));
  DrawCursorPosition();
  Flush();
}

bool TerminalVideo::VgaPresent() { return screen_.VgaPresent(); }

void TerminalVideo::SetBlink(bool blink) {
  const bool before = screen_.Blink();
  screen_.SetBlink(blink);
  if (!Drawing() || blink == before) return;
  // Cells with attribute bit 7 change their look at once.
  bool drawn = false;
  for (int i = 0; i < kColumns * kRows; ++i) {
    if ((screen_.AttributeAt(i % kColumns + 1, i / kColumns + 1) & 0x80) != 0) {
      DrawCells(i, i + 1);
      drawn = true;
    }
  }
  if (!drawn) return;
  DrawCursorPosition();
  Flush();
}

void TerminalVideo::Restore() {
  if (!Drawing() || restored_) return;
  pending_ += "\x1b[0m\x1b[?25h";
  terminalAttribute_ = -1;
  DrawCursorPosition();
  Flush();
  restored_ = true;
}

void TerminalVideo::DrawCells(int first, int last) {
  int next = -1;  // where the terminal cursor stands after the last glyph
  for (int i = first; i < last; ++i) {
    const int row = i / kColumns + 1;
    const int column = i % kColumns + 1;
    if (i != next) AppendPosition(row, column, pending_);
    DrawAttribute(screen_.AttributeAt(column, row));
    AppendGlyph(screen_.CharAt(column, row), pending_);
    // After the last column the terminal cursor waits to wrap; place it anew.
    next = column < kColumns ? i + 1 : -1;
  }
}

void TerminalVideo::DrawAttribute(std::uint8_t attribute) {
  if (attribute == terminalAttribute_) return;
  terminalAttribute_ = attribute;
  const int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  bool blinking = false;
  if (screen_.Blink()) {
    blinking = (background & 0x08) != 0;
    background &= 0x07;
  }
  const int foregroundCode = (foreground < 8 ? 30 : 90) + TerminalColour(foreground);
  const int backgroundCode = (background < 8 ? 40 : 100) + TerminalColour(background);
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", foregroundCode, backgroundCode,
                blinking ? ";5" : "");
  pending_ += text;
}

void TerminalVideo::DrawCursorPosition() {
  const int column = screen_.CursorColumn();
  const int row = screen_.CursorRow();
  // A cursor off the screen has no place on the terminal; it stays put.
  if (column > kColumns || row > kRows) return;
  AppendPosition(row, column, pending_);
}

void TerminalVideo::DrawCursorVisibility() {
  pending_ += screen_.CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
}

void TerminalVideo::Flush() {
  restored_ = false;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a terminal gone away takes nothing more; the run goes on
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

}  // namespace dravolin

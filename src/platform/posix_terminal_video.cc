// The video BIOS mirrored to a POSIX terminal.
#include "platform/posix_terminal_video.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/pc_glyphs.h"

namespace dravolin {
namespace {

constexpr int kColumns = ScreenBuffer::kColumns;
constexpr int kRows = ScreenBuffer::kRows;

void AppendGlyph(char ch, std::string& out) {
  const char16_t code = PcGlyph(ch);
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

bool TerminalVideo::StandardOutputIsThisScreen() const {
  if (fd_ < 0 || !::isatty(STDOUT_FILENO)) return false;
  // /dev/tty is a device of its own that stands for the controlling
  // terminal; a terminal answers for its session only when it is that one.
  if (ownsFd_) return ::tcgetsid(STDOUT_FILENO) != -1;
  struct stat screen {}, output {};
  return ::fstat(fd_, &screen) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         screen.st_rdev == output.st_rdev;
}

void TerminalVideo::DrawClearedScreen() {
  // The cleared screen takes the terminal's own colours.
  pending_ += "\x1b[0m\x1b[2J";
  terminalAttribute_ = -1;
}

void TerminalVideo::DrawRestored() {
  pending_ += "\x1b[0m\x1b[?25h";
  terminalAttribute_ = -1;
}

void TerminalVideo::DrawFreshLine(int row) {
  if (row <= kRows) {
    AppendPosition(row, 1, pending_);
    return;
  }
  // Below the last row: a line end, which scrolls a terminal of 25 rows.
  AppendPosition(kRows, 1, pending_);
  pending_ += "\r\n";
}

void TerminalVideo::DrawCells(int first, int last) {
  int next = -1;  // where the terminal cursor stands after the last glyph
  for (int i = first; i < last; ++i) {
    const int row = i / kColumns + 1;
    const int column = i % kColumns + 1;
    if (i != next) AppendPosition(row, column, pending_);
    DrawAttribute(Screen().AttributeAt(column, row));
    AppendGlyph(Screen().CharAt(column, row), pending_);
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
  if (Screen().Blink()) {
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
  const int column = Screen().CursorColumn();
  const int row = Screen().CursorRow();
  // A cursor off the screen has no place on the terminal; it stays put.
  if (column > kColumns || row > kRows) return;
  AppendPosition(row, column, pending_);
}

void TerminalVideo::DrawCursorVisibility() {
  pending_ += Screen().CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
}

void TerminalVideo::Flush() {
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

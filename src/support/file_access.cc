// File records over the DOS calls.
#include "support/file_access.h"

#include <array>

#include "support/number_text.h"
#include "support/text.h"
#include "support/text_utilities.h"
#include "support/words.h"

namespace dravolin {

namespace {

constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr std::uint16_t kSkipChunk = 2048;

// The outcome of open, create and close: failed, and the end flag with it.
void SetOutcome(FileRecord& f, bool& failed) {
  failed = f.error != 0;
  f.atEnd = failed;
}

// After a transfer of n bytes that moved m.
void TransferCheck(FileRecord& f, std::uint16_t n, std::uint16_t m) {
  if (f.error == 0 && m < n) f.error = ShortTransfer;
  if (f.error != 0) f.atEnd = true;
}

void ReadBytes(DosCalls& dos, FileRecord& f, char* buffer, std::uint16_t n) {
  if (f.error != 0) return;
  std::uint16_t count = 0;
  dos.DosRead(f.handle, buffer, n, count, f.error);
  TransferCheck(f, n, count);
}

void WriteBytes(DosCalls& dos, FileRecord& f, const char* buffer, std::uint16_t n) {
  if (f.error != 0) return;
  std::uint16_t count = 0;
  dos.DosWrite(f.handle, buffer, n, count, f.error);
  TransferCheck(f, n, count);
}

// A transfer asks for at most 65535 bytes, the most a DOS call takes.
std::uint16_t Capacity(std::span<const char> s) {
  return static_cast<std::uint16_t>(s.size() < 65535 ? s.size() : 65535);
}

}  // namespace

FileAccess::FileAccess(DosCalls& dos) : dos_(dos) {}

void FileAccess::OpenFile(FileRecord& f, std::string_view name, bool& failed) {
  dos_.DosOpen(f.handle, name, 0, f.error);
  f.writing = false;
  SetOutcome(f, failed);
}

void FileAccess::CreateFile(FileRecord& f, std::string_view name, bool& failed) {
  dos_.DosCreate(f.handle, name, f.error);
  f.writing = true;
  SetOutcome(f, failed);
}

void FileAccess::OpenStandardOutput(FileRecord& f, bool& failed) {
  dos_.DosDuplicate(f.handle, 1, f.error);
  f.writing = true;
  SetOutcome(f, failed);
}

void FileAccess::CloseFile(FileRecord& f, bool& failed) {
  dos_.DosClose(f.handle, f.error);
  SetOutcome(f, failed);
}

bool FileAccess::FileExists(std::string_view name) {
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  dos_.DosOpen(handle, name, 0, error);
  if (error != 0) return false;
  dos_.DosClose(handle, error);
  return true;
}

void FileAccess::ReadBlock(FileRecord& f, std::span<char> buffer) {
  ReadBytes(dos_, f, buffer.data(), Capacity(buffer));
}

void FileAccess::SkipBytes(FileRecord& f, std::uint16_t n) {
  std::array<char, kSkipChunk> scratch;
  while (n > 0 && f.error == 0) {
    std::uint16_t chunk = n < kSkipChunk ? n : kSkipChunk;
    ReadBytes(dos_, f, scratch.data(), chunk);
    n = static_cast<std::uint16_t>(n - chunk);
  }
}

void FileAccess::SeekRecord(FileRecord& f, std::uint16_t record, std::uint16_t size,
                            std::uint16_t offset) {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  // Record 0 wraps to 65535 before the multiplication.
  MulLong(static_cast<std::uint16_t>(record - 1), size, low, high);
  AddLong(offset, low, high);
  dos_.DosSeek(f.handle, high, low, f.error);
}

void FileAccess::ReadFixedText(FileRecord& f, std::span<char> text) {
  ReadBytes(dos_, f, text.data(), Capacity(text));
  if (f.error != 0 && !text.empty()) text[0] = '\0';
}

void FileAccess::ReadLine(FileRecord& f, std::span<char> text) {
  if (!text.empty()) text[0] = '\0';
  std::size_t k = 0;
  for (;;) {
    char b = 0;
    ReadBytes(dos_, f, &b, 1);
    if (f.error != 0) break;
    if (b == kCtrlZ) {
      f.atEnd = true;
      break;
    }
    if (b == kCr) {
      // The byte after a CR is always taken as the line end, whatever it is.
      char end = 0;
      ReadBytes(dos_, f, &end, 1);
      break;
    }
    // A line of a file written on Unix ends in LF alone.
    if (b == kLf) break;
    if (k < text.size()) text[k++] = b;
  }
  if (k < text.size()) text[k] = '\0';
}

void FileAccess::ReadCardinalLine(FileRecord& f, std::uint16_t& n) {
  Text<80> line;
  ReadCardinalLine(f, n, line);
}

void FileAccess::ReadCardinalLine(FileRecord& f, std::uint16_t& n, Text<80>& line) {
  ReadLine(f, line);
  if (StripComments) StripComment(line);
  bool ok = false;
  TextToCard(line.view(), n, ok);
}

void FileAccess::ReadRealLine(FileRecord& f, double& x) {
  Text<80> line;
  ReadRealLine(f, x, line);
}

void FileAccess::ReadRealLine(FileRecord& f, double& x, Text<80>& line) {
  ReadLine(f, line);
  if (StripComments) StripComment(line);
  bool ok = false;
  TextToReal(line.view(), x, ok);
}

void FileAccess::SkipLines(FileRecord& f, std::uint16_t n) {
  Text<110> line;
  for (std::uint16_t i = 0; i < n; ++i) ReadLine(f, line);
}

void FileAccess::WriteLine(FileRecord& f, std::string_view text) {
  line_.assign(text);
  line_.append({kCr, kLf});
  WriteEndedLine(f, line_);
}

void FileAccess::WriteEndedLine(FileRecord& f, std::string_view line) {
  // A DOS write moves at most 65535 bytes, so a longer line takes as many
  // writes as it needs.
  while (!line.empty()) {
    const std::uint16_t n = Capacity(line);
    WriteBytes(dos_, f, line.data(), n);
    line.remove_prefix(n);
  }
}

}  // namespace dravolin

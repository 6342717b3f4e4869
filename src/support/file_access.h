// Files through file records: sticky error codes, an end flag, DOS text
// lines with CR LF and the Ctrl-Z end mark, blocks, and numbers on lines.
// No operation prints anything or stops the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "support/dos_calls.h"
#include "support/text.h"

namespace dravolin {

// A read or write that moved fewer bytes than asked; the end of a file shows so.
inline constexpr std::uint16_t ShortTransfer = 29;

struct FileRecord {
  std::uint16_t handle = 0;
  std::uint16_t error = 0;
  bool atEnd = false;
  bool writing = false;
};

class FileAccess {
 public:
  explicit FileAccess(DosCalls& dos);

  // While TRUE, the number readers cut a configuration comment off the line.
  bool StripComments = false;

  void OpenFile(FileRecord& f, std::string_view name, bool& failed);
  void CreateFile(FileRecord& f, std::string_view name, bool& failed);
  // The record made for writing to standard output, as CreateFile makes one
  // for a file; closing it leaves standard output itself open.
  void OpenStandardOutput(FileRecord& f, bool& failed);
  // The close's result replaces the error, so an earlier one is forgotten.
  void CloseFile(FileRecord& f, bool& failed);
  bool FileExists(std::string_view name);
  void ReadBlock(FileRecord& f, std::span<char> buffer);
  void SkipBytes(FileRecord& f, std::uint16_t n);
  void SeekRecord(FileRecord& f, std::uint16_t record, std::uint16_t size, std::uint16_t offset);
  void ReadFixedText(FileRecord& f, std::span<char> text);
  void ReadLine(FileRecord& f, std::span<char> text);
  void ReadCardinalLine(FileRecord& f, std::uint16_t& n);
  // The same, and line is the text the number was read from, its comment
  // cut off while StripComments is TRUE.
  void ReadCardinalLine(FileRecord& f, std::uint16_t& n, Text<80>& line);
  void ReadRealLine(FileRecord& f, double& x);
  // The same, and line is the text the number was read from.
  void ReadRealLine(FileRecord& f, double& x, Text<80>& line);
  void SkipLines(FileRecord& f, std::uint16_t n);
  // The text, however long, then CR LF. The view is the text: its length is
  // not looked for again.
  void WriteLine(FileRecord& f, std::string_view text);
  // A line that holds its CR LF at its end already, however long: one DOS
  // write, or as many as a line longer than one write takes.
  void WriteEndedLine(FileRecord& f, std::string_view line);

  DosCalls& Calls() { return dos_; }

 private:
  DosCalls& dos_;
  // A line written by WriteLine, with its CR LF.
  std::string line_;
};

}  // namespace dravolin

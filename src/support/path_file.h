// The path file of 66-byte directory entries, the joining of a directory
// with a file name, and the two option-line readers of the configuration.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

class PathFile {
 public:
  explicit PathFile(FileAccess& files);

  Text<1> nameLetter{"A"};
  Text<66> baseDirectory;

  // Kinds 1 to 5 name the module's files; 0 and 6 take name as it is.
  void MakeFileName(std::uint16_t kind, std::span<char> name);
  // Entry n (from 1) into directory; lastErrorNumber := 650 when the path
  // file cannot be opened or closed (directory then keeps what it held).
  void ReadPathEntry(std::uint16_t n, std::span<char> directory, std::uint16_t& lastErrorNumber);

 private:
  FileAccess& files_;
};

void JoinPath(std::string_view directory, std::string_view name, std::span<char> result);
bool IsYes(char ch);
// One line with its comment always removed, cut to the capacity of text.
void ReadCommentFreeLine(FileAccess& files, FileRecord& f, std::span<char> text);
// TRUE when the first non-blank character of the line is Y or y.
void ReadYesNo(FileAccess& files, FileRecord& f, bool& answer);
// The same, and line is the text answered, its comment cut off while
// StripComments is TRUE.
void ReadYesNo(FileAccess& files, FileRecord& f, bool& answer, Text<80>& line);

}  // namespace dravolin

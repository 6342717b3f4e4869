// The path file, path joining and the option-line readers.
#include "support/path_file.h"

#include <string>

#include "support/text_utilities.h"

namespace dravolin {

namespace {

constexpr std::uint16_t kPathEntrySize = 66;
constexpr std::uint16_t kPathFileError = 650;

std::string_view KindWord(std::uint16_t kind) {
  switch (kind) {
    case 1:
      return "PATH";
    case 2:
      return "DRIVER";
    case 3:
      return "CMD";
    case 4:
      return "OPTION";
    case 5:
      return "NAME";
    default:
      return {};
  }
}

}  // namespace

PathFile::PathFile(FileAccess& files) : files_(files) {}

void PathFile::MakeFileName(std::uint16_t kind, std::span<char> name) {
  // Kinds 0 and 6 (and any kind without a word) keep the name given in.
  std::string base(KindWord(kind));
  if (base.empty()) base = std::string(TextView(name));
  base += ".0I";
  base += nameLetter.view();
  JoinPath(baseDirectory.view(), base, name);
}

void PathFile::ReadPathEntry(std::uint16_t n, std::span<char> directory,
                             std::uint16_t& lastErrorNumber) {
  FileName name;
  MakeFileName(1, name);
  FileRecord f;
  bool failed = false;
  files_.OpenFile(f, name.view(), failed);
  if (!failed) {
    Text<kPathEntrySize> entry;
    files_.SeekRecord(f, n, kPathEntrySize, 0);
    files_.ReadFixedText(f, entry);
    StrAssign(entry.view(), directory);
    files_.CloseFile(f, failed);
  }
  if (failed) lastErrorNumber = kPathFileError;
}

void JoinPath(std::string_view directory, std::string_view name, std::span<char> result) {
  directory = TextView(directory);
  name = TextView(name);
  // Built apart first: result may be the same array as either input.
  std::string path;
  if ((!name.empty() && name[0] == '\\') || (name.size() >= 2 && name[1] == ':')) {
    path = name;
  } else if (!directory.empty() && directory.back() == '\\') {
    path = std::string(directory) + std::string(name);
  } else {
    path = std::string(directory) + "\\" + std::string(name);
  }
  StrAssign(path, result);
}

bool IsYes(char ch) { return ch == 'Y' || ch == 'y'; }

void ReadCommentFreeLine(FileAccess& files, FileRecord& f, std::span<char> text) {
  Text<110> line;
  files.ReadLine(f, line);
  StripComment(line);
  StrAssign(line.view(), text);
}

void ReadYesNo(FileAccess& files, FileRecord& f, bool& answer) {
  Text<80> line;
  ReadYesNo(files, f, answer, line);
}

void ReadYesNo(FileAccess& files, FileRecord& f, bool& answer, Text<80>& line) {
  files.ReadLine(f, line);
  if (files.StripComments) StripComment(line);
  Text<80> word = line;
  DeleteBlanks(word);
  answer = IsYes(word[0]);
}

}  // namespace dravolin

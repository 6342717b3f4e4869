// The frame around the cells: header and footer lines, table starts and
// ends in the four output modes, and TeX escaping.
#include "driver/table_output.h"

#include <array>

#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {
namespace {

// The letter of a column in the tabular's column letters: numbers and
// temperatures to the right, words to the left.
char ColumnLetter(std::uint16_t n) {
  if ((n >= 4 && n <= 13) || (n >= 20 && n <= 30)) return 'l';
  return 'r';
}

// What a TeX special character becomes. Backslash, braces, hash and tilde
// stay as they are.
constexpr std::string_view Replacement(char ch) {
  switch (ch) {
    case '"': return "'";
    case '$': return "\\$";
    case '%': return "\\%";
    case '&': return "\\&";
    case '_': return "\\_";
    case '<': return "$<$";
    case '>': return "$>$";
    case '|': return "$|$";
    case '^': return "$\\uparrow$";
    default: return {};
  }
}

// Which characters have a replacement, by code.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (int code = 0; code < 256; ++code) {
    special[static_cast<std::size_t>(code)] = !Replacement(static_cast<char>(code)).empty();
  }
  return special;
}();

}  // namespace

void AppendEscaped(std::uint16_t outputMode, std::string_view text, std::string& out) {
  if (outputMode != 0 && outputMode != 1) {
    out.append(text);
    return;
  }
  // Each character is looked at once, in order, and what it becomes is
  // never looked at again. Runs of plain characters go in whole.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!kSpecial[static_cast<unsigned char>(text[i])]) continue;
    out.append(text.substr(plain, i - plain)).append(Replacement(text[i]));
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

void EscapeTeX(std::uint16_t outputMode, std::span<char> text) {
  if (outputMode != 0 && outputMode != 1) return;
  // Escaping goes from left to right and each character's replacement
  // depends on that character alone, so escaping in place and dropping what
  // passes the capacity keeps exactly the beginning of the whole escaped text.
  std::string escaped;
  AppendEscaped(outputMode, TextView(text), escaped);
  StrAssign(escaped, text);
}

TableOutput::TableOutput(FileAccess& files, FileRecord& outputFile, const Settings& settings)
    : files_(files), outputFile_(outputFile), settings_(settings) {}

void TableOutput::WriteOutputLine(std::string_view text) { files_.WriteLine(outputFile_, text); }

void TableOutput::WriteConfiguredLines(
    std::uint16_t count, const std::array<LayoutLine, kMaxConfiguredLines + 1>& lines) {
  if (!settings_.writeHeaderFooter) return;
  // The reader never stores more than the list holds; stay inside it anyway.
  if (count > kMaxConfiguredLines) count = kMaxConfiguredLines;
  for (std::uint16_t i = 1; i <= count; ++i) WriteOutputLine(lines[i].view());
}

void TableOutput::StartTable(bool withHeaderRow) {
  if (settings_.outputMode == 2) {
    WriteOutputLine(settings_.tableStartLine.view());
    return;
  }
  if (settings_.outputMode != 1) return;

  const std::uint16_t count = settings_.columnCount;
  Text<1024> columnLine("\\begin{tabular}{|");
  for (std::uint16_t k = 1; k <= count; ++k) {
    const char letter[2] = {ColumnLetter(settings_.columnList[k]), '\0'};
    Append(letter, columnLine);
    if (settings_.columnRules && k < count) Append("|", columnLine);
  }
  Append("|}\\hline", columnLine);
  WriteOutputLine(columnLine.view());

  if (!withHeaderRow) return;
  // The header row is written whole, however long its titles make it.
  std::string row = " ";
  for (std::uint16_t k = 1; k <= count; ++k) {
    const std::uint16_t n = settings_.columnList[k];
    // Column numbers outside the titles table get an empty title.
    Text<30> title;
    if (n <= kColumnNumbers) title = Text<30>(settings_.ColumnTitles[n].view());
    // Titles from the configuration may carry TeX markup; field names are
    // text, escaped in a work text of 30 characters.
    if (!settings_.titlesFromConfig) EscapeTeX(settings_.outputMode, title);
    row.append(title.view());
    if (k < count) row.append(" & ");
  }
  row.append(" \\\\ \\hline\\hline");
  WriteOutputLine(row);
}

void TableOutput::EndTable() {
  if (settings_.outputMode == 1) {
    if (!settings_.rowRules) WriteOutputLine(" \\hline");
    WriteOutputLine("\\end{tabular}");
  } else if (settings_.outputMode == 2) {
    WriteOutputLine(settings_.tableEndLine.view());
  }
  WriteOutputLine("");
}

}  // namespace dravolin

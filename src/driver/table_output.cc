// The frame around the cells: header and footer lines, table starts and
// ends in the four output modes, and TeX escaping.
#include "driver/table_output.h"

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

}  // namespace

void EscapeTeX(std::uint16_t outputMode, std::span<char> text) {
  if (outputMode != 0 && outputMode != 1) return;
  // The scan goes on behind whatever was put in, so inserted characters are
  // never treated again. The length is taken again only after a change: most
  // cells hold nothing to escape, and measuring the text at every character
  // would make a long cell cost the square of its length.
  std::size_t length = TextLength(text);
  std::uint16_t i = 0;
  while (i < length) {
    std::string_view replacement;
    switch (text[i]) {
      case '"':
        text[i] = '\'';
        break;
      case '$':
      case '%':
      case '&':
      case '_':
        StrInsert("\\", text, i);
        length = TextLength(text);
        ++i;
        break;
      case '<':
        replacement = "$<$";
        break;
      case '>':
        replacement = "$>$";
        break;
      case '|':
        replacement = "$|$";
        break;
      case '^':
        replacement = "$\\uparrow$";
        break;
      default:
        break;
    }
    if (!replacement.empty()) {
      StrDelete(text, i, 1);
      StrInsert(replacement, text, i);
      length = TextLength(text);
      i = static_cast<std::uint16_t>(i + replacement.size());
    } else {
      ++i;
    }
  }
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
  Text<1024> row(" ");
  for (std::uint16_t k = 1; k <= count; ++k) {
    const std::uint16_t n = settings_.columnList[k];
    // Column numbers outside the titles table get an empty title.
    Text<30> title;
    if (n <= kColumnNumbers) title = Text<30>(settings_.ColumnTitles[n].view());
    // Titles from the configuration may carry TeX markup; field names are text.
    if (!settings_.titlesFromConfig) EscapeTeX(settings_.outputMode, title);
    Append(title.view(), row);
    if (k < count) Append(" & ", row);
  }
  Append(" \\\\ \\hline\\hline", row);
  WriteOutputLine(row.view());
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

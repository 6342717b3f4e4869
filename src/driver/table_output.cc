// The frame around the cells: header and footer lines, table starts and
// ends in the four output modes.
#include "driver/table_output.h"

#include <array>

#include "driver/tex_escape.h"
#include "records/columns.h"
#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {

TableOutput::TableOutput(FileAccess& files, FileRecord& outputFile, const Settings& settings,
                         std::optional<CodePage> utf8From)
    : files_(files), outputFile_(outputFile), settings_(settings), utf8From_(utf8From) {}

void TableOutput::WriteOutputLine(std::string_view text) {
  if (!utf8From_) {
    files_.WriteLine(outputFile_, text);
    return;
  }
  // Bytes below 128 are the same in UTF-8, CR LF among them; the text is
  // made and cut as bytes before it is converted, so widths stay those of
  // the library.
  utf8_.clear();
  AppendUtf8(*utf8From_, text, utf8_);
  utf8_.append("\r\n");
  files_.WriteEndedLine(outputFile_, utf8_);
}

void TableOutput::WriteOutputRow(RowText& row) {
  if (utf8From_) {
    WriteOutputLine(row.view());
    return;
  }
  char* end = row.Room(2);
  end[0] = '\r';
  end[1] = '\n';
  files_.WriteEndedLine(outputFile_, std::string_view(row.view().data(), row.size() + 2));
}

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

  if (!framesFixed_) MakeFrameLines();
  WriteOutputLine(columnLine_.view());
  if (withHeaderRow) WriteOutputLine(headerRow_.view());
}

void TableOutput::MakeFrameLines() {
  const std::uint16_t count = settings_.columnCount;
  Text<1024> columnLine("\\begin{tabular}{|");
  for (std::uint16_t k = 1; k <= count; ++k) {
    const char letter[2] = {ColumnOf(settings_.columnList[k]).letter, '\0'};
    Append(letter, columnLine);
    if (settings_.columnRules && k < count) Append("|", columnLine);
  }
  Append("|}\\hline", columnLine);
  columnLine_.clear();
  columnLine_.Append(columnLine.view());

  // The header row is written whole, however long its titles make it.
  RowText& row = headerRow_;
  row.clear();
  row.Append(' ');
  for (std::uint16_t k = 1; k <= count; ++k) {
    const std::uint16_t n = settings_.columnList[k];
    // Column numbers outside the titles table get an empty title.
    Text<30> title;
    if (n <= kColumnNumbers) title = Text<30>(settings_.ColumnTitles[n].view());
    // Titles from the configuration may carry TeX markup; field names are
    // text, escaped in a work text of 30 characters.
    if (!settings_.titlesFromConfig) EscapeTeX(settings_.outputMode, title);
    row.Append(title.view());
    if (k < count) row.Append(" & ");
  }
  row.Append(" \\\\ \\hline\\hline");
}

void TableOutput::FixFrameLines() {
  MakeFrameLines();
  framesFixed_ = true;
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

// Everything written to the output file apart from the cells: header and
// footer lines, the start and end of each table, the tabular column
// letters and header row, and the escaping of TeX special characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/row_text.h"
#include "driver/settings.h"
#include "support/file_access.h"

namespace dravolin {

// Appends text to out with its TeX special characters escaped when
// outputMode is 0 or 1, and as it stands in the other modes. Nothing is cut.
void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out);
// Escapes the TeX special characters of text in place; an insertion that
// passes the capacity drops characters at the end. Does nothing unless
// outputMode is 0 or 1.
void EscapeTeX(std::uint16_t outputMode, std::span<char> text);

class TableOutput {
 public:
  TableOutput(FileAccess& files, FileRecord& outputFile, const Settings& settings);

  // The text followed by CR LF; errors stay in the file record.
  void WriteOutputLine(std::string_view text);
  // lines[1..count] (entry 0 unused), written only when writeHeaderFooter.
  void WriteConfiguredLines(std::uint16_t count,
                            const std::array<LayoutLine, kMaxConfiguredLines + 1>& lines);
  void StartTable(bool withHeaderRow);
  // Every table, in every mode, is followed by an empty line.
  void EndTable();

 private:
  FileAccess& files_;
  FileRecord& outputFile_;
  const Settings& settings_;
};

}  // namespace dravolin

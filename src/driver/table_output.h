// Everything written to the output file apart from the cells: header and
// footer lines, the start and end of each table, the tabular column
// letters and header row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/row_text.h"
#include "driver/settings.h"
#include "support/code_pages.h"
#include "support/file_access.h"

namespace dravolin {

class TableOutput {
 public:
  // With utf8From, every line leaves as UTF-8, each byte read as the
  // character it stands for in that code page; without, as it stands.
  TableOutput(FileAccess& files, FileRecord& outputFile, const Settings& settings,
              std::optional<CodePage> utf8From = std::nullopt);

  // The text followed by CR LF; errors stay in the file record.
  void WriteOutputLine(std::string_view text);
  // The same for a row: its CR LF is put in the room after its end, which
  // the row keeps for the next, and not counted in it.
  void WriteOutputRow(RowText& row);
  // lines[1..count] (entry 0 unused), written only when writeHeaderFooter.
  void WriteConfiguredLines(std::uint16_t count,
                            const std::array<LayoutLine, kMaxConfiguredLines + 1>& lines);
  void StartTable(bool withHeaderRow);
  // The tabular's start line and header row depend on the settings alone:
  // from this call on they are made no more, but written as they are now.
  // Until it, every table start makes them from the settings of the moment.
  void FixFrameLines();
  // Every table, in every mode, is followed by an empty line.
  void EndTable();

 private:
  // The tabular's start line and its header row, for mode 1.
  void MakeFrameLines();

  FileAccess& files_;
  FileRecord& outputFile_;
  const Settings& settings_;
  std::optional<CodePage> utf8From_;
  std::string utf8_;
  bool framesFixed_ = false;
  RowText columnLine_;
  RowText headerRow_;
};

}  // namespace dravolin

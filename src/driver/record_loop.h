// The record loop: every library record once, in file order; the selection;
// one row per selected record; and the breaks between tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/cell_text.h"
#include "driver/settings.h"
#include "driver/table_output.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

// Clears selected when the record fails a test of the configuration's
// selection (the identifier, carrier, material and code limits, the defect
// kinds and the treatments).
void SelectRecord(const Settings& settings, const LibraryRecord& raw, const DefectRecord& rec,
                  bool& selected);

class RecordLoop {
 public:
  RecordLoop(FileAccess& files, FileRecord& libraryFile, const Settings& settings,
             TableOutput& table, CellTexts& cells);

  // Writes all tables of the output. Gives the number of records that could
  // be read whole: recordCount, unless the library ends early, in which case
  // the loop stops at the first record it cannot read and ends the table.
  std::uint16_t ConvertRecords(std::uint16_t recordCount);

  // Reads the next record and writes its row when it is selected (a step of
  // ConvertRecords). Gives FALSE, and selects nothing, when the record could
  // not be read whole.
  bool ProcessRecord(std::uint16_t recordIndex, std::uint16_t runningNumber, bool& selected);

 private:
  void AssembleRow(std::uint16_t recordIndex, std::uint16_t runningNumber);

  FileAccess& files_;
  FileRecord& libraryFile_;
  const Settings& settings_;
  TableOutput& table_;
  CellTexts& cells_;

  // Filled anew for every record.
  LibraryRecord raw_;
  FieldTexts fields_;
  DefectRecord rec_;
  DefectText txt_;
  // The row being assembled: written whole, however long.
  RowText row_;
  // What goes between two cells (a blank, the layout's separator of 20
  // characters at most and a blank), made by ConvertRecords, with 0 bytes
  // after it.
  // For each position of the column list, how its cell is made.
  std::array<CellTexts::CellPlan, kMaxColumnCount + 1> plans_{};
  std::array<char, 32> cellSeparator_{};
  std::size_t cellSeparatorLength_ = 0;
};

}  // namespace dravolin

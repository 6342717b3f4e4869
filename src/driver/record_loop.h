// The record loop: every library record read once, in file order; one row
// per selected record, made here or taken from the workers that make rows
// ahead; and the breaks between tables.
#pragma once

#include <cstdint>

#include "driver/cell_text.h"
#include "driver/row_maker.h"
#include "driver/row_workers.h"
#include "driver/settings.h"
#include "driver/table_output.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

class RecordLoop {
 public:
  // The rows are made with cells; workerThreads workers (none for 0) make
  // rows ahead with copies of emission, the physics of cells.
  RecordLoop(FileAccess& files, FileRecord& libraryFile, const Settings& settings,
             TableOutput& table, CellTexts& cells, const Emission& emission,
             unsigned workerThreads);

  // Writes all tables of the output. Gives the number of records that could
  // be read whole: recordCount, unless the library ends early, in which case
  // the loop stops at the first record it cannot read and ends the table.
  std::uint16_t ConvertRecords(std::uint16_t recordCount);
  // The records ConvertRecords selected, counted without the wrap of the
  // running number.
  std::uint32_t SelectedCount() const { return selectedCount_; }

  // Reads the next record and writes its row when it is selected (a step of
  // ConvertRecords). Gives FALSE, and selects nothing, when the record could
  // not be read whole.
  bool ProcessRecord(std::uint16_t recordIndex, std::uint16_t runningNumber, bool& selected);

 private:
  // Records the loop reads at most.
  std::uint16_t recordCount_ = 0;
  std::uint32_t selectedCount_ = 0;
  FileAccess& files_;
  FileRecord& libraryFile_;
  const Settings& settings_;
  TableOutput& table_;
  RowMaker maker_;
  RowWorkers workers_;

  // Filled anew for every record.
  LibraryRecord raw_;
  // The row being assembled: written whole, however long.
  RowText row_;
};

}  // namespace dravolin

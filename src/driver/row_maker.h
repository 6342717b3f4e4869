// The row of one library record: its decoding, the selection, and the cells
// of the configured columns joined by the layout's separator, made the same
// way for every record of a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/cell_text.h"
#include "driver/row_text.h"
#include "driver/settings.h"
#include "records/library_record.h"
#include "records/vocabularies.h"

namespace dravolin {

// Whether the record passes every test of the configuration's selection
// (the identifier, carrier, material and code limits, the defect kinds and
// the treatments).
bool SelectRecord(const Settings& settings, const LibraryRecord& raw, const DefectRecord& rec);

class RowMaker {
 public:
  // The cells' physics is that of cells; the plan of the columns and the
  // separator are found here, once.
  RowMaker(const Settings& settings, CellTexts& cells);

  // Decodes a record that is in use and tells whether the selection takes it.
  bool Select(const LibraryRecord& raw);
  // The row of the record Select looked at last (raw must still hold it):
  // row is cleared and receives the whole row, however long.
  void MakeRow(const LibraryRecord& raw, std::uint16_t recordIndex, std::uint16_t runningNumber,
               RowText& row);

  // Where the running-number cells go in a row made without them.
  struct RunningNumberPlaces {
    std::array<std::uint32_t, kMaxColumnCount> at{};
    std::size_t count = 0;
  };
  // The same row without the running-number cells, which depend on the
  // records before this one: their places are kept instead.
  void MakeRowWithoutRunningNumbers(const LibraryRecord& raw, std::uint16_t recordIndex,
                                    RowText& row, RunningNumberPlaces& places);
  // The whole row from one made without its running numbers.
  void PutRunningNumbers(std::string_view partial, const RunningNumberPlaces& places,
                         std::uint16_t runningNumber, RowText& row);

 private:
  // MakeRow, with the running-number cells left out and their places kept
  // when places is given.
  void Assemble(const LibraryRecord& raw, std::uint16_t recordIndex, std::uint16_t runningNumber,
                RowText& row, RunningNumberPlaces* places);

  const Settings& settings_;
  CellTexts& cells_;
  // Made anew for every record.
  FieldTexts fields_;
  DefectRecord rec_;
  DefectText txt_;
  // For each position of the column list, how its cell is made.
  std::array<CellTexts::CellPlan, kMaxColumnCount + 1> plans_{};
  // What goes between two cells (a blank, the layout's separator of 20
  // characters at most and a blank), with 0 bytes after it.
  std::array<char, 32> cellSeparator_{};
  std::size_t cellSeparatorLength_ = 0;
};

}  // namespace dravolin

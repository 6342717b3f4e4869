// The record loop: reading, rows taken from the workers or made here, writing.
#include "driver/record_loop.h"

#include <string_view>

#include "support/dos_calls.h"

namespace dravolin {

RecordLoop::RecordLoop(FileAccess& files, FileRecord& libraryFile, const Settings& settings,
                       TableOutput& table, CellTexts& cells, const Emission& emission,
                       unsigned workerThreads)
    : files_(files),
      libraryFile_(libraryFile),
      settings_(settings),
      table_(table),
      maker_(settings, cells),
      workers_(settings, emission, workerThreads) {}

std::uint16_t RecordLoop::ConvertRecords(std::uint16_t recordCount) {
  recordCount_ = recordCount;
  selectedCount_ = 0;
  table_.FixFrameLines();
  table_.StartTable(true);
  // 16-bit counters as the program always kept them: runningNumber wraps
  // after the 65,535th selected record, a number no cell can show, and
  // tableNumber could wrap only at the break after the last possible record.
  std::uint16_t runningNumber = 1;
  std::uint16_t rowsInTable = 1;
  std::uint16_t tableNumber = 1;
  std::uint16_t recordsRead = 0;

  for (std::uint32_t recordIndex = 1; recordIndex <= recordCount; ++recordIndex) {
    bool selected = false;
    if (!ProcessRecord(static_cast<std::uint16_t>(recordIndex), runningNumber, selected)) break;
    ++recordsRead;
    if (selected) {
      ++selectedCount_;
      ++rowsInTable;
      ++runningNumber;
    }
    // Made after every record, selected or not.
    if ((tableNumber == 1 && rowsInTable >= settings_.firstTableRows) ||
        (tableNumber > 1 && rowsInTable >= settings_.nextTableRows)) {
      table_.EndTable();
      ++tableNumber;
      if (settings_.repeatHeaderRow) {
        table_.StartTable(true);
        rowsInTable = 1;
      } else {
        table_.StartTable(false);
        rowsInTable = 0;
      }
    }
  }
  workers_.Stop();
  table_.EndTable();
  return recordsRead;
}

bool RecordLoop::ProcessRecord(std::uint16_t recordIndex, std::uint16_t runningNumber,
                               bool& selected) {
  selected = false;
  bool inUse = false;
  if (!ReadLibraryRecord(files_, libraryFile_, raw_, inUse)) return false;
  if (workers_.HasWorkers()) {
    // The records after this one are made ahead while this one is, as far
    // as the library's next bytes are in memory already.
    const RowWorkers::Made made = workers_.Take(
        recordIndex, runningNumber, raw_,
        [this] {
          files_.Calls().ReadOnAhead(libraryFile_.handle);
          return files_.Calls().ReadAhead(libraryFile_.handle);
        },
        recordCount_);
    if (made.made) {
      selected = made.selected;
      if (!selected) return true;
      if (made.places->count == 0) {
        table_.WriteOutputRow(*made.row);
      } else if (made.assumedNumber == runningNumber) {
        table_.WriteOutputRow(*made.whole);
      } else {
        maker_.PutRunningNumbers(made.row->view(), *made.places, runningNumber, row_);
        table_.WriteOutputRow(row_);
      }
      return true;
    }
  }
  selected = inUse && maker_.Select(raw_);
  if (selected) {
    maker_.MakeRow(raw_, recordIndex, runningNumber, row_);
    table_.WriteOutputRow(row_);
  }
  return true;
}

}  // namespace dravolin

// The record loop, the selection and the rows.
#include "driver/record_loop.h"

#include <algorithm>
#include <cstring>

#include "support/dos_calls.h"
#include "support/text_utilities.h"

namespace dravolin {

RecordLoop::RecordLoop(FileAccess& files, FileRecord& libraryFile, const Settings& settings,
                       TableOutput& table, CellTexts& cells)
    : files_(files), libraryFile_(libraryFile), settings_(settings), table_(table), cells_(cells) {}

std::uint16_t RecordLoop::ConvertRecords(std::uint16_t recordCount) {
  // The text between two cells is the same in every row of the run.
  Text<24> separator;
  if (settings_.outputMode > 1) {
    Concat3(" ", settings_.separator, " ", separator);
  } else {
    StrAssign(" & ", separator);
  }
  cellSeparator_.fill('\0');
  std::copy_n(separator.chars.data(), separator.length(), cellSeparator_.data());
  cellSeparatorLength_ = separator.length();
  for (std::uint16_t k = 1; k <= settings_.columnCount; ++k) {
    plans_[k] = cells_.PlanCell(settings_.columnList[k]);
  }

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
  table_.EndTable();
  return recordsRead;
}

bool RecordLoop::ProcessRecord(std::uint16_t recordIndex, std::uint16_t runningNumber,
                               bool& selected) {
  bool inUse = false;
  selected = false;
  if (!ReadLibraryRecord(files_, libraryFile_, raw_, inUse)) return false;
  selected = inUse;
  if (inUse) {
    DecodeTableFields(raw_, rec_);
    MakeDefectText(rec_, txt_);
    SelectRecord(settings_, raw_, rec_, selected);
  }
  if (selected) {
    AssembleRow(recordIndex, runningNumber);
    table_.WriteOutputLine(row_.view());
  }
  return true;
}

void RecordLoop::AssembleRow(std::uint16_t recordIndex, std::uint16_t runningNumber) {
  const Settings& s = settings_;
  row_.clear();
  if (s.outputMode == 2) row_.Append(s.rowPrefix.view());
  row_.Append(' ');

  // The material and the field texts of the record are the same for all
  // its cells.
  if (s.columnCount > 0) {
    cells_.SelectMaterial(FieldText(raw_, 6), rec_.carrier);
    FindFieldTexts(raw_, fields_);
  }
  for (std::uint16_t k = 1; k <= s.columnCount; ++k) {
    const CellTexts::CellPlan plan = plans_[k];
    switch (plan.way) {
      case CellTexts::CellWay::kField:
        cells_.FieldCell(plan.source, fields_, row_);
        break;
      case CellTexts::CellWay::kWord:
      case CellTexts::CellWay::kPlainWord:
        cells_.WordCell(plan.source, plan.way == CellTexts::CellWay::kPlainWord, fields_, txt_,
                        row_);
        break;
      case CellTexts::CellWay::kMade:
        cells_.MadeCell(s.columnList[k], recordIndex, runningNumber, fields_, rec_, txt_, row_);
        break;
    }
    if (k < s.columnCount) {
      // The whole padded separator is copied, its own length counted.
      std::memcpy(row_.Room(cellSeparator_.size()), cellSeparator_.data(), cellSeparator_.size());
      row_.Added(cellSeparatorLength_);
    }
  }

  if (s.outputMode == 3) return;
  if (s.outputMode == 2) {
    row_.Append(' ');
    row_.Append(s.rowSuffix.view());
  } else {
    row_.Append(s.rowRules ? " \\\\ \\hline" : " \\\\");
  }
}

void SelectRecord(const Settings& s, const LibraryRecord& raw, const DefectRecord& rec,
                  bool& selected) {
  selected = true;

  if (s.idSubTest != 0 && !(s.idSubTest == 1 && rec.idSub == 0) && rec.idSub != s.idSubValue) {
    selected = false;
  }
  if (s.carrierFilter > 0 && rec.carrier != s.carrierFilter) selected = false;
  if (StrCompare(s.materialFilter, "ALL") != 0) {
    Text<8> material;
    Normalize(FieldText(raw, 6), material);
    if (StrCompare(material, s.materialFilter) != 0) selected = false;
  }
  if (rec.code23 > s.maxCode23) selected = false;
  if (rec.relation > s.maxRelation) selected = false;
  if (rec.technique < s.minTechnique) selected = false;
  if (s.methodFilter > 0 && rec.method != s.methodFilter) selected = false;
  if (!TestBit(s.defectKindSet, rec.defectKind)) selected = false;
  // Bit number treatmentBits of each configured value, as stored
  // configuration files were written for: a record passes when that bit of
  // treatmentsRequired is set and is caught when that bit of
  // treatmentsExcluded is set.
  if (!TestBit(s.treatmentsRequired, rec.treatmentBits)) selected = false;
  if (TestBit(s.treatmentsExcluded, rec.treatmentBits)) selected = false;
}

}  // namespace dravolin

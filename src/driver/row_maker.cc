// The decoding, selection and row of one record.
#include "driver/row_maker.h"

#include <algorithm>
#include <cstring>

#include "support/text_utilities.h"
#include "support/words.h"

namespace dravolin {

RowMaker::RowMaker(const Settings& settings, CellTexts& cells)
    : settings_(settings), cells_(cells) {
  // The text between two cells is the same in every row of the run.
  Text<24> separator;
  if (settings_.outputMode > 1) {
    Concat3(" ", settings_.separator, " ", separator);
  } else {
    StrAssign(" & ", separator);
  }
  std::copy_n(separator.chars.data(), separator.length(), cellSeparator_.data());
  cellSeparatorLength_ = separator.length();
  const std::uint16_t count = std::min(settings_.columnCount, kMaxColumnCount);
  for (std::uint16_t k = 1; k <= count; ++k) plans_[k] = cells_.PlanCell(settings_.columnList[k]);
}

bool RowMaker::Select(const LibraryRecord& raw) {
  DecodeTableFields(raw, rec_);
  MakeDefectText(rec_, txt_);
  return SelectRecord(settings_, raw, rec_);
}

void RowMaker::MakeRow(const LibraryRecord& raw, std::uint16_t recordIndex,
                       std::uint16_t runningNumber, RowText& row) {
  Assemble(raw, recordIndex, runningNumber, row, nullptr);
}

void RowMaker::MakeRowWithoutRunningNumbers(const LibraryRecord& raw, std::uint16_t recordIndex,
                                            RowText& row, RunningNumberPlaces& places) {
  places.count = 0;
  Assemble(raw, recordIndex, 0, row, &places);
}

void RowMaker::PutRunningNumbers(std::string_view partial, const RunningNumberPlaces& places,
                                 std::uint16_t runningNumber, RowText& row) {
  row.clear();
  std::size_t done = 0;
  for (std::size_t n = 0; n < places.count; ++n) {
    row.Append(partial.substr(done, places.at[n] - done));
    cells_.RunningNumberCell(runningNumber, row);
    done = places.at[n];
  }
  row.Append(partial.substr(done));
}

void RowMaker::Assemble(const LibraryRecord& raw, std::uint16_t recordIndex,
                        std::uint16_t runningNumber, RowText& row, RunningNumberPlaces* places) {
  const Settings& s = settings_;
  row.clear();
  if (s.outputMode == 2) row.Append(s.rowPrefix.view());
  row.Append(' ');

  // The material and the field texts of the record are the same for all
  // its cells.
  if (s.columnCount > 0) {
    cells_.SelectMaterial(FieldText(raw, 6), rec_.carrier);
    FindFieldTexts(raw, fields_);
  }
  // The cells that are written in place, and the separators, go into room
  // made for several of them at a time; a made cell is appended to the row
  // itself, and the room is made anew after it.
  constexpr std::size_t kCellAndSeparator = CellTexts::kCellRoom + sizeof cellSeparator_;
  constexpr std::size_t kRoom = 4 * kCellAndSeparator;
  // What the loop asks for every cell is taken once, so that it stays at
  // hand whatever the cells write.
  const CellTexts::Style style = cells_.StyleOfRun();
  const std::uint16_t count = s.columnCount;
  const std::size_t separatorLength = cellSeparatorLength_;
  char* at = row.Room(kRoom);
  char* limit = at + kRoom;
  for (std::uint16_t k = 1; k <= count; ++k) {
    if (static_cast<std::size_t>(limit - at) < kCellAndSeparator) {
      row.AddedUpTo(at);
      at = row.Room(kRoom);
      limit = at + kRoom;
    }
    const CellTexts::CellPlan plan = plans_[k];
    switch (plan.way) {
      case CellTexts::CellWay::kField:
        at = CellTexts::FieldCellTo(plan.source, fields_, style, at);
        break;
      case CellTexts::CellWay::kWord:
      case CellTexts::CellWay::kPlainWord:
        at = CellTexts::WordCellTo(static_cast<ColumnWord>(plan.source),
                                   plan.way == CellTexts::CellWay::kPlainWord, txt_, style, at);
        break;
      case CellTexts::CellWay::kRecordIndex:
        at = CellTexts::RecordIndexCellTo(recordIndex, at);
        break;
      case CellTexts::CellWay::kRunningNumber:
        if (places != nullptr) {
          places->at[places->count++] = static_cast<std::uint32_t>(at - row.view().data());
        } else {
          at = CellTexts::RunningNumberCellTo(runningNumber, at);
        }
        break;
      case CellTexts::CellWay::kMade:
        row.AddedUpTo(at);
        cells_.MadeCell(s.columnList[k], fields_, rec_, txt_, row);
        at = row.Room(kRoom);
        limit = at + kRoom;
        break;
    }
    // The whole padded separator is copied, its own length counted; the
    // one after the last cell is taken back.
    std::memcpy(at, cellSeparator_.data(), cellSeparator_.size());
    at += separatorLength;
  }
  if (count > 0) at -= separatorLength;
  row.AddedUpTo(at);

  if (s.outputMode == 3) return;
  if (s.outputMode == 2) {
    row.Append(' ');
    row.Append(s.rowSuffix.view());
  } else {
    row.Append(s.rowRules ? " \\\\ \\hline" : " \\\\");
  }
}

bool SelectRecord(const Settings& s, const LibraryRecord& raw, const DefectRecord& rec) {
  // No test has a side effect: the first that fails decides.
  if (s.idSubTest != 0 && !(s.idSubTest == 1 && rec.idSub == 0) && rec.idSub != s.idSubValue) {
    return false;
  }
  if (s.carrierFilter > 0 && rec.carrier != s.carrierFilter) return false;
  if (s.materialFilter.view() != "ALL") {
    Text<8> material;
    Normalize(FieldText(raw, 6), material);
    if (StrCompare(material, s.materialFilter) != 0) return false;
  }
  if (rec.code23 > s.maxCode23) return false;
  if (rec.relation > s.maxRelation) return false;
  if (rec.technique < s.minTechnique) return false;
  if (s.methodFilter > 0 && rec.method != s.methodFilter) return false;
  if (!TestBit(s.defectKindSet, rec.defectKind)) return false;
  // Bit number treatmentBits of each configured value, as stored
  // configuration files were written for: a record passes when that bit of
  // treatmentsRequired is set and is caught when that bit of
  // treatmentsExcluded is set.
  if (!TestBit(s.treatmentsRequired, rec.treatmentBits)) return false;
  return !TestBit(s.treatmentsExcluded, rec.treatmentBits);
}

}  // namespace dravolin

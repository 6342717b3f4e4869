// One record on its way to a row: decoding, the words of its coded fields,
// and the cells of the example configuration's columns, each alone and all
// of them together.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "bench_inputs.h"
#include "driver/cell_text.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

void DecodeRecord(benchmark::State& state) {
  const LibraryRecord raw = bench::TypicalRecord();
  DefectRecord rec;
  for (auto _ : state) {
    DecodeDefectRecord(raw, rec);
    benchmark::DoNotOptimize(rec);
  }
}
BENCHMARK(DecodeRecord);

void DecodeAndMakeText(benchmark::State& state) {
  const LibraryRecord raw = bench::TypicalRecord();
  DefectRecord rec;
  DefectText txt;
  for (auto _ : state) {
    DecodeDefectRecord(raw, rec);
    MakeDefectText(rec, txt);
    benchmark::DoNotOptimize(txt);
  }
}
BENCHMARK(DecodeAndMakeText);

// The cell texts on the typical record with the example settings.
class Cells {
 public:
  Cells() { Use(bench::TypicalRecord()); }
  void Use(const LibraryRecord& record) {
    raw = record;
    DecodeDefectRecord(raw, rec);
    MakeDefectText(rec, txt);
    texts.SelectMaterial(FieldText(raw, 6), rec.carrier);
    FindFieldTexts(raw, fields);
  }
  void Cell(std::uint16_t column) {
    cell.clear();
    texts.CellText(column, 1, 1, fields, rec, txt, cell);
  }

  ReportFixture fixture;
  Settings settings = bench::ExampleSettings();
  Emission emission{fixture.reports};
  CellTexts texts{settings, emission};
  LibraryRecord raw;
  FieldTexts fields;
  DefectRecord rec;
  DefectText txt;
  RowText cell;
};

// Argument: the column number.
void CellOfColumn(benchmark::State& state) {
  Cells cells;
  const auto column = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) {
    cells.Cell(column);
    benchmark::DoNotOptimize(cells.cell.view().data());
  }
}
// The columns of the example configuration, in its order.
BENCHMARK(CellOfColumn)
    ->Arg(37)
    ->Arg(33)
    ->Arg(6)
    ->Arg(7)
    ->Arg(31)
    ->Arg(16)
    ->Arg(21)
    ->Arg(34)
    ->Arg(35)
    ->Arg(9);

// A note that fills its whole field, with characters that TeX needs
// escaped, written at its full width: the longest cell a record gives.
void CellOfLongNote(benchmark::State& state) {
  Cells cells;
  std::string note;
  while (note.size() < 240) note += "Trap_A near 50% of $E_c$ & <H> ";
  cells.Use(MakeRecord({{6, "GaAs"}, {7, "N"}, {30, note}}));
  cells.settings.column30Width = 240;
  cells.settings.column30CutAtSeparator = false;
  for (auto _ : state) {
    cells.Cell(30);
    benchmark::DoNotOptimize(cells.cell.view().data());
  }
}
BENCHMARK(CellOfLongNote);

void CellsOfExampleRow(benchmark::State& state) {
  Cells cells;
  for (auto _ : state) {
    for (std::uint16_t k = 1; k <= cells.settings.columnCount; ++k) {
      cells.Cell(cells.settings.columnList[k]);
      benchmark::DoNotOptimize(cells.cell.view().data());
    }
  }
  state.SetItemsProcessed(state.iterations() * cells.settings.columnCount);
}
BENCHMARK(CellsOfExampleRow);

}  // namespace
}  // namespace dravolin

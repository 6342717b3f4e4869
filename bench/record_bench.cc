// One record on its way to a row: decoding, the words of its coded fields,
// and the cells of the example configuration's columns, each alone and all
// of them together.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "bench_inputs.h"
#include "driver/cell_text.h"
#include "driver/row_maker.h"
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

// The cells of the typical record with the example settings, made as the
// record's row makes them: the row of one column, or the whole row.
class Cells {
 public:
  // Keeps the columns of the example configuration, or only the one given.
  explicit Cells(std::uint16_t column = 0, const LibraryRecord& record = bench::TypicalRecord())
      : raw(record) {
    if (column != 0) {
      settings.columnCount = 1;
      settings.columnList[1] = column;
    }
  }
  // The row, made by a maker of the settings as they are now; the record
  // is decoded once, before the first.
  void Row() {
    if (maker == nullptr) {
      maker = std::make_unique<RowMaker>(settings, texts);
      maker->Select(raw);
    }
    maker->MakeRow(raw, 1, 1, row);
  }

  ReportFixture fixture;
  Settings settings = bench::ExampleSettings();
  Emission emission{fixture.reports};
  CellTexts texts{settings, emission};
  LibraryRecord raw;
  std::unique_ptr<RowMaker> maker;
  RowText row;
};

// Argument: the column number.
void CellOfColumn(benchmark::State& state) {
  Cells cells(static_cast<std::uint16_t>(state.range(0)));
  for (auto _ : state) {
    cells.Row();
    benchmark::DoNotOptimize(cells.row.view().data());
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
  std::string note;
  while (note.size() < 240) note += "Trap_A near 50% of $E_c$ & <H> ";
  Cells cells(30, MakeRecord({{6, "GaAs"}, {7, "N"}, {30, note}}));
  cells.settings.column30Width = 240;
  cells.settings.column30CutAtSeparator = false;
  for (auto _ : state) {
    cells.Row();
    benchmark::DoNotOptimize(cells.row.view().data());
  }
}
BENCHMARK(CellOfLongNote);

void CellsOfExampleRow(benchmark::State& state) {
  Cells cells;
  for (auto _ : state) {
    cells.Row();
    benchmark::DoNotOptimize(cells.row.view().data());
  }
  state.SetItemsProcessed(state.iterations() * cells.settings.columnCount);
}
BENCHMARK(CellsOfExampleRow);

}  // namespace
}  // namespace dravolin

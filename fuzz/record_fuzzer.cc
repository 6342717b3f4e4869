// Fuzzes the record decoding and every cell of a row: the first 512 bytes of
// the input are the record (blanks after a short input), the bytes after it
// choose the settings of the cell texts. A row made whole and one made
// without its running number, which is put in afterwards, are the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "driver/cell_text.h"
#include "driver/row_maker.h"
#include "fuzz_input.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "testing/report_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  LibraryRecord raw;
  raw.bytes.fill(' ');
  std::memcpy(raw.bytes.data(), data, std::min(size, raw.bytes.size()));
  FuzzInput input(data + std::min(size, raw.bytes.size()), size - std::min(size, raw.bytes.size()));

  DefectRecord rec;
  DecodeDefectRecord(raw, rec);
  DefectText txt;
  MakeDefectText(rec, txt);

  Settings settings;
  settings.outputMode = input.Byte() % 5;
  settings.column9Mode = input.Byte() % 5;
  settings.column9Limit = input.Byte();
  settings.column9Width = input.Byte();
  settings.column12Width = input.Byte();
  settings.column30Width = input.Byte();
  settings.column13Width = input.Byte();
  std::uint8_t switches = input.Byte();
  settings.keepTrailingBlanks = (switches & 1) != 0;
  settings.column9CutAtSeparator = (switches & 2) != 0;
  settings.column12CutAtSeparator = (switches & 4) != 0;
  settings.column30CutAtSeparator = (switches & 8) != 0;
  settings.relationWords = (switches & 16) != 0;
  settings.techniqueWords = (switches & 32) != 0;
  settings.defectKindWords = (switches & 64) != 0;
  settings.energyMarkMode = input.Byte() % 4;
  settings.treatmentStyle = input.Byte() % 4;
  settings.carrierFilter = input.Byte() % 4;
  // Temperatures and time constants from the settings' usual ranges and beyond.
  settings.tauTemperature = input.Word() / 64.0;
  settings.tmaxTimeConstant = input.Word() * 1.0E-6;

  ReportFixture reports;
  Emission emission(reports.reports);
  CellTexts cells(settings, emission);
  // The row of each column alone, made whole and made as the workers make
  // it, with the running number put in afterwards: the two are the same.
  settings.columnCount = 1;
  for (std::uint16_t column = 0; column <= 38; ++column) {
    settings.columnList[1] = column;
    RowMaker maker(settings, cells);
    maker.Select(raw);
    RowText row;
    maker.MakeRow(raw, 7, 9, row);
    FUZZ_CHECK(settings.outputMode == 2 || row.view().substr(0, 1) == " ");
    RowText partial;
    RowMaker::RunningNumberPlaces places;
    maker.MakeRowWithoutRunningNumbers(raw, 7, partial, places);
    RowText put;
    maker.PutRunningNumbers(partial.view(), places, 9, put);
    FUZZ_CHECK(put.view() == row.view());
  }
  return 0;
}

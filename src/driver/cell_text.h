// The texts of the table cells: the column text of the record, treated by
// column number, the computed columns, trimming and TeX escaping; and the
// material selection that sets the physics for the record being written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/settings.h"
#include "records/emission.h"

namespace dravolin {

struct LibraryRecord;
struct DefectRecord;
struct DefectText;

// Capacity of one cell.
inline constexpr std::size_t kCellLength = 512;

class CellTexts {
 public:
  CellTexts(const Settings& settings, Emission& emission);

  // The cell of column number `column` for the record (cell is normally
  // kCellLength characters). Sets the material parameters for the record's
  // material first; columns 34 and 35 may raise a report of the look-up.
  void CellText(std::uint16_t column, std::uint16_t recordIndex, std::uint16_t runningNumber,
                const LibraryRecord& raw, const DefectRecord& rec, const DefectText& txt,
                std::span<char> cell);
  // Stores the masses of the named material (blanks and case ignored) and
  // the carrier in emission.parameters, and makes the name the look-up's
  // current material.
  void SelectMaterial(std::string_view name, std::uint16_t carrier);
  // The energy with 3 decimals, width 5, marked for its carrier as the
  // energy mark mode and the carrier filter say.
  void EnergyText(std::uint16_t carrier, double energy, std::span<char> cell) const;
  // Cuts the cell to width characters; with cutAtSeparator, a longer cell is
  // cut in front of the character before its last "," or ";" instead.
  void ShortenToWidth(bool cutAtSeparator, std::uint16_t width, std::span<char> cell) const;
  // Ten letters, one per treatment bit: the bit's letter when set, x otherwise.
  static void TreatmentLetters(const std::array<bool, 10>& treatments, std::span<char> cell);

 private:
  const Settings& settings_;
  Emission& emission_;
};

}  // namespace dravolin

// The texts of the table cells and the material selection behind the
// computed columns.
#include "driver/cell_text.h"

#include <string_view>

#include "driver/table_output.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "support/number_text.h"
#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

struct MaterialMasses {
  std::string_view name;
  double electronMass;
  double holeMass;
};

// The materials with masses of their own; every other name takes the last
// row's masses.
constexpr MaterialMasses kMaterials[] = {
    {"GAAS", 0.068, 0.5},
    {"INP", 0.07, 0.4},
    {"ALGAAS", 0.068, 0.5},
};
constexpr MaterialMasses kOtherMaterial = {"", 1.08, 0.558};

// The letter of each treatment bit, bit 0 first.
constexpr std::string_view kTreatmentLetters = "UUHR0MRHSN";

// Cuts a text to at most width characters; a width beyond the array cuts
// nothing.
void CutTo(std::size_t width, std::span<char> cell) {
  if (width < cell.size() && width < TextLength(cell)) cell[width] = '\0';
}

// The single character at a record offset: the stored code of a coded field.
std::string_view StoredCode(const LibraryRecord& raw, std::size_t offset) {
  return std::string_view(&raw.bytes[offset], 1);
}

}  // namespace

CellTexts::CellTexts(const Settings& settings, Emission& emission)
    : settings_(settings), emission_(emission) {}

void CellTexts::CellText(std::uint16_t column, std::uint16_t recordIndex,
                         std::uint16_t runningNumber, const LibraryRecord& raw,
                         const DefectRecord& rec, const DefectText& txt, std::span<char> cell) {
  const Settings& s = settings_;
  ColumnText(column, raw, txt, cell);
  SelectMaterial(FieldText(raw, 6), rec.carrier);
  bool ok = false;
  switch (column) {
    case 9:
      if (s.column9Mode == 0) {
        ShortenToWidth(s.column9CutAtSeparator, s.column9Width, cell);
      } else if (TextLength(cell) > 5) {
        const Text<kCellLength> whole(TextView(cell));
        ShortenText(s.column9Mode, s.column9Limit, whole.view(), cell);
      }
      break;
    case 12:
      ShortenToWidth(s.column12CutAtSeparator, s.column12Width, cell);
      break;
    case 13:
      CutTo(s.column13Width, cell);
      break;
    case 14:
      EnergyText(rec.carrier, rec.energy, cell);
      break;
    case 24:
      if (!s.relationWords) StrAssign(StoredCode(raw, 228), cell);
      break;
    case 25:
      if (!s.techniqueWords) StrAssign(StoredCode(raw, 229), cell);
      break;
    case 27:
      if (!s.defectKindWords) StrAssign(StoredCode(raw, 231), cell);
      break;
    case 29:
      if (s.treatmentStyle == 0) {
        StrAssign(FieldText(raw, 29), cell);
      } else if (s.treatmentStyle == 1) {
        TreatmentLetters(rec.treatments, cell);
      }
      break;
    case 30:
      ShortenToWidth(s.column30CutAtSeparator, s.column30Width, cell);
      break;
    case 31:
      EnergyText(rec.carrier, rec.levelEnergy, cell);
      break;
    case 34:
      if (rec.energyValid && Emission::CrossSectionKind(rec) < 2) {
        const double sigma = emission_.EffectiveCrossSection(0.0, rec);
        const double T = emission_.PeakTemperature(s.tmaxTimeConstant, rec.energy, sigma);
        RealToText(T, 1, 5, cell, ok);
      }
      break;
    case 35:
      if (rec.energyValid && Emission::CrossSectionKind(rec) < 2) {
        const double sigma = emission_.EffectiveCrossSection(0.0, rec);
        const double t = emission_.EmissionTime(s.tauTemperature, rec.energy, sigma);
        RealToText(t, -2, 8, cell, ok);
      }
      break;
    case 36:
      CardToText(recordIndex, cell, 4);
      break;
    case 37:
      CardToText(runningNumber, cell, 4);
      break;
    default:
      break;
  }
  if (!s.keepTrailingBlanks) TrimRight(cell);
  EscapeTeX(s.outputMode, cell);
}

void CellTexts::SelectMaterial(std::string_view name, std::uint16_t carrier) {
  Text<8> key(name);
  DeleteBlanks(key);
  UpperCase(key);
  MaterialMasses masses = kOtherMaterial;
  for (const MaterialMasses& m : kMaterials) {
    if (key.view() == m.name) {
      masses = m;
      break;
    }
  }
  MaterialParameters& p = emission_.parameters;
  p.electronMass = masses.electronMass;
  p.holeMass = masses.holeMass;
  p.temperatureExponent = 2.0;
  p.prefactorDivisor = 1.0;
  p.carrier = carrier;
  // The look-up knows the record's material as the current one, so the
  // cross-section choice finds the masses just stored under the record's
  // own name.
  p.materialNames[1] = Text<8>(name);
  p.currentMaterial = 1;
}

void CellTexts::EnergyText(std::uint16_t carrier, double energy, std::span<char> cell) const {
  bool ok = false;
  RealToText(energy, 3, 5, cell, ok);
  const std::uint16_t mode = settings_.energyMarkMode;
  const bool bothCarriers = settings_.carrierFilter == 0;
  if (carrier == 2) {
    if (mode > 0 && bothCarriers) StrInsert(" ", cell, 0);
  } else if ((mode == 1 && bothCarriers) || mode == 2) {
    StrInsert("-", cell, 0);
  }
}

void CellTexts::ShortenToWidth(bool cutAtSeparator, std::uint16_t width,
                               std::span<char> cell) const {
  if (!settings_.keepTrailingBlanks) TrimRight(cell);
  const std::size_t length = TextLength(cell);
  if (!cutAtSeparator || length <= width) {
    CutTo(width, cell);
    return;
  }
  // The separator, the character in front of it and the rest go; a
  // separator in the first position is never looked at.
  for (std::size_t i = length - 1; i >= 1; --i) {
    if (cell[i] == ',' || cell[i] == ';') {
      cell[i - 1] = '\0';
      return;
    }
  }
}

void CellTexts::TreatmentLetters(const std::array<bool, 10>& treatments, std::span<char> cell) {
  StrAssign("xxxxxxxxxx", cell);
  for (std::size_t i = 0; i < treatments.size() && i < cell.size(); ++i) {
    if (treatments[i]) cell[i] = kTreatmentLetters[i];
  }
}

}  // namespace dravolin

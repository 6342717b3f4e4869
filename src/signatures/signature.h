// The signature of a defect level: what the plot, the ranking and the check
// need of one selected record, and the physics of its line, computed
// exactly as the table's T-max and tau columns compute it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

// Temperatures within which a range around the T-max is drawn, K.
inline constexpr double kLowestRangeTemperature = 10.0;
inline constexpr double kHighestRangeTemperature = 600.0;
// Without a measured range a line runs from this fraction of its T-max to
// this multiple: +-20 % in 1000/T, where a rate window three decades wide
// puts the peaks of a typical level.
inline constexpr double kRangeBelowPeak = 0.8;
inline constexpr double kRangeAbovePeak = 1.25;

// A number as the table writes it (RealToText), without its leading blanks.
std::string NumberText(double x, std::int16_t digits, std::uint16_t width);
// A difference with fixed decimals and its sign, "+" included; what rounds
// to 0 is "0.0" with as many decimals, never "-0.0".
std::string SignedNumberText(double x, std::int16_t digits);

struct Signature {
  std::uint16_t recordIndex = 0;  // position in the library, from 1
  std::string identifier;         // the text of column 33
  std::string material;           // field 6 without its surrounding blanks
  Text<8> materialField;          // field 6 as stored, for the material selection
  std::uint16_t carrier = 1;      // 1 electrons, 2 holes
  double energy = 0.0;            // eV, field 14
  double crossSection = 0.0;      // cm2, the tau column's choice and rescaling
  // The cross-section field that choice took, as stored with its mark
  // (">1.0E-14"), and its value before the rescaling to the material's mass.
  std::string crossSectionText;
  double storedCrossSection = 0.0;
  // The effective mass of the carrier that the emission prefactor uses,
  // the material's, as a ratio to the free electron mass.
  double mass = 0.0;
  // The temperatures of the line, K; both 0 when the record has none.
  double lowTemperature = 0.0;
  double highTemperature = 0.0;
  bool rangeFromLibrary = false;  // field 20, else around the T-max
  double peakTemperature = 0.0;   // T-max at the plot's rate window, K; 0 when none
  // Fields 21 and 22, when valid.
  bool measuredPeak = false;
  // Field 21 holds a peak temperature but field 22 no time constant; the
  // temperature is then in measuredTemperature.
  bool peakWithoutTimeConstant = false;
  double measuredTemperature = 0.0;
  double measuredTimeConstant = 0.0;

  bool HasRange() const { return highTemperature > 0.0; }
};

// The physics of the lines: the material selection and the emission physics
// of the table's cells, so every number is the same double as the table's.
class SignaturePhysics {
 public:
  explicit SignaturePhysics(Emission& emission);

  // Makes the record's material and carrier the ones the physics uses; every
  // other call below is for the record selected last.
  void Select(const Signature& s);
  // tau(T) in s, 0.0 where it is not computed (E / kT above 300).
  double TimeConstant(const Signature& s, double T) const;
  // The T-max at the window, 0.0 when none is found.
  double PeakTemperature(const Signature& s, double window) const;
  // gamma of the selected material and carrier: the emission prefactor
  // without its power of T, cm^-2 s^-1 K^-2.
  double PrefactorAtOneKelvin(std::uint16_t carrier) const;
  // The power of T in the prefactor of the selected material.
  double TemperatureExponent() const { return emission_.parameters.temperatureExponent; }
  // Selects a material by name and carrier, for a fit that belongs to no record.
  void SelectMaterial(std::string_view name, std::uint16_t carrier);

  // The signature of a selected record, or FALSE when it has none: no valid
  // energy, or neither cross-section valid. Selects the record's material.
  bool MakeSignature(const LibraryRecord& raw, const DefectRecord& rec, std::uint16_t recordIndex,
                     double window, Signature& s);

 private:
  Emission& emission_;
};

struct LibrarySignatures {
  std::vector<Signature> signatures;  // in library order
  std::uint32_t selectedCount = 0;    // records the selection let through
  // Selected records that store a peak temperature but have no signature.
  std::uint32_t peaksWithoutSignature = 0;
  std::uint16_t recordsRead = 0;      // records that could be read whole
};

// Reads recordCount records from the open library, selects them as the
// table does, and makes the signature of every selected record that has
// one, with its T-max and range for the window.
void CollectSignatures(FileAccess& files, FileRecord& libraryFile, std::uint16_t recordCount,
                       const Settings& settings, SignaturePhysics& physics, double window,
                       LibrarySignatures& result);

}  // namespace dravolin

// The emission physics behind the T-max and tau columns: the materials and
// their masses, the material parameters of the current record, the
// emission time constant, the search
// for the peak temperature, the choice of the cross-section and the
// named-constant look-up that the choice uses.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/number_text.h"
#include "support/text.h"

namespace dravolin {

class ErrorReports;
struct DefectRecord;

// Entries of the look-up's name table, numbered from 1 (entry 0 is unused).
inline constexpr std::uint16_t kMaterialNameCount = 8;
// Constants of a material in the look-up, numbered from 1: 1 the electron
// mass, 2 the hole mass.
inline constexpr std::uint16_t kMaterialConstantCount = 2;

struct MaterialParameters {
  // Constants 1 and 2 of the current material, as ratios to the free
  // electron mass. They start as the masses of an unlisted material.
  double electronMass = 1.08;
  double holeMass = 0.558;
  // Power of T in the emission prefactor, and the divisor of the prefactor.
  double temperatureExponent = 2.0;
  double prefactorDivisor = 1.0;
  // The carrier of the record being written: 1 electrons, 2 holes. Any
  // other number takes the hole mass.
  std::uint16_t carrier = 1;

  // The named-constant look-up. materialNames[n] is the name of material
  // number n; a material number of 0 or beyond the table names no entry.
  std::array<Text<8>, kMaterialNameCount + 1> materialNames{};
  std::uint16_t currentMaterial = 0;
  std::uint16_t secondMaterial = 0;
  // secondConstants[n] is constant number n of the second material.
  std::array<double, kMaterialConstantCount + 1> secondConstants{};
};

class Emission {
 public:
  // Boltzmann constant, eV/K.
  static constexpr double k = 8.617065E-5;
  // Largest E / kT for which a time constant is computed.
  static constexpr double tLimit = 300.0;
  // 3k / m0 in m^2 s^-2 K^-1: the thermal velocity factor.
  static constexpr double cV = 45466940.67897087;
  // Effective density of states at 300 K for a mass ratio of 1, cm^-3.
  static constexpr double cN = 2.5E19;
  // Reference temperature of cN, K.
  static constexpr double TRef = 300.0;
  // Largest difference between a record's mass and the material's that is ignored.
  static constexpr double massTolerance = 1.0E-4;
  // Time constants at or below this count as no value.
  static constexpr double tiny = kLeastReal;

  // The rows of the material selection's table: the materials with masses
  // of their own, and one for every other name.
  static constexpr std::size_t kSelectableMaterials = 4;

  explicit Emission(ErrorReports& reports);

  // A copy that makes no report: where this one would report, the copy
  // notes that it held one back (HeldBackReport) and goes on as after the
  // report. For work done ahead that is given up when it would report.
  Emission WithoutReports() const;
  bool HeldBackReport() const { return heldBackReport_; }
  void ForgetHeldBackReport() { heldBackReport_ = false; }

  MaterialParameters parameters;

  // Stores the masses of the named material (its first 8 characters, blanks
  // and case ignored; every name not listed shares one pair of masses),
  // the exponent and divisor of the prefactor and the carrier in
  // parameters, and makes the name the look-up's current material. The
  // result depends on the record alone, so once per record, before its
  // cells, serves every cell.
  void SelectMaterial(std::string_view name, std::uint16_t carrier);

  // gamma * T^theta in cm^-2 s^-1 for the given carrier; 0.0 below 1 K.
  double EmissionPrefactor(std::uint16_t carrier, double T) const;
  // The emission time constant in s of a level E (eV) with cross-section
  // sigma (cm^2) at T (K), for the current carrier; 0.0 ("not computed")
  // when E / kT exceeds tLimit, T is below 1 K or sigma is 0.
  double EmissionTime(double T, double E, double sigma) const;
  // The lowest temperature (K) on the search grid at which the time constant
  // has fallen to the window (s); 0.0 when the window is below tiny or no
  // temperature up to 600 K is found. Always the same double as
  // ScanPeakTemperature: it is EstimatedPeakTemperature where that applies,
  // and the scan where it does not.
  double PeakTemperature(double window, double E, double sigma) const;
  // The definition of the peak temperature: every point of the coarse grid
  // (12, 22, ... 592 K) in turn until the time constant is below the window,
  // then every point of a fine grid from 1 K below the coarse point before
  // that one until it is at or below the window.
  double ScanPeakTemperature(double window, double E, double sigma) const;
  // The scan's result found from an estimate of where the time constant
  // crosses the window. Only the grid points next to the crossing are
  // looked at: by the model of the time constant where it is clearly on one
  // side of the window, and by the time constant computed as the scan does
  // where it is close. Nothing where that cannot be shown to give the scan's
  // double: a temperature exponent other than 2, a negative or non-finite
  // energy, numbers so large or small that the arithmetic leaves the normal
  // range, or a crossing the fine points held for the search do not reach.
  std::optional<double> EstimatedPeakTemperature(double window, double E, double sigma) const;
  // 0 when the record's cross-section is valid, otherwise 1 when its second
  // cross-section is, otherwise 2.
  static std::uint16_t CrossSectionKind(const DefectRecord& rec);
  // The cross-section the computations use: the record's cross-section,
  // rescaled to the look-up's mass of its material and carrier when the
  // record gives another mass; else its second cross-section; else the
  // default. A material the look-up does not know is reported and its
  // cross-section is used as it stands.
  double EffectiveCrossSection(double defaultValue, const DefectRecord& rec);
  // Constant number `number` of the named material. A name not in the
  // look-up is reported (code 2 of "TremMate", the name as the report's
  // text) and gives the second material's constant of that number.
  double MaterialConstant(std::string_view name, std::uint16_t number);
  // The same, and found := FALSE when the name was not in the look-up.
  double MaterialConstant(std::string_view name, std::uint16_t number, bool& found);

 private:
  // The part of the prefactor that depends only on the mass and the divisor,
  // v * N / prefactorDivisor, kept with the exact bits of the mass and
  // divisor it came from. Eight entries hold both masses of every material
  // the material selection knows, so a library that changes material from
  // record to record works each one out once; the eldest entry gives way.
  struct MassFactor {
    std::uint64_t massBits = 0;
    std::uint64_t divisorBits = 0;
    double value = 0.0;
    bool known = false;
  };
  // v * N / divisor for a mass m.
  static double MassFactorOf(double m, double divisor);
  // The factor of the given carrier's mass and the divisor in parameters:
  // the material selection's where it holds for them, else as kept. Asked
  // for every time constant, so open to the compiler.
  double MassDependentFactor(std::uint16_t carrier) const {
    const double m = carrier == 1 ? parameters.electronMass : parameters.holeMass;
    const auto massBits = std::bit_cast<std::uint64_t>(m);
    const auto divisorBits = std::bit_cast<std::uint64_t>(parameters.prefactorDivisor);
    if (selectedFactor_.known && selectedFactor_.massBits == massBits &&
        selectedFactor_.divisorBits == divisorBits) {
      return selectedFactor_.value;
    }
    return KeptMassFactor(massBits, divisorBits);
  }
  double KeptMassFactor(std::uint64_t massBits, std::uint64_t divisorBits) const;
  // Constant number `number` of the current material: its masses, 0.0 for
  // any other number.
  double CurrentMaterialConstant(std::uint16_t number) const;
  // EffectiveCrossSection of a record with a cross-section and a mass whose
  // material is not the current one character for character: by the look-up.
  double CrossSectionLookingUp(const DefectRecord& rec);
  // The record's cross-section converted from its mass to the mass M.
  static double RescaledCrossSection(const DefectRecord& rec, double M);
  // ln window, kept for the last window: a run has one.
  struct WindowLog {
    std::uint64_t bits = 0;
    double value = 0.0;
    bool known = false;
  };
  double LogOfWindow(double window) const;
  // EstimatedPeakTemperature with NaN for nothing, which costs less to hand
  // back than an empty optional.
  double EstimateOrNaN(double window, double E, double sigma) const;

  // The material selection's row of the material table for a name as it
  // stores it (chars: its bytes as one word), kept for the names met, since
  // a library names a few materials in a few spellings again and again.
  // A name is kept at one of four places by a hash of its characters; when
  // all four hold others, the first of them gives way.
  struct KnownName {
    std::uint64_t chars = 0;
    std::uint8_t row = 0;
    bool known = false;
  };
  std::size_t KnownMaterialRow(std::uint64_t chars);
  // The same for a name not at its own place (home).
  std::size_t FurtherMaterialRow(std::size_t home, std::uint64_t chars);
  std::array<KnownName, 64> knownNames_{};

  // Null in a copy that makes no report.
  ErrorReports* reports_;
  bool heldBackReport_ = false;
  // The factor of each mass the material selection stores (by its row of
  // materials and the carrier: electrons, or holes for any other), and the
  // one it stored last.
  std::array<std::array<MassFactor, 2>, kSelectableMaterials> selectionFactors_{};
  MassFactor selectedFactor_;
  mutable std::array<MassFactor, 8> massFactors_{};
  // The entry used last, looked at first, and the next to give way.
  mutable std::size_t lastMassFactor_ = 0;
  mutable std::size_t nextMassFactor_ = 0;
  mutable WindowLog windowLog_;
};

}  // namespace dravolin

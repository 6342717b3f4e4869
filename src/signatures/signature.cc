// Signatures of the selected records.
#include "signatures/signature.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "driver/row_maker.h"
#include "records/vocabularies.h"
#include "support/number_text.h"

namespace dravolin {
namespace {

// Text that is all blanks gives an empty string. Past that check a non-blank character exists, so
// the search from the end finds one too.
std::string Trimmed(std::string_view text) {
  text = TextView(text);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Field 21 holds a peak temperature.
bool StoresPeak(const LibraryRecord& raw) {
  double stored = 0.0;
  bool ok = false;
  TextToReal(FieldText(raw, 21), stored, ok);
  // Text that does not read as a number counts as no peak, and so does a number below
  // kLeastPeakTemperature.
  return ok && stored >= kLeastPeakTemperature;
}

}  // namespace

std::string NumberText(double x, std::int16_t digits, std::uint16_t width) {
  Text<32> text;
  bool ok = false;
  RealToText(x, digits, width, text, ok);
  return Trimmed(text.view());
}

// With one decimal the limit is 0.05: -0.04 gives "0.0", while 0.06 gives "+0.1". A negative
// number brings its own minus sign, so only the plus is added here.
std::string SignedNumberText(double x, std::int16_t digits) {
  // What rounds to 0 is written 0, without a sign.
  if (std::fabs(x) < 0.5 * std::pow(10.0, -digits)) return NumberText(0.0, digits, 1);
  return (x > 0.0 ? "+" : "") + NumberText(x, digits, 1);
}

SignaturePhysics::SignaturePhysics(Emission& emission) : emission_(emission) {}

// The selection is state of the shared Emission object, so work on two signatures of different
// materials must select again before each one's calls.
void SignaturePhysics::Select(const Signature& s) {
  emission_.SelectMaterial(s.materialField.view(), s.carrier);
}

void SignaturePhysics::SelectMaterial(std::string_view name, std::uint16_t carrier) {
  emission_.SelectMaterial(name, carrier);
}

double SignaturePhysics::TimeConstant(const Signature& s, double T) const {
  return emission_.EmissionTime(T, s.energy, s.crossSection);
}

double SignaturePhysics::PeakTemperature(const Signature& s, double window) const {
  return emission_.PeakTemperature(window, s.energy, s.crossSection);
}

double SignaturePhysics::PrefactorAtOneKelvin(std::uint16_t carrier) const {
  // The prefactor's power of T is 1 at 1 K, whatever the power.
  return emission_.EmissionPrefactor(carrier, 1.0);
}

bool SignaturePhysics::MakeSignature(const LibraryRecord& raw, const DefectRecord& rec,
                                     std::uint16_t recordIndex, double window, Signature& s) {
  // The condition of the table's T-max and tau columns.
  if (!rec.energyValid || Emission::CrossSectionKind(rec) >= 2) return false;
  // The caller reuses one Signature for many records; without this reset, a range or measured peak
  // of an earlier record would remain.
  s = Signature();
  s.recordIndex = recordIndex;
  Text<16> identifier;
  DefectText noWords;  // column 33 is made from the record's bytes alone
  ColumnText(33, raw, noWords, identifier);
  s.identifier = Trimmed(identifier.view());
  s.materialField = Text<8>(FieldText(raw, 6));
  s.material = Trimmed(s.materialField.view());
  s.carrier = rec.carrier;
  s.energy = rec.energy;
  // This needs materialField and carrier set above, and must come before the cross-section, mass
  // and T-max below, which are computed for the selected material.
  Select(s);
  s.crossSection = emission_.EffectiveCrossSection(0.0, rec);
  const bool first = Emission::CrossSectionKind(rec) == 0;
  s.crossSectionText = Trimmed(FieldText(raw, first ? 16 : 17));
  s.storedCrossSection = first ? rec.crossSection : rec.crossSection2;
  s.mass = s.carrier == 1 ? emission_.parameters.electronMass : emission_.parameters.holeMass;
  s.peakTemperature = PeakTemperature(s, window);

  // A pair with equal or non-positive ends is passed over, and the range is then taken around the
  // T-max.
  if (rec.pairValid && rec.pairFirst > 0.0 && rec.pairSecond > 0.0 &&
      rec.pairFirst != rec.pairSecond) {
    s.lowTemperature = std::min(rec.pairFirst, rec.pairSecond);
    s.highTemperature = std::max(rec.pairFirst, rec.pairSecond);
    s.rangeFromLibrary = true;
  } else if (s.peakTemperature > 0.0) {
    // A T-max of 200 K gives 160 to 250 K; one of 550 K gives 440 to 600 K, cut at the upper
    // limit. At 800 K the lower end, 640 K, would exceed 600 K, so the range is cleared below.
    s.lowTemperature = std::max(kLowestRangeTemperature, kRangeBelowPeak * s.peakTemperature);
    s.highTemperature = std::min(kHighestRangeTemperature, kRangeAbovePeak * s.peakTemperature);
    // A peak far below 10 K leaves nothing between the limits.
    if (s.lowTemperature >= s.highTemperature) s.lowTemperature = s.highTemperature = 0.0;
  }
  if (rec.peakValid) {
    s.measuredPeak = true;
    s.measuredTemperature = rec.peakTemperature;
    s.measuredTimeConstant = rec.peakTimeConstant;
  } else if (StoresPeak(raw)) {
    s.peakWithoutTimeConstant = true;
    bool ok = false;
    // StoresPeak has just read the same field successfully, so ok needs no check.
    // measuredTimeConstant stays 0.
    TextToReal(FieldText(raw, 21), s.measuredTemperature, ok);
  }
  return true;
}

void CollectSignatures(FileAccess& files, FileRecord& libraryFile, std::uint16_t recordCount,
                       const Settings& settings, SignaturePhysics& physics, double window,
                       LibrarySignatures& result) {
  result = LibrarySignatures();
  LibraryRecord raw;
  DefectRecord rec;
  Signature s;
  // The counter is wider than recordCount: a 16-bit one would wrap at 65535 and the loop would
  // never end.
  for (std::uint32_t recordIndex = 1; recordIndex <= recordCount; ++recordIndex) {
    bool inUse = false;
    if (!ReadLibraryRecord(files, libraryFile, raw, inUse)) break;
    ++result.recordsRead;
    // Records not in use still count as read and take up an index, so recordIndex stays the
    // position in the library.
    if (!inUse) continue;
    DecodeDefectRecord(raw, rec);
    if (!SelectRecord(settings, raw, rec)) continue;
    ++result.selectedCount;
    if (physics.MakeSignature(raw, rec, static_cast<std::uint16_t>(recordIndex), window, s)) {
      result.signatures.push_back(s);
    } else if (StoresPeak(raw)) {
      ++result.peaksWithoutSignature;
    }
  }
}

}  // namespace dravolin

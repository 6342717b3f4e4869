// The emission physics: prefactor, time constant, peak-temperature search,
// cross-section choice and the named-constant look-up.
#include "records/emission.h"

#include <cmath>

#include "errors/error_reports.h"
#include "records/library_record.h"
#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

// The exponential as the computations use it: nothing below e^-700.
double Exp(double x) {
  if (x < -700.0) return 0.0;
  return std::exp(x);
}

// x to the power y for x > 0 and y > 0. A whole exponent is repeated
// multiplication from 1.0, so T^2 is exactly 1.0 * T * T; any other goes
// through the base-2 logarithm. Whole exponents above 65535 take the
// logarithmic form too, so a wild exponent cannot keep us looping.
double Power(double x, double y) {
  if (y >= 0.0 && y <= 65535.0 && y == std::floor(y)) {
    const auto n = static_cast<std::uint16_t>(y);
    double r = 1.0;
    for (std::uint16_t i = 0; i < n; ++i) r *= x;
    return r;
  }
  return std::pow(2.0, y * std::log2(x));
}

}  // namespace

Emission::Emission(ErrorReports& reports) : reports_(reports) {}

double Emission::EmissionPrefactor(std::uint16_t carrier, double T) const {
  if (T < 1.0) return 0.0;
  const double m = carrier == 1 ? parameters.electronMass : parameters.holeMass;
  const double v = 100.0 * std::sqrt(cV / m);
  const double N = cN * Power(m / TRef, 1.5);
  const double P = v * N / parameters.prefactorDivisor;
  return P * Power(T, parameters.temperatureExponent);
}

double Emission::EmissionTime(double T, double E, double sigma) const {
  // Below 1 K the prefactor is 0, and a cross-section of 0 makes the
  // denominator 0: neither has a time constant, so both count as "not
  // computed" rather than dividing by zero.
  if (T < 1.0 || sigma == 0.0) return 0.0;
  const double t = (E / k) / T;
  if (t > tLimit) return 0.0;
  return Exp(t) / (sigma * EmissionPrefactor(parameters.carrier, T));
}

double Emission::PeakTemperature(double window, double E, double sigma) const {
  if (window < tiny) return 0.0;
  double T = 2.0;
  // Coarse grid 12, 22, ... 592 K: stop at the first point strictly below
  // the window.
  for (;;) {
    T = T + 10.0;
    const double tau = EmissionTime(T, E, sigma);
    if (T > 600.0) return 0.0;
    if (tau > tiny && tau < window) break;
  }
  // Fine grid from 1 K below the coarse point before the one that stopped.
  T = T - 11.0;
  const double step = T < 100.0 ? 0.1 : (T < 300.0 ? 0.2 : 0.3);
  for (;;) {
    T = T + step;
    const double tau = EmissionTime(T, E, sigma);
    if (T > 600.0) return 0.0;
    if (tau > tiny && tau <= window) return T;
  }
}

std::uint16_t Emission::CrossSectionKind(const DefectRecord& rec) {
  if (rec.crossSectionValid) return 0;
  if (rec.crossSection2Valid) return 1;
  return 2;
}

double Emission::EffectiveCrossSection(double defaultValue, const DefectRecord& rec) {
  switch (CrossSectionKind(rec)) {
    case 1:
      return rec.crossSection2;
    case 2:
      return defaultValue;
    default:
      break;
  }
  double sigma = rec.crossSection;
  if (!rec.massValid) return sigma;
  bool found = false;
  const double M = MaterialConstant(rec.material, rec.carrier, found);
  // A material the look-up does not know has no mass to convert to; its
  // report has run, and the cross-section stays as the record gives it. A
  // known material's mass is the same on a second look, so one look serves
  // the comparison and the division.
  if (!found) return sigma;
  if (std::fabs(rec.mass - M) > massTolerance) sigma = sigma * rec.mass / M;
  return sigma;
}

double Emission::MaterialConstant(std::string_view name, std::uint16_t number) {
  bool found = false;
  return MaterialConstant(name, number, found);
}

double Emission::MaterialConstant(std::string_view name, std::uint16_t number, bool& found) {
  const MaterialParameters& p = parameters;
  // Material numbers outside the table name no entry, and constant numbers
  // a material does not have give 0.0.
  const auto named = [&p, name](std::uint16_t material) {
    return material >= 1 && material <= kMaterialNameCount &&
           SameNormalized(name, p.materialNames[material].view());
  };
  const auto second = [&p](std::uint16_t n) {
    return n >= 1 && n <= kMaterialConstantCount ? p.secondConstants[n] : 0.0;
  };
  found = true;
  if (named(p.currentMaterial)) {
    if (number == 1) return p.electronMass;
    if (number == 2) return p.holeMass;
    return 0.0;
  }
  if (named(p.secondMaterial)) return second(number);
  found = false;
  StrAssign(name, reports_.ErrorRecord.text);
  reports_.ReportError(2, "TremMate", 3);
  return second(number);
}

}  // namespace dravolin

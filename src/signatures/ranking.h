// Which library signatures match measured points: the apparent energy and
// cross-section of a straight-line fit through the points with their
// standard errors, and the records of the sample's material and carrier
// ranked by how many kelvin their signature lies off the points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signatures/measured_points.h"
#include "signatures/signature.h"
#include "support/text.h"

namespace dravolin {

// The least span of the fit's errors: every temperature is taken as known
// to this much when the span of the points is judged.
inline constexpr double kTemperatureUncertainty = 1.0;  // K
// An energy less certain than this, from the span of the points alone, is
// not known well enough to tell traps apart.
inline constexpr double kLeastEnergyPrecision = 0.05;  // eV

// ln(tau T^2) = a + b / T through the points, least squares, with the
// standard errors of its parameters from the scatter of the points.
struct ArrheniusFit {
  double intercept = 0.0;  // a
  double slope = 0.0;      // b, K
  double energy = 0.0;     // eV: b k
  // cm2 for the material and carrier of the fit: e^-a / gamma, and its
  // decimal logarithm, which stays finite where the cross-section does not.
  double crossSection = 0.0;
  double logCrossSection = 0.0;

  std::uint32_t pointCount = 0;
  std::uint32_t temperatureCount = 0;  // different temperatures among the points
  // The sums the errors come from: the mean of 1/T, the sum of squares of
  // 1/T about it, and the variance of ln(tau T^2) about the line (0 when
  // fewer than three points leave no scatter to measure).
  double meanInverse = 0.0;
  double inverseSumOfSquares = 0.0;
  double residualVariance = 0.0;

  // Standard errors, when errorsKnown: of E in eV, of log10 sigma in
  // decades, and the correlation of the two (near +1: a larger E goes with
  // a larger sigma along the points).
  bool errorsKnown = false;
  double energyError = 0.0;
  double logCrossSectionError = 0.0;
  double correlation = 0.0;
  // What a temperature error of kTemperatureUncertainty at the two ends of
  // the points does to E, eV: the span's own limit, whatever the scatter.
  double spanEnergyError = 0.0;

  // FALSE when a number of the fit overflowed: the points are then not the
  // signature of any trap.
  bool Finite() const;
};

// The straight line through the points (at least two temperatures), with
// the cross-section for a prefactor gamma (cm^-2 s^-1 K^-2).
ArrheniusFit FitPoints(const std::vector<MeasuredPoint>& points, double prefactor);

// tau * T^2 of the fitted line at T.
double FittedValue(const ArrheniusFit& fit, double T);
// The standard error of ln(tau T^2) of the fitted line at T: the band
// FittedValue * exp(+-error) holds the line at one standard error. 0 when
// the errors are not known.
double FittedLogError(const ArrheniusFit& fit, double T);

// The warnings a fit gives about its own errors, one line each: fewer than
// three points, points at fewer than three temperatures, or a span of 1/T
// too narrow for E to be known within kLeastEnergyPrecision.
std::vector<std::string> FitWarnings(const ArrheniusFit& fit);

// The sample the points were measured on: the records of its material (as
// the selection compares materials) and carrier are the ones ranked, and
// its masses are the fit's.
struct Sample {
  Text<8> material;       // without blanks, upper-cased
  std::uint16_t carrier = 1;  // 1 electrons, 2 holes
};

// Whether a signature is of the sample's material and carrier.
bool OfSample(const Signature& s, const Sample& sample);

// The temperature at which the signature's time constant is tau, K, for
// the material selected last; 0.0 when none is (an energy of 0 or less
// leaves the time constant rising with T).
double TemperatureOfTimeConstant(const Signature& s, double tau, double prefactor,
                                 double temperatureExponent);

struct RankedSignature {
  std::uint32_t index = 0;  // into the signatures
  // The RMS over every point of the signature's temperature at the
  // measured tau minus the measured temperature, K; +infinity when the
  // signature reaches a measured tau at no temperature.
  double rmsDeltaT = 0.0;
  double energyDifference = 0.0;           // eV: the record's E - the fit's
  double logCrossSectionDifference = 0.0;  // decades: the record's log10 sigma - the fit's
  // The record stores a temperature range (field 20) that leaves out a
  // measured point.
  bool outsideStoredRange = false;
};

struct Ranking {
  // Every signature of the sample's material and carrier, best first;
  // equal RMS in library order.
  std::vector<RankedSignature> ranked;
  std::uint32_t otherSamples = 0;  // signatures of another material or carrier
  double matchWithin = 0.0;        // K
  // The best-ranked matches: its RMS is within matchWithin.
  bool Matches() const { return !ranked.empty() && ranked.front().rmsDeltaT <= matchWithin; }
};

// Ranks the signatures of the sample against the points by the RMS of the
// temperature differences at the measured time constants, and compares
// each with the fit. Selects the sample's material for the physics.
Ranking RankSignatures(const std::vector<Signature>& signatures,
                       const std::vector<MeasuredPoint>& points, const ArrheniusFit& fit,
                       const Sample& sample, SignaturePhysics& physics, double matchWithin);

}  // namespace dravolin

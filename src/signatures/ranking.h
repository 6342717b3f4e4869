// Which library signatures match measured points: the apparent energy and
// cross-section of a straight-line fit through the points, and the records
// ranked by the RMS of ln tau between their signature and the points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signatures/measured_points.h"
#include "signatures/signature.h"

namespace dravolin {

// ln(tau T^2) = a + b / T through the points, least squares.
struct ArrheniusFit {
  double intercept = 0.0;  // a
  double slope = 0.0;      // b, K
  double energy = 0.0;     // eV: b k
  // cm2 for the material and carrier of the fit: e^-a / gamma.
  double crossSection = 0.0;
};

// The straight line through the points (at least two temperatures), with
// the cross-section for a prefactor gamma (cm^-2 s^-1 K^-2).
ArrheniusFit FitPoints(const std::vector<MeasuredPoint>& points, double prefactor);

// tau * T^2 of the fitted line at T.
double FittedValue(const ArrheniusFit& fit, double T);

struct RankedSignature {
  std::uint32_t index = 0;  // into the signatures
  double rms = 0.0;         // of ln tau - ln tau measured, over the points used
  std::uint32_t points = 0;  // measured points the RMS is taken over
};

// Which signatures a ranking holds, and over which points.
enum class RankedOver {
  kCoveringAll,    // the signatures whose range holds every measured temperature
  kWithinRange,    // no range holds them all: each signature over the points within its range
  kEverySignature  // no range holds two of them: every signature over every point
};

struct Ranking {
  std::vector<RankedSignature> ranked;  // best first; equal RMS in library order
  RankedOver over = RankedOver::kCoveringAll;
  // Signatures not ranked: outside the rule in force, or without a time
  // constant at one of their measured temperatures.
  std::uint32_t leftOut = 0;
};

// Ranks the signatures by the RMS of ln tau at the measured temperatures.
// Those whose range covers every point are ranked; when none does (points of
// two traps at different temperatures, say), every signature whose range
// holds two points or more is ranked over the points within it; when none
// does, every signature over every point. A signature without a time
// constant at a point it is compared at cannot be ranked.
Ranking RankSignatures(const std::vector<Signature>& signatures,
                       const std::vector<MeasuredPoint>& points, SignaturePhysics& physics);

}  // namespace dravolin

// The fit through measured points and the ranking of the signatures.
#include "signatures/ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <set>

#include "support/text_utilities.h"

namespace dravolin {
namespace {

constexpr double kLn10 = 2.302585092994046;

double LogTauT2(const MeasuredPoint& p) {
  // As a sum of logarithms: tau T^2 itself may leave the range of a double.
  return std::log(p.timeConstant) + 2.0 * std::log(p.temperature);
}

std::string Decimal(double x, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, x);
  return text;
}

}  // namespace

bool ArrheniusFit::Finite() const {
  return std::isfinite(intercept) && std::isfinite(slope) && std::isfinite(energy) &&
         std::isfinite(logCrossSection) && std::isfinite(crossSection) && crossSection > 0.0 &&
         std::isfinite(energyError) && std::isfinite(logCrossSectionError) &&
         std::isfinite(spanEnergyError);
}

ArrheniusFit FitPoints(const std::vector<MeasuredPoint>& points, double prefactor) {
  ArrheniusFit fit;
  fit.pointCount = static_cast<std::uint32_t>(points.size());
  std::set<double> temperatures;
  // Centred sums keep the fit exact enough where 1/T varies little.
  double meanX = 0.0;
  double meanY = 0.0;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0.0;
  for (const MeasuredPoint& p : points) {
    meanX += 1.0 / p.temperature;
    meanY += LogTauT2(p);
    temperatures.insert(p.temperature);
    lowest = std::min(lowest, p.temperature);
    highest = std::max(highest, p.temperature);
  }
  fit.temperatureCount = static_cast<std::uint32_t>(temperatures.size());
  const double n = static_cast<double>(points.size());
  meanX /= n;
  meanY /= n;
  double sxx = 0.0;
  double sxy = 0.0;
  for (const MeasuredPoint& p : points) {
    const double dx = 1.0 / p.temperature - meanX;
    sxx += dx * dx;
    sxy += dx * (LogTauT2(p) - meanY);
  }
  fit.slope = sxy / sxx;
  fit.intercept = meanY - fit.slope * meanX;
  fit.energy = fit.slope * Emission::k;
  fit.logCrossSection = (-fit.intercept - std::log(prefactor)) / kLn10;
  fit.crossSection = std::exp(-fit.intercept) / prefactor;
  fit.meanInverse = meanX;
  fit.inverseSumOfSquares = sxx;

  if (points.size() > 2) {
    double squares = 0.0;
    for (const MeasuredPoint& p : points) {
      const double r = LogTauT2(p) - (fit.intercept + fit.slope / p.temperature);
      squares += r * r;
    }
    fit.residualVariance = squares / (n - 2.0);
    fit.errorsKnown = true;
    const double slopeError = std::sqrt(fit.residualVariance / sxx);
    const double interceptError =
        std::sqrt(fit.residualVariance * (1.0 / n + meanX * meanX / sxx));
    fit.energyError = slopeError * Emission::k;
    fit.logCrossSectionError = interceptError / kLn10;
    // cov(a, b) = -meanX s^2 / Sxx; log10 sigma falls as a rises, so the
    // correlation of E and log10 sigma is the opposite of that of b and a.
    fit.correlation = interceptError > 0.0 && slopeError > 0.0
                          ? meanX * fit.residualVariance / sxx / (interceptError * slopeError)
                          : 0.0;
  }
  // A temperature off by dT moves its point by E/k dT/T^2 in ln(tau T^2):
  // with both ends off in opposite ways, the slope by that much over the span.
  const double span = 1.0 / lowest - 1.0 / highest;
  const double endShifts = std::hypot(kTemperatureUncertainty / (lowest * lowest),
                                      kTemperatureUncertainty / (highest * highest));
  fit.spanEnergyError = span > 0.0 ? std::fabs(fit.energy) * endShifts / span
                                   : std::numeric_limits<double>::infinity();
  return fit;
}

double FittedValue(const ArrheniusFit& fit, double T) {
  return std::exp(fit.intercept + fit.slope / T);
}

double FittedLogError(const ArrheniusFit& fit, double T) {
  if (!fit.errorsKnown) return 0.0;
  const double dx = 1.0 / T - fit.meanInverse;
  return std::sqrt(fit.residualVariance *
                   (1.0 / fit.pointCount + dx * dx / fit.inverseSumOfSquares));
}

std::vector<std::string> FitWarnings(const ArrheniusFit& fit) {
  std::vector<std::string> warnings;
  if (fit.pointCount < 3) {
    warnings.push_back("the fit has " + std::to_string(fit.pointCount) +
                       " points only: its standard errors are not known (three points at least "
                       "are needed)");
  }
  if (fit.temperatureCount < 3) {
    warnings.push_back("the points lie at " + std::to_string(fit.temperatureCount) +
                       " temperatures only: with fewer than three nothing shows whether they "
                       "lie on one straight line");
  }
  if (!(fit.spanEnergyError <= kLeastEnergyPrecision)) {
    warnings.push_back("the points span too narrow a range of 1000/T: an error of " +
                       Decimal(kTemperatureUncertainty, 0) +
                       " K in their temperatures moves E by " + Decimal(fit.spanEnergyError, 3) +
                       " eV, more than " + Decimal(kLeastEnergyPrecision, 2) + " eV");
  }
  if (!(fit.energy > 0.0)) {
    // Emission rates read as time constants give this, mirrored.
    warnings.push_back("the fit's energy is " + Decimal(fit.energy, 3) +
                       " eV: the time constants do not fall as the temperature rises, as a "
                       "trap's do (are they rates? a header line T,rate says so)");
  }
  return warnings;
}

bool OfSample(const Signature& s, const Sample& sample) {
  Text<8> material;
  Normalize(s.materialField.view(), material);
  return s.carrier == sample.carrier && StrCompare(material.view(), sample.material.view()) == 0;
}

double TemperatureOfTimeConstant(const Signature& s, double tau, double prefactor,
                                 double temperatureExponent) {
  // ln tau = E/(kT) - theta ln T - ln(sigma gamma). In u = ln(1/T) the
  // right side, (E/k) e^u + theta u - ln(sigma gamma), is convex and
  // rising for E > 0, so Newton's steps close in on its one root from
  // above after the first.
  const double slope = s.energy / Emission::k;
  if (!(slope > 0.0) || !(s.crossSection > 0.0) || !(prefactor > 0.0)) return 0.0;
  const double target = std::log(tau) + std::log(s.crossSection) + std::log(prefactor);
  double u = std::log(1.0 / 300.0);
  for (int step = 0; step < 100; ++step) {
    const double e = slope * std::exp(u);
    const double next = u - (e + temperatureExponent * u - target) / (e + temperatureExponent);
    if (!std::isfinite(next)) return 0.0;
    const bool done = std::fabs(next - u) < 1e-13;
    u = next;
    if (done) break;
  }
  const double T = std::exp(-u);
  return std::isfinite(T) ? T : 0.0;
}

Ranking RankSignatures(const std::vector<Signature>& signatures,
                       const std::vector<MeasuredPoint>& points, const ArrheniusFit& fit,
                       const Sample& sample, SignaturePhysics& physics, double matchWithin) {
  Ranking ranking;
  ranking.matchWithin = matchWithin;
  // Every record of the sample's material gets the same masses, so one
  // prefactor serves them all.
  physics.SelectMaterial(sample.material.view(), sample.carrier);
  const double prefactor = physics.PrefactorAtOneKelvin(sample.carrier);
  const double exponent = physics.TemperatureExponent();
  const double n = static_cast<double>(points.size());
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    const Signature& s = signatures[i];
    if (!OfSample(s, sample)) {
      ++ranking.otherSamples;
      continue;
    }
    RankedSignature r;
    r.index = i;
    double sum = 0.0;
    for (const MeasuredPoint& p : points) {
      const double T = TemperatureOfTimeConstant(s, p.timeConstant, prefactor, exponent);
      if (T <= 0.0) {
        sum = std::numeric_limits<double>::infinity();
      } else {
        sum += (T - p.temperature) * (T - p.temperature);
      }
      if (s.rangeFromLibrary &&
          (p.temperature < s.lowTemperature || p.temperature > s.highTemperature)) {
        r.outsideStoredRange = true;
      }
    }
    r.rmsDeltaT = std::sqrt(sum / n);
    r.energyDifference = s.energy - fit.energy;
    r.logCrossSectionDifference = std::log10(s.crossSection) - fit.logCrossSection;
    ranking.ranked.push_back(r);
  }
  std::stable_sort(ranking.ranked.begin(), ranking.ranked.end(),
                   [](const RankedSignature& a, const RankedSignature& b) {
                     return a.rmsDeltaT < b.rmsDeltaT;
                   });
  return ranking;
}

}  // namespace dravolin

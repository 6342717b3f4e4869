// The fit through measured points and the ranking of the signatures.
#include "signatures/ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin {

ArrheniusFit FitPoints(const std::vector<MeasuredPoint>& points, double prefactor) {
  // Centred sums keep the fit exact enough where 1/T varies little.
  double meanX = 0.0;
  double meanY = 0.0;
  for (const MeasuredPoint& p : points) {
    meanX += 1.0 / p.temperature;
    meanY += std::log(p.timeConstant * p.temperature * p.temperature);
  }
  const double n = static_cast<double>(points.size());
  meanX /= n;
  meanY /= n;
  double sxx = 0.0;
  double sxy = 0.0;
  for (const MeasuredPoint& p : points) {
    const double dx = 1.0 / p.temperature - meanX;
    sxx += dx * dx;
    sxy += dx * (std::log(p.timeConstant * p.temperature * p.temperature) - meanY);
  }
  ArrheniusFit fit;
  fit.slope = sxy / sxx;
  fit.intercept = meanY - fit.slope * meanX;
  fit.energy = fit.slope * Emission::k;
  fit.crossSection = std::exp(-fit.intercept) / prefactor;
  return fit;
}

double FittedValue(const ArrheniusFit& fit, double T) {
  return std::exp(fit.intercept + fit.slope / T);
}

Ranking RankSignatures(const std::vector<Signature>& signatures,
                       const std::vector<MeasuredPoint>& points, SignaturePhysics& physics) {
  std::vector<double> measuredLogs;
  measuredLogs.reserve(points.size());
  for (const MeasuredPoint& p : points) measuredLogs.push_back(std::log(p.timeConstant));

  // Each signature compared once, over all points and over those within its
  // range; the rule in force picks one of the two afterwards.
  struct Comparison {
    double allSum = 0.0;
    bool allComparable = true;
    double withinSum = 0.0;
    std::uint32_t within = 0;
    bool withinComparable = true;
  };
  std::vector<Comparison> comparisons(signatures.size());
  std::uint32_t coveringAll = 0;
  std::uint32_t coveringTwo = 0;
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    const Signature& s = signatures[i];
    Comparison& c = comparisons[i];
    physics.Select(s);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double T = points[k].temperature;
      const bool inRange = s.HasRange() && s.lowTemperature <= T && T <= s.highTemperature;
      const double tau = physics.TimeConstant(s, T);
      if (tau <= Emission::tiny) {
        c.allComparable = false;
        if (inRange) c.withinComparable = false;
        continue;
      }
      const double d = std::log(tau) - measuredLogs[k];
      c.allSum += d * d;
      if (inRange) {
        c.withinSum += d * d;
        ++c.within;
      }
    }
    if (c.within == points.size()) ++coveringAll;
    if (c.within >= 2) ++coveringTwo;
  }

  Ranking ranking;
  ranking.over = coveringAll > 0   ? RankedOver::kCoveringAll
                 : coveringTwo > 0 ? RankedOver::kWithinRange
                                   : RankedOver::kEverySignature;
  const auto n = static_cast<std::uint32_t>(points.size());
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    const Comparison& c = comparisons[i];
    RankedSignature r;
    r.index = i;
    bool ranked = false;
    switch (ranking.over) {
      case RankedOver::kCoveringAll:
        ranked = c.within == n && c.withinComparable;
        r.points = n;
        r.rms = std::sqrt(c.withinSum / n);
        break;
      case RankedOver::kWithinRange:
        ranked = c.within >= 2 && c.withinComparable;
        r.points = c.within;
        r.rms = ranked ? std::sqrt(c.withinSum / c.within) : 0.0;
        break;
      case RankedOver::kEverySignature:
        ranked = c.allComparable;
        r.points = n;
        r.rms = std::sqrt(c.allSum / n);
        break;
    }
    if (ranked) {
      ranking.ranked.push_back(r);
    } else {
      ++ranking.leftOut;
    }
  }
  std::stable_sort(ranking.ranked.begin(), ranking.ranked.end(),
                   [](const RankedSignature& a, const RankedSignature& b) { return a.rms < b.rms; });
  return ranking;
}

}  // namespace dravolin

// The emission physics: prefactor, time constant, peak-temperature search,
// cross-section choice and the named-constant look-up.
#include "records/emission.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The search grids. The coarse grid is 12, 22, ... 592 K; a coarse search
// that stops at point i starts the fine search at 1 + 10 i K, with a step
// chosen from that start, and the fine temperatures are running sums of the
// step, rounding and all. Each fine row holds the sums as the search forms
// them, up to 600 K or far enough past the coarse point (11 K above the
// start) that the crossing is always among them.
constexpr int kCoarsePoints = 59;
constexpr double kHighestTemperature = 600.0;
constexpr int kFineRowLength = 121;

constexpr double CoarsePoint(int i) { return 12.0 + 10.0 * i; }

struct FineRow {
  double start = 0.0;
  double step = 0.0;
  int count = 0;
  // The next sum would pass 600 K: the search ends with the row.
  bool reachesEnd = false;
  std::array<double, kFineRowLength> points{};
};

constexpr double FineStep(double start) { return start < 100.0 ? 0.1 : (start < 300.0 ? 0.2 : 0.3); }

constexpr std::array<FineRow, kCoarsePoints> MakeFineRows() {
  std::array<FineRow, kCoarsePoints> rows{};
  for (int i = 0; i < kCoarsePoints; ++i) {
    FineRow& row = rows[i];
    row.start = CoarsePoint(i) - 11.0;
    row.step = FineStep(row.start);
    double T = row.start;
    while (row.count < kFineRowLength) {
      T = T + row.step;
      if (T > kHighestTemperature) {
        row.reachesEnd = true;
        break;
      }
      row.points[row.count++] = T;
    }
  }
  return rows;
}

constexpr std::array<FineRow, kCoarsePoints> kFineRows = MakeFineRows();

// 1/T and ln T of the coarse points, for the estimate.
struct CoarseLogs {
  std::array<double, kCoarsePoints> inverse{};
  std::array<double, kCoarsePoints> log{};
};

const CoarseLogs& TheCoarseLogs() {
  static const CoarseLogs logs = [] {
    CoarseLogs l;
    for (int i = 0; i < kCoarsePoints; ++i) {
      l.inverse[i] = 1.0 / CoarsePoint(i);
      l.log[i] = std::log(CoarsePoint(i));
    }
    return l;
  }();
  return logs;
}

// Where the time constant of the model crosses the window: with u = 1/T, A
// = E/k and L = ln(window * sigma * P), ln(tau / window) = A u + 2 ln u - L,
// which rises with u. The coarse points bracket the root, a straight line
// in u between them gives a first value and Newton steps refine it. Only
// where the search starts to look depends on it.
double CrossingEstimate(double A, double L) {
  const CoarseLogs& logs = TheCoarseLogs();
  const auto G = [&](int i) { return A * logs.inverse[i] - 2.0 * logs.log[i] - L; };
  // The first coarse point at which G <= 0 (tau at or below the window).
  int lo = 0;
  int hi = kCoarsePoints;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (G(mid) <= 0.0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo == kCoarsePoints) return kHighestTemperature + 1.0;
  // The bracket's low end is 1 K (u = 1, ln u = 0) below the first point.
  const double ua = lo == 0 ? 1.0 : logs.inverse[lo - 1];
  const double Ga = lo == 0 ? A - L : G(lo - 1);
  if (Ga <= 0.0) return 1.0;
  const double ub = logs.inverse[lo];
  const double Gb = G(lo);
  double u = ua + (ub - ua) * (Ga / (Ga - Gb));
  // The line's error comes from the curvature of 2 ln u: about 25 / (A +
  // 2T) K over 10 K. Below a hundredth of a kelvin it is left as it is.
  if (A * u + 2.0 > 2500.0 * u) return 1.0 / u;
  for (int n = 0; n < 3; ++n) {
    const double next = u - (A * u + 2.0 * std::log(u) - L) / (A + 2.0 / u);
    const bool close = std::fabs(next - u) < 1.0E-5 * u;
    u = next;
    if (close || !(u > 0.0)) break;
  }
  return 1.0 / u;
}

// The first index in [0, n) at which `before` is false, for a `before` that
// is true on the indices below some point and false from there on; n when it
// is true everywhere. It starts at `guess` and steps from there, so a guess
// that is right costs two calls, and a wrong one only time.
template <class Before>
int FirstPointPast(int n, int guess, Before before) {
  int i = std::clamp(guess, 0, n - 1);
  if (!before(i)) {
    while (i > 0 && !before(i - 1)) --i;
    return i;
  }
  do {
    ++i;
  } while (i < n && before(i));
  return i;
}

// The index at which `point(i)` first reaches `T`, 0 to n - 1.
int GuessIndex(double T, double first, double step, int n) {
  const double x = (T - first) / step;
  if (!(x > 0.0)) return 0;
  if (x >= n - 1) return n - 1;
  const int i = static_cast<int>(x);
  return i < x ? i + 1 : i;
}

}  // namespace

Emission::Emission(ErrorReports& reports) : reports_(reports) {}

double Emission::MassDependentFactor(std::uint16_t carrier) const {
  const double m = carrier == 1 ? parameters.electronMass : parameters.holeMass;
  const double divisor = parameters.prefactorDivisor;
  MassFactor& f = massFactors_[carrier == 1 ? 0 : 1];
  const auto massBits = std::bit_cast<std::uint64_t>(m);
  const auto divisorBits = std::bit_cast<std::uint64_t>(divisor);
  if (!f.known || f.massBits != massBits || f.divisorBits != divisorBits) {
    const double v = 100.0 * std::sqrt(cV / m);
    const double N = cN * Power(m / TRef, 1.5);
    f = MassFactor{massBits, divisorBits, v * N / divisor, true};
  }
  return f.value;
}

double Emission::EmissionPrefactor(std::uint16_t carrier, double T) const {
  if (T < 1.0) return 0.0;
  return MassDependentFactor(carrier) * Power(T, parameters.temperatureExponent);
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
  if (const std::optional<double> T = EstimatedPeakTemperature(window, E, sigma)) return *T;
  return ScanPeakTemperature(window, E, sigma);
}

// Why the estimate gives the scan's double. Within the bounds checked below,
// every quantity of EmissionTime stays in the normal range (the time
// constant may overflow to an infinity, which is larger than any window),
// so a time constant the scan computes at a grid point is the model's value
// within a relative 1E-13: a few roundings, exp's error, and E/kT <= 300
// rounded twice. From one grid point to the next (0.1 K or more apart, at
// most 601 K) the model's value falls by a factor of at least (1 -
// 0.1/601)^2, that is by more than 3E-4, since E >= 0 and the exponent of
// T is 2. So the computed time constants fall strictly along each grid, and
// the points where E/kT > 300 (time constant 0.0, "not computed") come
// first, since E/k / T only falls as T rises. The points a scan passes over
// are therefore exactly a run at the start of the grid: not computed, or
// not yet below the window. The search finds the end of that run by
// computing the time constant as the scan does next to it, and the scan's
// test on the first point past it decides the rest: at or below tiny there,
// it is at or below tiny at every later point too, and the scan runs off
// the grid.
std::optional<double> Emission::EstimatedPeakTemperature(double window, double E,
                                                         double sigma) const {
  if (window < tiny) return 0.0;
  if (parameters.temperatureExponent != 2.0) return std::nullopt;
  const double P = MassDependentFactor(parameters.carrier);
  const double A = E / k;
  const auto within = [](double x, double bound) { return x >= 1.0 / bound && x <= bound; };
  if (!(window <= 1.0E100 && E >= 0.0 && std::isfinite(A) && within(sigma, 1.0E150) &&
        within(P, 1.0E150) && within(sigma * P, 1.0E200))) {
    return std::nullopt;
  }
  // Both grids start looking at the estimated crossing, or where E/kT falls
  // to the limit if that is later.
  const double crossing = CrossingEstimate(A, std::log(window * (sigma * P)));
  const double computedFrom = A / tLimit;

  // The time constant at the last point found past the run, which is where
  // FirstPointPast stops. Within the bounds, 0.0 is a time constant not
  // computed (E/kT beyond the limit); every computed one is at least 1E-206.
  double tau = 0.0;
  // Coarse grid: past the run when computed and below the window.
  const auto coarseBefore = [&](int i) {
    const double T = CoarsePoint(i);
    const double t = EmissionTime(T, E, sigma);
    if (t == 0.0 || t >= window) return true;
    tau = t;
    return false;
  };
  const int coarseGuess = GuessIndex(std::max(crossing, computedFrom), CoarsePoint(0), 10.0,
                                     kCoarsePoints);
  const int i = FirstPointPast(kCoarsePoints, coarseGuess, coarseBefore);
  if (i == kCoarsePoints || !(tau > tiny)) return 0.0;

  // Fine grid: past the run when computed and at or below the window.
  const FineRow& row = kFineRows[i];
  const auto fineBefore = [&](int j) {
    const double T = row.points[j];
    const double t = EmissionTime(T, E, sigma);
    if (t == 0.0 || t > window) return true;
    tau = t;
    return false;
  };
  const int fineGuess =
      GuessIndex(std::max(crossing, computedFrom), row.start + row.step, row.step, row.count);
  const int j = FirstPointPast(row.count, fineGuess, fineBefore);
  if (j == row.count) {
    if (row.reachesEnd) return 0.0;
    return std::nullopt;
  }
  if (!(tau > tiny)) return 0.0;
  return row.points[j];
}

double Emission::ScanPeakTemperature(double window, double E, double sigma) const {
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

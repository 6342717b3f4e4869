// The emission physics: prefactor, time constant, peak-temperature search,
// cross-section choice and the named-constant look-up.
#include "records/emission.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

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
  // The square, which every time constant of a selected material takes,
  // without the test for a whole exponent: 1.0 * x * x.
  if (y == 2.0) return 1.0 * x * x;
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

// The coarse points and the places after them that the bracket's search
// over a power of 2 looks at.
constexpr int kCoarseSearchLength = 64;
static_assert(kCoarseSearchLength >= kCoarsePoints);

// 1/T and 2 ln T (ln T doubled, which is exact) of every grid point, for
// the model's time constant. Past the coarse points 1/T is 0 and 2 ln T
// infinite, where the time constant of the model is below any window.
struct GridLogs {
  std::array<double, kCoarseSearchLength> coarseInverse{};
  std::array<double, kCoarseSearchLength> coarseTwoLog{};
  std::array<std::array<double, kFineRowLength>, kCoarsePoints> fineInverse{};
  std::array<std::array<double, kFineRowLength>, kCoarsePoints> fineTwoLog{};
  double lnTiny = 0.0;
};

const GridLogs& TheGridLogs() {
  static const GridLogs logs = [] {
    GridLogs l;
    l.lnTiny = std::log(Emission::tiny);
    for (int i = 0; i < kCoarsePoints; ++i) {
      l.coarseInverse[i] = 1.0 / CoarsePoint(i);
      l.coarseTwoLog[i] = 2.0 * std::log(CoarsePoint(i));
      for (int j = 0; j < kFineRows[i].count; ++j) {
        l.fineInverse[i][j] = 1.0 / kFineRows[i].points[j];
        l.fineTwoLog[i][j] = 2.0 * std::log(kFineRows[i].points[j]);
      }
    }
    for (int i = kCoarsePoints; i < kCoarseSearchLength; ++i) {
      l.coarseTwoLog[i] = std::numeric_limits<double>::infinity();
    }
    return l;
  }();
  return logs;
}

// ln x of a normal x > 0 within 2E-6, from its exponent and a short series
// in its mantissa: for where the searches start to look, never for a result.
double RoughLog(double x) {
  constexpr std::uint64_t kMantissa = 0x000FFFFFFFFFFFFFULL;
  constexpr double kLn2 = 0.6931471805599453;
  constexpr double kSqrt2 = 1.4142135623730951;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  int e = static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & kMantissa) | std::bit_cast<std::uint64_t>(1.0));
  if (m > kSqrt2) {
    m *= 0.5;
    ++e;
  }
  // ln m = 2 artanh s with |s| <= 0.172: the first term left out is below 2E-6.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  return e * kLn2 + s * (2.0 + s2 * (2.0 / 3.0 + s2 * (2.0 / 5.0)));
}

// Where the time constant of the model crosses the window: with u = 1/T, A
// = E/k and L = ln(window * sigma * P), ln(tau / window) = A u + 2 ln u - L,
// which rises with u. The coarse points bracket the root, a straight line
// in u between them gives a first value and Newton steps refine it. Only
// where the search starts to look depends on it.
double CrossingEstimate(double A, double L) {
  const GridLogs& logs = TheGridLogs();
  const auto G = [&](int i) { return A * logs.coarseInverse[i] - logs.coarseTwoLog[i] - L; };
  // The first coarse point at which G <= 0 (tau at or below the window),
  // kCoarsePoints where there is none: G falls along the points, and the
  // places past them are below 0, so the points before it are the places
  // with G > 0, counted by halving steps.
  int lo = 0;
  for (int half = kCoarseSearchLength / 2; half > 0; half /= 2) {
    if (G(lo + half - 1) > 0.0) lo += half;
  }
  if (lo == kCoarsePoints) return kHighestTemperature + 1.0;
  // The bracket's low end is 1 K (u = 1, ln u = 0) below the first point.
  const double ua = lo == 0 ? 1.0 : logs.coarseInverse[lo - 1];
  const double Ga = lo == 0 ? A - L : G(lo - 1);
  if (Ga <= 0.0) return 1.0;
  const double ub = logs.coarseInverse[lo];
  const double Gb = G(lo);
  double u = ua + (ub - ua) * (Ga / (Ga - Gb));
  // The line's error comes from the curvature of 2 ln u: about 25 / (A +
  // 2T) K over 10 K. Below a hundredth of a kelvin it is left as it is.
  if (A * u + 2.0 > 2500.0 * u) return 1.0 / u;
  for (int n = 0; n < 3; ++n) {
    const double next = u - (A * u + 2.0 * RoughLog(u) - L) / (A + 2.0 / u);
    const bool close = std::fabs(next - u) < 1.0E-5 * u;
    u = next;
    if (close || !(u > 0.0)) break;
  }
  return 1.0 / u;
}

// How far from the window (or from tiny), in ln tau, the model's value must
// be to decide a point alone. The model, worked out here from tables of 1/T
// and 2 ln T, and the time constant as the scan computes it differ by less
// than 1E-11 within the bounds EstimatedPeakTemperature checks (a few
// roundings of numbers up to about 1000 in size, and exp's and log's errors
// of an ulp; 2E-13 is the most measured), so the margin leaves room by a
// factor of 10^4. Fewer than one crossing in a thousand comes this close
// to a grid point.
constexpr double kModelMargin = 1.0E-7;

// What the estimate gives where it cannot be shown to give the scan's
// double; the scan never gives it.
constexpr double kNoEstimate = std::numeric_limits<double>::quiet_NaN();

// One search's test of grid points: does the scan pass over the point,
// because its time constant is not computed or not yet below the window
// (the coarse test) or at or below it (the fine test)?
class CrossingTest {
 public:
  CrossingTest(const Emission& emission, double window, double E, double sigma, double lnWindow,
               double lnSigmaP)
      : emission_(emission),
        window_(window),
        E_(E),
        sigma_(sigma),
        A_(E / Emission::k),
        lnWindow_(lnWindow),
        L_(lnWindow + lnSigmaP) {}

  bool Passes(double T, double inverse, double twoLnT, bool passAtWindow) {
    // The scan's own test for "not computed".
    if (A_ / T > Emission::tLimit) return true;
    const double g = A_ * inverse - twoLnT - L_;
    if (g > kModelMargin) return true;
    if (g >= -kModelMargin) {
      const double tau = emission_.EmissionTime(T, E_, sigma_);
      if (passAtWindow ? tau >= window_ : tau > window_) return true;
      last_ = {T, tau, 0.0};
      return false;
    }
    last_ = {T, 0.0, g + lnWindow_ - TheGridLogs().lnTiny};
    return false;
  }

  // The scan's second test, time constant above tiny, at the last point
  // Passes found not passed over.
  bool AboveTiny() const {
    if (last_.tau == 0.0) {
      if (last_.lnOverTiny > kModelMargin) return true;
      if (last_.lnOverTiny < -kModelMargin) return false;
      return emission_.EmissionTime(last_.T, E_, sigma_) > Emission::tiny;
    }
    return last_.tau > Emission::tiny;
  }

 private:
  struct Point {
    double T = 0.0;
    // The time constant when it was computed (never 0.0 within the
    // bounds), else 0.0 and the model's ln(tau / tiny).
    double tau = 0.0;
    double lnOverTiny = 0.0;
  };

  const Emission& emission_;
  const double window_, E_, sigma_, A_, lnWindow_, L_;
  Point last_;
};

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

struct MaterialMasses {
  std::string_view name;
  double electronMass;
  double holeMass;
};

// The materials with masses of their own, and last the masses of every
// other name.
constexpr std::array<MaterialMasses, Emission::kSelectableMaterials> kMaterials = {{
    {"GAAS", 0.068, 0.5},
    {"INP", 0.07, 0.4},
    {"ALGAAS", 0.068, 0.5},
    {"", 1.08, 0.558},
}};
constexpr std::size_t kOtherMaterial = kMaterials.size() - 1;

// Text<8>(name), which the material selection makes for every record: the
// first 8 characters up to the first 0, and zeros after them, by whole
// words where the bytes of a word lie in memory from its low end.
Text<8> StoredName(std::string_view name) {
  if constexpr (std::endian::native != std::endian::little) {
    return Text<8>(name);
  } else {
    std::uint64_t word = 0;
    if (name.size() >= sizeof word) {
      std::memcpy(&word, name.data(), sizeof word);
    } else {
      for (std::size_t i = 0; i < name.size(); ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
      }
    }
    // A high bit in each 0 byte that no 0 byte comes before: the lowest one
    // marks the end of the text, and the bytes from there on are cleared.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t zeros = (word - kOnes) & ~word & (kOnes << 7);
    if (zeros != 0) word &= ((zeros & (~zeros + 1)) >> 7) - 1;
    return std::bit_cast<Text<8>>(word);
  }
}

// The row of kMaterials of a name as the material selection stores it.
std::size_t MaterialRow(const Text<8>& stored) {
  // Normalized as everywhere (blanks out, letters upper-cased), in one pass
  // over the eight characters at most.
  char key[Text<8>::capacity()];
  std::size_t keyLength = 0;
  for (const char ch : stored.view()) {
    if (ch == ' ') continue;
    key[keyLength++] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  const std::string_view keyText(key, keyLength);
  for (std::size_t row = 0; row < kOtherMaterial; ++row) {
    if (keyText == kMaterials[row].name) return row;
  }
  return kOtherMaterial;
}

}  // namespace

Emission::Emission(ErrorReports& reports) : reports_(&reports) {}

Emission Emission::WithoutReports() const {
  Emission copy = *this;
  copy.reports_ = nullptr;
  copy.heldBackReport_ = false;
  return copy;
}

double Emission::MassFactorOf(double m, double divisor) {
  const double v = 100.0 * std::sqrt(cV / m);
  const double N = cN * Power(m / TRef, 1.5);
  return v * N / divisor;
}

double Emission::KeptMassFactor(std::uint64_t massBits, std::uint64_t divisorBits) const {
  const auto holds = [&](const MassFactor& f) {
    return f.known && f.massBits == massBits && f.divisorBits == divisorBits;
  };
  if (holds(massFactors_[lastMassFactor_])) return massFactors_[lastMassFactor_].value;
  for (std::size_t n = 0; n < massFactors_.size(); ++n) {
    if (holds(massFactors_[n])) {
      lastMassFactor_ = n;
      return massFactors_[n].value;
    }
  }
  const double value =
      MassFactorOf(std::bit_cast<double>(massBits), std::bit_cast<double>(divisorBits));
  lastMassFactor_ = nextMassFactor_;
  nextMassFactor_ = (nextMassFactor_ + 1) % massFactors_.size();
  massFactors_[lastMassFactor_] = MassFactor{massBits, divisorBits, value, true};
  return value;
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
  const double T = EstimateOrNaN(window, E, sigma);
  return std::isnan(T) ? ScanPeakTemperature(window, E, sigma) : T;
}

// Why the estimate gives the scan's double. Within the bounds checked below,
// every quantity of EmissionTime stays in the normal range (the time
// constant may overflow to an infinity, which is larger than any window),
// so ln of a time constant the scan computes at a grid point is the model's
// A/T - 2 ln T - ln(sigma P) within 1E-11: a few roundings, exp's error,
// and E/kT <= 300 rounded twice. From one grid point to the next (0.1 K or
// more apart, at most 601 K) the model's value falls by a factor of at
// least (1 - 0.1/601)^2, by more than 3E-4, since E >= 0 and the exponent
// of T is 2. So the computed time constants fall strictly along each grid,
// and the points where E/kT > 300 (time constant 0.0, "not computed") come
// first, since E/k / T only falls as T rises. The points a scan passes over
// are therefore exactly a run at the start of the grid: not computed, or
// not yet below the window. The search finds the end of that run next to
// the estimated crossing; each point it looks at is decided by the scan's
// own test for "not computed", then by the model where the model is more
// than kModelMargin from the window, else by the time constant computed as
// the scan computes it. The scan's test for tiny on the first point past
// the run decides the rest, in the same way: at or below tiny there, it is
// at or below tiny at every later point too, and the scan runs off the grid.
std::optional<double> Emission::EstimatedPeakTemperature(double window, double E,
                                                         double sigma) const {
  const double T = EstimateOrNaN(window, E, sigma);
  if (std::isnan(T)) return std::nullopt;
  return T;
}

double Emission::EstimateOrNaN(double window, double E, double sigma) const {
  if (window < tiny) return 0.0;
  if (parameters.temperatureExponent != 2.0) return kNoEstimate;
  const double P = MassDependentFactor(parameters.carrier);
  const double A = E / k;
  const auto within = [](double x, double bound) { return x >= 1.0 / bound && x <= bound; };
  if (!(window <= 1.0E100 && E >= 0.0 && std::isfinite(A) && within(sigma, 1.0E150) &&
        within(P, 1.0E150) && within(sigma * P, 1.0E200))) {
    return kNoEstimate;
  }
  const double lnSigmaP = std::log(sigma * P);
  const double lnWindow = LogOfWindow(window);
  const GridLogs& logs = TheGridLogs();
  CrossingTest test(*this, window, E, sigma, lnWindow, lnSigmaP);
  // Both grids start looking at the estimated crossing, or where E/kT falls
  // to the limit if that is later.
  const double from = std::max(CrossingEstimate(A, lnWindow + lnSigmaP), A / tLimit);

  // Coarse grid: passed over until computed and below the window.
  const int i = FirstPointPast(kCoarsePoints, GuessIndex(from, CoarsePoint(0), 10.0, kCoarsePoints),
                               [&](int n) {
                                 return test.Passes(CoarsePoint(n), logs.coarseInverse[n],
                                                    logs.coarseTwoLog[n], true);
                               });
  if (i == kCoarsePoints || !test.AboveTiny()) return 0.0;

  // Fine grid: passed over until computed and at or below the window.
  const FineRow& row = kFineRows[i];
  const int j = FirstPointPast(row.count, GuessIndex(from, row.start + row.step, row.step, row.count),
                               [&](int n) {
                                 return test.Passes(row.points[n], logs.fineInverse[i][n],
                                                    logs.fineTwoLog[i][n], false);
                               });
  if (j == row.count) {
    if (row.reachesEnd) return 0.0;
    return kNoEstimate;
  }
  if (!test.AboveTiny()) return 0.0;
  return row.points[j];
}

double Emission::LogOfWindow(double window) const {
  const auto bits = std::bit_cast<std::uint64_t>(window);
  if (!windowLog_.known || windowLog_.bits != bits) windowLog_ = {bits, std::log(window), true};
  return windowLog_.value;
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
  if (!rec.massValid) return rec.crossSection;
  // The material selection stores the record's material, character for
  // character, as the current material, which the look-up tries first and
  // finds by the same characters: the same constant without the look-up's
  // comparison of the texts, for every record.
  const MaterialParameters& p = parameters;
  static_assert(sizeof(rec.material.chars) == sizeof(std::uint64_t));
  if (p.currentMaterial < 1 || p.currentMaterial > kMaterialNameCount ||
      std::bit_cast<std::uint64_t>(rec.material.chars) !=
          std::bit_cast<std::uint64_t>(p.materialNames[p.currentMaterial].chars)) {
    return CrossSectionLookingUp(rec);
  }
  return RescaledCrossSection(rec, CurrentMaterialConstant(rec.carrier));
}

double Emission::CrossSectionLookingUp(const DefectRecord& rec) {
  bool found = false;
  const double M = MaterialConstant(rec.material, rec.carrier, found);
  // A material the look-up does not know has no mass to convert to; its
  // report has run, and the cross-section stays as the record gives it. A
  // known material's mass is the same on a second look, so one look serves
  // the comparison and the division.
  if (!found) return rec.crossSection;
  return RescaledCrossSection(rec, M);
}

double Emission::RescaledCrossSection(const DefectRecord& rec, double M) {
  double sigma = rec.crossSection;
  if (std::fabs(rec.mass - M) > massTolerance) sigma = sigma * rec.mass / M;
  return sigma;
}

std::size_t Emission::KnownMaterialRow(std::uint64_t chars) {
  // The name's place, from a hash of its characters, and the three after it.
  const std::size_t home = static_cast<std::size_t>((chars * 0x9E3779B97F4A7C15ULL) >> 58);
  static_assert(std::tuple_size_v<decltype(knownNames_)> == 64);
  const KnownName& first = knownNames_[home];
  if (first.known && first.chars == chars) return first.row;
  return FurtherMaterialRow(home, chars);
}

std::size_t Emission::FurtherMaterialRow(std::size_t home, std::uint64_t chars) {
  constexpr std::size_t kProbes = 4;
  for (std::size_t n = 0; n < kProbes; ++n) {
    const KnownName& known = knownNames_[(home + n) % knownNames_.size()];
    if (!known.known) break;
    if (known.chars == chars) return known.row;
  }
  // A name not met yet takes the first free place of the four, or else
  // its own place, whose name gives way.
  std::size_t place = home;
  for (std::size_t n = 0; n < kProbes; ++n) {
    if (!knownNames_[(home + n) % knownNames_.size()].known) {
      place = (home + n) % knownNames_.size();
      break;
    }
  }
  const auto row = static_cast<std::uint8_t>(MaterialRow(std::bit_cast<Text<8>>(chars)));
  knownNames_[place] = {chars, row, true};
  return knownNames_[place].row;
}

double Emission::CurrentMaterialConstant(std::uint16_t number) const {
  if (number == 1) return parameters.electronMass;
  if (number == 2) return parameters.holeMass;
  return 0.0;
}

double Emission::MaterialConstant(std::string_view name, std::uint16_t number) {
  bool found = false;
  return MaterialConstant(name, number, found);
}

double Emission::MaterialConstant(std::string_view name, std::uint16_t number, bool& found) {
  const MaterialParameters& p = parameters;
  // Material numbers outside the table name no entry, and constant numbers
  // a material does not have give 0.0. The same characters are the same
  // name without normalizing them: the cross-section choice asks for the
  // record's material under its own name, as the material selection stored it.
  const auto named = [&p, name](std::uint16_t material) {
    if (material < 1 || material > kMaterialNameCount) return false;
    const std::string_view entry = p.materialNames[material].view();
    return name == entry || SameNormalized(name, entry);
  };
  const auto second = [&p](std::uint16_t n) {
    return n >= 1 && n <= kMaterialConstantCount ? p.secondConstants[n] : 0.0;
  };
  found = true;
  if (named(p.currentMaterial)) return CurrentMaterialConstant(number);
  if (named(p.secondMaterial)) return second(number);
  found = false;
  if (reports_ == nullptr) {
    heldBackReport_ = true;
  } else {
    StrAssign(name, reports_->ErrorRecord.text);
    reports_->ReportError(2, "TremMate", 3);
  }
  return second(number);
}

void Emission::SelectMaterial(std::string_view name, std::uint16_t carrier) {
  // The name as the table knows it: its first 8 characters, without blanks
  // and upper-cased.
  const Text<8> stored = StoredName(name);
  // Every byte of the stored name, the zeros after its end included, as one
  // word: the same word is the same name.
  static_assert(sizeof(stored.chars) == sizeof(std::uint64_t));
  const auto chars = std::bit_cast<std::uint64_t>(stored.chars);
  const std::size_t row = KnownMaterialRow(chars);
  const MaterialMasses& masses = kMaterials[row];
  MaterialParameters& p = parameters;
  p.electronMass = masses.electronMass;
  p.holeMass = masses.holeMass;
  p.temperatureExponent = 2.0;
  p.prefactorDivisor = 1.0;
  p.carrier = carrier;
  // The look-up knows the record's material as the current one, so the
  // cross-section choice finds the masses just stored under the record's
  // own name.
  p.materialNames[1] = stored;
  p.currentMaterial = 1;
  // The factor of the carrier's mass, ready for the record's time constants.
  MassFactor& factor = selectionFactors_[row][carrier == 1 ? 0 : 1];
  if (!factor.known) {
    const double m = carrier == 1 ? p.electronMass : p.holeMass;
    factor = MassFactor{std::bit_cast<std::uint64_t>(m), std::bit_cast<std::uint64_t>(1.0),
                        MassFactorOf(m, 1.0), true};
  }
  selectedFactor_ = factor;
}

}  // namespace dravolin

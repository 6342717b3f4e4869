// The ranking as a physicist uses it: points of a known trap, measured with
// the scatter of a real scan, find it first in a library of hundreds of
// records of many materials; points of a trap the library lacks match
// nothing; and the fit's standard errors say how far its numbers can be off.
#include "signatures/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "signatures/signatures_run.h"
#include "testing/library_image.h"
#include "testing/memory_dos.h"
#include "testing/positional_file.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

// A trap as the library stores it.
struct Trap {
  const char* material;
  char carrier;  // N or P
  double energy;  // eV
  double crossSection;  // cm2
};

std::string Fixed(double x, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, x);
  return text;
}

std::string Scientific(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1E", x);
  return text;
}

LibraryRecord Record(int main, const Trap& t) {
  const std::string id = std::to_string(main);
  const std::string carrier(1, t.carrier);
  const std::string energy = Fixed(t.energy, 3);
  const std::string sigma = Scientific(t.crossSection);
  return MakeRecord({{1, "1"}, {2, id}, {6, t.material}, {7, carrier}, {14, energy},
                     {16, sigma}, {27, "0"}, {29, "0"}});
}

// Standard normal numbers from a seeded generator, the same on every
// system (the standard library's distributions are not).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : generator_(seed) {}
  double Next() {
    const double u1 = (static_cast<double>(generator_()) + 0.5) / 4294967296.0;
    const double u2 = (static_cast<double>(generator_()) + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
  double Uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(generator_()) / 4294967296.0;
  }

 private:
  std::mt19937 generator_;
};

// Known traps of eight materials, both carriers: the A-centre, the
// divacancy's two levels, interstitial iron, EL2, a hole trap of GaAs, a
// level of InP, the DX centre, a germanium hole trap and Z1/2 of SiC.
const Trap kKnownTraps[] = {
    {"Si", 'N', 0.170, 1.0E-14}, {"Si", 'N', 0.230, 5.0E-16}, {"Si", 'N', 0.420, 2.0E-15},
    {"Si", 'P', 0.430, 4.0E-16}, {"GaAs", 'N', 0.825, 1.0E-13}, {"GaAs", 'P', 0.440, 3.0E-15},
    {"InP", 'N', 0.600, 5.0E-14}, {"AlGaAs", 'N', 0.420, 1.0E-14}, {"Ge", 'P', 0.330, 1.0E-15},
    {"SiC", 'N', 0.650, 5.0E-15},
};
const char* const kMaterials[] = {"Si", "GaAs", "InP", "AlGaAs", "Ge", "SiC", "GaN", "CdTe"};

constexpr int kLibraryRecords = 520;
constexpr int kWindows = 8;

// The signature of a trap as the program makes it from the stored numbers.
Signature SignatureOf(const Trap& t) {
  Signature s;
  s.materialField = Text<8>(t.material);
  s.carrier = t.carrier == 'N' ? 1 : 2;
  s.energy = std::stod(Fixed(t.energy, 3));
  s.crossSection = std::stod(Scientific(t.crossSection));
  return s;
}

// The peak temperatures of a trap at eight rate windows from 1 ms to 1 s,
// from the physics' own search.
std::vector<double> Peaks(const Trap& t, double windows[kWindows]) {
  ReportFixture fixture;
  Emission emission(fixture.reports);
  SignaturePhysics physics(emission);
  const Signature s = SignatureOf(t);
  physics.Select(s);
  std::vector<double> peaks;
  for (int w = 0; w < kWindows; ++w) {
    windows[w] = std::stod(Scientific(std::pow(10.0, -3.0 + 3.0 * w / (kWindows - 1))));
    peaks.push_back(physics.PeakTemperature(s, windows[w]));
  }
  return peaks;
}

// Two levels of one material and carrier whose peaks lie within this of
// each other, RMS over the windows, are one level to a scan with 2 K of
// scatter: no measurement tells them apart, and a curated library holds
// them as one record.
constexpr double kSameLevel = 5.0;  // K

bool SameLevel(const Trap& a, const Trap& b) {
  if (std::string(a.material) != b.material || a.carrier != b.carrier) return false;
  double windows[kWindows];
  const std::vector<double> pa = Peaks(a, windows);
  const std::vector<double> pb = Peaks(b, windows);
  double sum = 0.0;
  for (int w = 0; w < kWindows; ++w) sum += (pa[w] - pb[w]) * (pa[w] - pb[w]);
  return std::sqrt(sum / kWindows) < kSameLevel;
}

// The known traps among levels of random energy and cross-section, each at
// its own place; gives the record number of each known trap.
std::string Library(std::vector<int>& knownAt) {
  Noise random(20260101);
  const int known = static_cast<int>(std::size(kKnownTraps));
  std::vector<LibraryRecord> records;
  knownAt.assign(known, 0);
  for (int k = 0; k < known; ++k) knownAt[k] = 17 + k * (kLibraryRecords / known);
  for (int main = 1; main <= kLibraryRecords; ++main) {
    Trap t{};
    const auto it = std::find(knownAt.begin(), knownAt.end(), main);
    if (it != knownAt.end()) {
      t = kKnownTraps[it - knownAt.begin()];
    } else {
      bool same = true;
      while (same) {
        t.material = kMaterials[static_cast<int>(random.Uniform(0, 8))];
        t.carrier = random.Uniform(0, 1) < 0.5 ? 'N' : 'P';
        t.energy = random.Uniform(0.08, 1.1);
        t.crossSection = std::pow(10.0, random.Uniform(-19.0, -12.0));
        same = std::any_of(std::begin(kKnownTraps), std::end(kKnownTraps),
                           [&t](const Trap& k) { return SameLevel(t, k); });
      }
    }
    records.push_back(Record(main, t));
  }
  return LibraryFile(records);
}

// A scan of the trap at the eight windows: each window's time constant
// exactly, its peak temperature off by the noise (K).
std::string Scan(const Trap& t, double noise, Noise& random) {
  double windows[kWindows];
  const std::vector<double> peaks = Peaks(t, windows);
  std::string text = "T (K),tau (s)\n";
  for (int w = 0; w < kWindows; ++w) {
    text += Fixed(peaks[w] + noise * random.Next(), 2) + "," + Scientific(windows[w]) + "\n";
  }
  return text;
}

struct MatchRun {
  int status = 0;
  std::string out;
  std::string err;
  std::string first;    // the identifier ranked first
  std::string verdict;  // the last line
};

MatchRun RunMatch(const std::string& library, const Trap& sample, const std::string& points) {
  MemoryDos dos;
  dos.logCalls = false;
  const std::map<int, std::string> config = {
      {3, "T.LAY"},  {4, "LIB.DBF"}, {5, "OUT.TEX"},    {6, "3"},
      {7, "N"},      {24, "0"},      {25, sample.material},
      {26, sample.carrier == 'N' ? "1" : "2"},
      {27, "255"},   {28, "255"},    {29, "0"},         {30, "0"},
      {31, "65535"}, {32, "65535"},  {33, "0"},         {34, "300"},
      {35, "0.01"},  {36, "N"},      {75, "2"},         {76, "36"},
      {77, "35"},
  };
  dos.files["DRAVOLIN.CON"] = PositionalFile(config, 77);
  dos.files["LIB.DBF"] = library;
  dos.files["P.CSV"] = points;
  std::ostringstream out;
  std::ostringstream err;
  SignaturesRun run(dos, out, err);
  const std::vector<std::string_view> arguments = {"--points", "P.CSV"};
  MatchRun result;
  result.status = run.Run(arguments);
  result.out = out.str();
  result.err = err.str();
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("   1  ", 0) == 0) {
      std::istringstream words(line);
      std::string rank;
      words >> rank >> result.first;
    }
    result.verdict = line;
  }
  return result;
}

TEST(RankingTest, ScansOfKnownTrapsFindThemFirstInALargeLibrary) {
  std::vector<int> knownAt;
  const std::string library = Library(knownAt);
  Noise random(7);
  for (std::size_t k = 0; k < std::size(kKnownTraps); ++k) {
    const Trap& t = kKnownTraps[k];
    const std::string identifier = std::to_string(knownAt[k]) + "-001";
    for (double noise : {0.5, 2.0}) {
      for (int set = 0; set < 3; ++set) {
        const std::string points = Scan(t, noise, random);
        const MatchRun run = RunMatch(library, t, points);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.first, identifier)
            << t.material << " " << t.carrier << " " << t.energy << " eV, noise " << noise
            << " K\n" << points << run.out.substr(0, 600);
        if (noise == 0.5) {
          EXPECT_EQ(run.verdict.rfind("verdict: record " + identifier + " matches within 3 K", 0),
                    0u)
              << run.verdict;
        }
      }
    }
  }
}

TEST(RankingTest, AScanOfATrapTheLibraryLacksMatchesNothing) {
  std::vector<int> knownAt;
  const std::string library = Library(knownAt);
  Noise random(11);
  // Levels of the samples' materials that no record holds.
  for (const Trap& t : {Trap{"Si", 'N', 0.360, 2.0E-17}, Trap{"GaAs", 'P', 0.700, 1.0E-12}}) {
    for (double noise : {0.5, 2.0}) {
      const MatchRun run = RunMatch(library, t, Scan(t, noise, random));
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.verdict, "verdict: no record of the library matches within 3 K")
          << t.material << " " << t.energy << "\n" << run.out.substr(0, 600);
    }
  }
}

// Over many scans the fit's standard errors hold the true values as often
// as one standard error should: about 68 % of the time.
TEST(RankingTest, StandardErrorsCoverTheTrueValuesAsOftenAsTheyShould) {
  const double E = 0.5;
  const double prefactor = 3.0e21;
  const double sigma = 1e-15;
  const double truth = std::log10(sigma);
  Noise random(3);
  int energyCovered = 0;
  int sigmaCovered = 0;
  double correlations = 0.0;
  constexpr int kScans = 800;
  for (int scan = 0; scan < kScans; ++scan) {
    std::vector<MeasuredPoint> points;
    for (int i = 0; i < 10; ++i) {
      const double T = 230.0 + 5.0 * i;
      const double tau = std::exp(E / (Emission::k * T)) / (sigma * prefactor * T * T);
      points.push_back({T, tau * std::exp(0.05 * random.Next())});
    }
    const ArrheniusFit fit = FitPoints(points, prefactor);
    ASSERT_TRUE(fit.errorsKnown);
    if (std::fabs(fit.energy - E) <= fit.energyError) ++energyCovered;
    if (std::fabs(fit.logCrossSection - truth) <= fit.logCrossSectionError) ++sigmaCovered;
    correlations += fit.correlation;
  }
  EXPECT_NEAR(energyCovered / double(kScans), 0.68, 0.06);
  EXPECT_NEAR(sigmaCovered / double(kScans), 0.68, 0.06);
  // A steeper line through the same points crosses 1/T = 0 lower: E and
  // log10 sigma rise together.
  EXPECT_GT(correlations / kScans, 0.99);
}

TEST(RankingTest, FitsWarnWhereTheirErrorsCannotBeTrusted) {
  const auto points = [](std::vector<double> temperatures) {
    std::vector<MeasuredPoint> result;
    for (double T : temperatures) {
      result.push_back({T, std::exp(0.8 / (Emission::k * T)) / (1e-13 * 3e21 * T * T)});
    }
    return result;
  };
  struct Case {
    std::vector<double> temperatures;
    std::vector<std::string> starts;  // of each warning
  } cases[] = {
      // Two points of EL2 ten kelvin apart: no errors, and E within 0.2 eV at best.
      {{360, 370},
       {"the fit has 2 points only", "the points lie at 2 temperatures only",
        "the points span too narrow a range of 1000/T: an error of 1 K in their temperatures "
        "moves E by 0.1"}},
      {{360, 360, 400, 400}, {"the points lie at 2 temperatures only"}},
      {{360, 362, 364, 366}, {"the points span too narrow a range of 1000/T"}},
      {{330, 350, 370, 390, 410}, {}},
  };
  for (const Case& c : cases) {
    const ArrheniusFit fit = FitPoints(points(c.temperatures), 3e21);
    const std::vector<std::string> warnings = FitWarnings(fit);
    ASSERT_EQ(warnings.size(), c.starts.size()) << c.temperatures.size();
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].rfind(c.starts[i], 0), 0u) << warnings[i];
    }
    EXPECT_EQ(fit.errorsKnown, c.temperatures.size() > 2);
  }
  // Emission rates taken for time constants: a negative energy, said so.
  std::vector<MeasuredPoint> rates = points({330, 350, 370, 390, 410});
  for (MeasuredPoint& p : rates) p.timeConstant = 1.0 / p.timeConstant;
  const std::vector<std::string> warnings = FitWarnings(FitPoints(rates, 3e21));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("the fit's energy is -0.9", 0), 0u) << warnings[0];
}

}  // namespace
}  // namespace dravolin

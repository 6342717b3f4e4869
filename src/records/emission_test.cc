// Tests of the emission physics: time constants, the peak-temperature
// search, the cross-section choice and the constants look-up with its report.
#include "records/emission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/library_record.h"
#include "support/text_utilities.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

class EmissionTest : public ::testing::Test {
 protected:
  EmissionTest() {
    // A material the look-up knows, as the material selection leaves it.
    MaterialParameters& p = emission.parameters;
    p.electronMass = 1.0;
    p.holeMass = 0.5;
    p.temperatureExponent = 2.0;
    p.prefactorDivisor = 1.0;
    p.carrier = 1;
    p.materialNames[1] = Text<8>("GaAs    ");
    p.currentMaterial = 1;
  }

  ReportFixture fixture;
  Emission emission{fixture.reports};
};

// The time constant written out with the library's pow, for comparison.
double ReferenceTime(double m, double T, double E, double sigma) {
  const double v = 100.0 * std::sqrt(Emission::cV / m);
  const double N = Emission::cN * std::pow(m / Emission::TRef, 1.5);
  return std::exp(E / (Emission::k * T)) / (sigma * v * N * T * T);
}

TEST_F(EmissionTest, MaterialSelection) {
  struct Case {
    const char* name;
    double electronMass, holeMass;
  } cases[] = {
      {"GaAs", 0.068, 0.5},  {"gA As", 0.068, 0.5},  {"InP", 0.07, 0.4},
      {" i n P", 0.07, 0.4}, {"ALGAAS", 0.068, 0.5}, {"Al Ga As", 0.068, 0.5},
      {"Si", 1.08, 0.558},   {"", 1.08, 0.558},      {"GaAsP", 1.08, 0.558},
      // Only the first 8 characters are the name.
      {"GaAs    InP", 0.068, 0.5}, {"AL GA ASX", 0.068, 0.5},
  };
  for (const Case& c : cases) {
    emission.parameters = MaterialParameters{};
    emission.parameters.electronMass = emission.parameters.holeMass = -1.0;
    emission.parameters.temperatureExponent = emission.parameters.prefactorDivisor = -1.0;
    emission.SelectMaterial(c.name, 2);
    const MaterialParameters& p = emission.parameters;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.electronMass, c.electronMass);
    EXPECT_EQ(p.holeMass, c.holeMass);
    EXPECT_EQ(p.temperatureExponent, 2.0);
    EXPECT_EQ(p.prefactorDivisor, 1.0);
    EXPECT_EQ(p.carrier, 2);
    // The look-up knows the record's own name as the current material.
    bool found = false;
    EXPECT_EQ(emission.MaterialConstant(Text<8>(c.name), 2, found), c.holeMass);
    EXPECT_TRUE(found);
  }
}

// The selection keeps what it found for each name: every name, in any
// order, among many more names than it keeps, gives what a selection that
// never met a name gives, and stores the name as a text of 8 would.
TEST_F(EmissionTest, MaterialSelectionOfManyNamesInTurn) {
  using namespace std::string_literals;
  std::vector<std::string> names = {
      "GaAs    ", "GaAs", "gaas    ", "GAAS    ", "G a A s ", "InP     ", "inp     ",
      "I n P   ", "AlGaAs  ", "Al GaAs ", "Si      ", "Ge      ", "", " ", "        ",
      "Ga\0As   "s, "\0GaAs   "s, "GaAs\0\0\0\0"s, "GaAs    \0"s, "AlGaAs  InP",
      "\x80\x81\xff GaAs"s, "\x01\x01\x01\x01\x01\x01\x01\x01"s, "I\0nP"s, "InP\0"s,
  };
  // Far more names than are kept, many of them sharing places, and listed
  // and unlisted ones that begin alike.
  for (int n = 0; n < 300; ++n) names.push_back("M" + std::to_string(n * 7919 % 100000));
  for (int n = 0; n < 100; ++n) names.push_back("GaAs" + std::to_string(n));
  for (int n = 0; n < 5; ++n) names.push_back("GaAs" + std::string(n, ' '));
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
  for (int draw = 0; draw < 20000; ++draw) {
    const std::string& name = names[draw < static_cast<int>(names.size()) ? draw : pick(random)];
    const std::uint16_t carrier = static_cast<std::uint16_t>(1 + draw % 3);
    emission.SelectMaterial(name, carrier);
    Emission fresh{fixture.reports};
    fresh.SelectMaterial(name, carrier);
    const MaterialParameters& p = emission.parameters;
    const MaterialParameters& q = fresh.parameters;
    ASSERT_EQ(p.electronMass, q.electronMass) << draw;
    ASSERT_EQ(p.holeMass, q.holeMass) << draw;
    ASSERT_EQ(p.carrier, carrier);
    ASSERT_EQ(p.currentMaterial, 1);
    const Text<8> stored(name);
    ASSERT_EQ(p.materialNames[1].chars, stored.chars) << draw;
    const std::string_view eight = stored.view();
    const bool listed = SameNormalized(eight, "GaAs") || SameNormalized(eight, "InP") ||
                        SameNormalized(eight, "AlGaAs");
    ASSERT_EQ(p.electronMass == 1.08, !listed) << draw;
  }
  EXPECT_TRUE(fixture.machine.handlers.calls.empty());
}

TEST_F(EmissionTest, TimeConstantAtRoomTemperature) {
  // Mass 1, T^2: the prefactor is about 3.244E21 T^2 and tau about 8.60E-4 s.
  EXPECT_NEAR(emission.EmissionPrefactor(1, 1.0), 3.244e21, 0.001e21);
  EXPECT_NEAR(emission.EmissionPrefactor(1, 300.0), 2.92e26, 0.01e26);
  const double tau = emission.EmissionTime(300.0, 0.5, 1.0E-15);
  EXPECT_NEAR(tau, 8.60e-4, 0.005e-4);
  EXPECT_NEAR(tau, ReferenceTime(1.0, 300.0, 0.5, 1.0E-15), 1e-12 * tau);
  // T^2 is an exact product, not a logarithm.
  EXPECT_EQ(emission.EmissionPrefactor(1, 300.0) / (300.0 * 300.0),
            emission.EmissionPrefactor(1, 1.0));
}

TEST_F(EmissionTest, CarrierChoosesTheMass) {
  emission.parameters.carrier = 2;
  const double tau = emission.EmissionTime(250.0, 0.4, 3.0E-16);
  EXPECT_NEAR(tau, ReferenceTime(0.5, 250.0, 0.4, 3.0E-16), 1e-12 * tau);
}

TEST_F(EmissionTest, ExponentAndDivisorOfThePrefactor) {
  MaterialParameters& p = emission.parameters;
  const double base = emission.EmissionPrefactor(1, 1.0);
  p.prefactorDivisor = 4.0;
  EXPECT_EQ(emission.EmissionPrefactor(1, 1.0), base / 4.0);
  p.prefactorDivisor = 1.0;
  p.temperatureExponent = 1.5;
  EXPECT_NEAR(emission.EmissionPrefactor(1, 100.0), base * 1000.0, 1e-12 * base * 1000.0);
  p.temperatureExponent = 3.0;
  EXPECT_EQ(emission.EmissionPrefactor(1, 10.0), base * (1.0 * 10.0 * 10.0 * 10.0));
}

TEST_F(EmissionTest, PrefactorFollowsEveryChangeOfTheParameters) {
  // One instance taken through records of alternating materials, carriers
  // and divisors gives the doubles a new instance gives for each of them.
  struct Step {
    double electronMass, holeMass, divisor;
    std::uint16_t carrier;
  } steps[] = {
      {0.068, 0.5, 1.0, 1}, {0.068, 0.5, 1.0, 2}, {0.07, 0.4, 1.0, 2},   {0.07, 0.4, 1.0, 1},
      {0.068, 0.5, 1.0, 1}, {0.068, 0.5, 3.0, 1}, {0.068, 0.5, 1.0, 3},  {1.08, 0.558, 1.0, 2},
      {1.08, 0.5, 1.0, 2},  {1.08, 0.5, -0.0, 1}, {1.08, 0.5, 0.0, 1},   {0.068, 0.5, 1.0, 1},
  };
  for (const Step& s : steps) {
    ReportFixture other;
    Emission fresh{other.reports};
    for (Emission* e : {&emission, &fresh}) {
      e->parameters.electronMass = s.electronMass;
      e->parameters.holeMass = s.holeMass;
      e->parameters.prefactorDivisor = s.divisor;
      e->parameters.carrier = s.carrier;
    }
    SCOPED_TRACE(testing::Message() << s.electronMass << " " << s.holeMass << " " << s.divisor
                                    << " carrier " << s.carrier);
    for (std::uint16_t carrier : {1, 2}) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(emission.EmissionPrefactor(carrier, 77.7)),
                std::bit_cast<std::uint64_t>(fresh.EmissionPrefactor(carrier, 77.7)));
    }
    EXPECT_EQ(emission.EmissionTime(250.0, 0.4, 3.0E-16), fresh.EmissionTime(250.0, 0.4, 3.0E-16));
    EXPECT_EQ(emission.PeakTemperature(1.0E-2, 0.4, 3.0E-16),
              fresh.PeakTemperature(1.0E-2, 0.4, 3.0E-16));
  }
}

// What the material selection readies for the record's time constants
// gives way to any change of the parameters made after it.
TEST_F(EmissionTest, PrefactorAfterTheSelectionFollowsTheParameters) {
  struct Step {
    const char* material;
    std::uint16_t carrier;
    // Changes after the selection: NaN for none.
    double electronMass, holeMass, divisor;
    std::uint16_t carrierAfter;
  } steps[] = {
      {"GaAs", 1, NAN, NAN, NAN, 0}, {"InP", 2, NAN, NAN, NAN, 0},
      {"InP", 2, NAN, 0.07, NAN, 0},  // the hole mass now the electron mass
      {"GaAs", 1, 0.5, NAN, NAN, 0},  {"GaAs", 1, NAN, NAN, 2.0, 0},
      {"Si", 2, NAN, NAN, NAN, 1},    // the carrier changed: the other mass
      {"Si", 3, NAN, NAN, NAN, 0},    {"AlGaAs", 1, 1.08, NAN, NAN, 0},
      {"GaAs", 2, NAN, NAN, -0.0, 0}, {"GaAs", 2, NAN, NAN, NAN, 0},
  };
  for (const Step& s : steps) {
    emission.SelectMaterial(s.material, s.carrier);
    MaterialParameters& p = emission.parameters;
    if (!std::isnan(s.electronMass)) p.electronMass = s.electronMass;
    if (!std::isnan(s.holeMass)) p.holeMass = s.holeMass;
    if (!std::isnan(s.divisor)) p.prefactorDivisor = s.divisor;
    if (s.carrierAfter != 0) p.carrier = s.carrierAfter;
    ReportFixture other;
    Emission fresh{other.reports};
    fresh.parameters = p;
    SCOPED_TRACE(testing::Message() << s.material << " carrier " << s.carrier);
    for (std::uint16_t carrier : {1, 2, 3}) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(emission.EmissionPrefactor(carrier, 77.7)),
                std::bit_cast<std::uint64_t>(fresh.EmissionPrefactor(carrier, 77.7)));
    }
    EXPECT_EQ(emission.EmissionTime(250.0, 0.4, 3.0E-16), fresh.EmissionTime(250.0, 0.4, 3.0E-16));
    EXPECT_EQ(emission.PeakTemperature(1.0E-2, 0.4, 3.0E-16),
              fresh.PeakTemperature(1.0E-2, 0.4, 3.0E-16));
  }
}

TEST_F(EmissionTest, LimitOfTheExponent) {
  // E / kT exactly at the limit still has a time constant; one step above
  // it has none.
  const double T = 50.0;
  double E = Emission::tLimit * Emission::k * T;
  while ((E / Emission::k) / T > Emission::tLimit) E = std::nextafter(E, 0.0);
  double above = E;
  while ((above / Emission::k) / T <= Emission::tLimit) above = std::nextafter(above, 10.0);
  const double at = emission.EmissionTime(T, E, 1.0E-15);
  EXPECT_TRUE(std::isfinite(at) && at > 0.0) << at;
  EXPECT_EQ(emission.EmissionTime(T, above, 1.0E-15), 0.0);
}

TEST_F(EmissionTest, NotComputed) {
  struct Case {
    double T, E, sigma;
  } cases[] = {
      {0.999, 0.01, 1.0E-15},  // below 1 K
      {0.0, 0.01, 1.0E-15},    // at 0 K
      {-20.0, 0.01, 1.0E-15},  // below it
      {0.5, 0.0, 1.0E-15},     // E / kT is 0, the prefactor too
      {300.0, 0.5, 0.0},       // no cross-section
      {300.0, 0.5, -0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emission.EmissionTime(c.T, c.E, c.sigma), 0.0)
        << "T " << c.T << " E " << c.E << " sigma " << c.sigma;
  }
}

TEST_F(EmissionTest, OverflowIsNotTrapped) {
  // A huge time constant goes on as an infinity, and a mass of 0 gives no
  // number at all; neither stops anything.
  EXPECT_EQ(emission.EmissionTime(10.0, 0.25, 1.0E-300), std::numeric_limits<double>::infinity());
  emission.parameters.electronMass = 0.0;
  EXPECT_TRUE(std::isnan(emission.EmissionTime(300.0, 0.5, 1.0E-15)));
}

TEST_F(EmissionTest, PeakTemperatureEdges) {
  // Already below the window at 12 K: the fine search starts at 1 K, so the
  // first fine point, 1.1 K, is the answer.
  EXPECT_LT(emission.EmissionTime(12.0, 0.001, 1.0E-15), 1.0);
  EXPECT_EQ(emission.PeakTemperature(1.0, 0.001, 1.0E-15), 1.0 + 0.1);
  // No window: no temperature.
  EXPECT_EQ(emission.PeakTemperature(0.0, 0.5, 1.0E-15), 0.0);
  EXPECT_EQ(emission.PeakTemperature(1.0E-100, 0.5, 1.0E-15), 0.0);
  // Still slower than the window at 600 K.
  EXPECT_GT(emission.EmissionTime(600.0, 2.0, 1.0E-20), 1.0E-3);
  EXPECT_EQ(emission.PeakTemperature(1.0E-3, 2.0, 1.0E-20), 0.0);
  // No cross-section: every time constant is "not computed".
  EXPECT_EQ(emission.PeakTemperature(1.0E-3, 0.5, 0.0), 0.0);
}

TEST_F(EmissionTest, PeakTemperatureOnTheFineGrid) {
  // The fine search adds its step, chosen once from where it starts, to a
  // running temperature, so the answer carries the sums' rounding; the point
  // before it is still slower than the window.
  struct Case {
    double E, sigma, step, expected;
  } cases[] = {
      {0.12, 1.0E-15, 0.1, 82.39999999999992},  // fine search from 81 K
      {0.2, 1.0E-15, 0.2, 130.39999999999995},  // from 121 K
      {0.5, 1.0E-15, 0.2, 297.9999999999996},   // from 291 K
      {0.9, 1.0E-14, 0.3, 461.2000000000004},   // from 451 K
  };
  for (const Case& c : cases) {
    const double T = emission.PeakTemperature(1.0E-3, c.E, c.sigma);
    SCOPED_TRACE(testing::Message() << "E " << c.E << " T " << T);
    EXPECT_EQ(T, c.expected);
    EXPECT_LE(emission.EmissionTime(T, c.E, c.sigma), 1.0E-3);
    EXPECT_GT(emission.EmissionTime(T - c.step, c.E, c.sigma), 1.0E-3);
  }
}

// The estimated search against the scan that defines it.
struct PeakCase {
  double electronMass, holeMass, exponent;
  std::uint16_t carrier;
  double window, E, sigma;
};

std::string Describe(const PeakCase& c) {
  return testing::PrintToString(std::vector<double>{c.electronMass, c.holeMass, c.exponent,
                                                    double(c.carrier), c.window, c.E, c.sigma});
}

// Runs one case; false (with a message) when the two searches differ in any bit.
bool SameAsScan(Emission& emission, const PeakCase& c, std::string& message) {
  MaterialParameters& p = emission.parameters;
  p.electronMass = c.electronMass;
  p.holeMass = c.holeMass;
  p.temperatureExponent = c.exponent;
  p.carrier = c.carrier;
  const double fast = emission.PeakTemperature(c.window, c.E, c.sigma);
  const double scan = emission.ScanPeakTemperature(c.window, c.E, c.sigma);
  if (std::bit_cast<std::uint64_t>(fast) == std::bit_cast<std::uint64_t>(scan)) return true;
  message = Describe(c) + ": " + testing::PrintToString(fast) + " instead of " +
            testing::PrintToString(scan);
  return false;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST_F(EmissionTest, PeakTemperatureEdgesAgreeWithTheScan) {
  const double below = std::nextafter(Emission::tiny, 0.0);
  // E at which E/kT is exactly at the limit at 102 K, and one step above.
  double E102 = Emission::tLimit * Emission::k * 102.0;
  while ((E102 / Emission::k) / 102.0 > Emission::tLimit) E102 = std::nextafter(E102, 0.0);
  const double E102Above = std::nextafter(E102, 10.0);
  const PeakCase cases[] = {
      // Windows below tiny, at it, and not numbers.
      {1.08, 0.558, 2.0, 1, 0.0, 0.5, 1e-15},
      {1.08, 0.558, 2.0, 1, below, 0.5, 1e-15},
      {1.08, 0.558, 2.0, 1, -kInf, 0.5, 1e-15},
      {1.08, 0.558, 2.0, 1, Emission::tiny, 0.001, 1e150},
      {1.08, 0.558, 2.0, 1, Emission::tiny, 0.0, 1e-300},
      {1.08, 0.558, 2.0, 1, kNaN, 0.5, 1e-15},
      {1.08, 0.558, 2.0, 1, kInf, 0.5, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e300, 0.5, 1e-15},
      // E/kT beyond the limit over all or part of the grid.
      {0.068, 0.5, 2.0, 1, 1e-3, 1000.0, 1e-15},
      {0.068, 0.5, 2.0, 1, 1e-3, 5.0, 1e10},
      {0.068, 0.5, 2.0, 1, 100.0, E102, 1e100},
      {0.068, 0.5, 2.0, 1, 100.0, E102Above, 1e100},
      {0.068, 0.5, 2.0, 2, 1e-50, 1.0, 1e100},
      // No crossing below 600 K; a crossing already below 12 K, and below 1 K.
      {1.08, 0.558, 2.0, 1, 1e-6, 2.0, 1e-25},
      {1.08, 0.558, 2.0, 1, 1e-99, 2.0, 1e-25},
      {1.08, 0.558, 2.0, 1, 1.0, 0.01, 1e-15},
      {1.08, 0.558, 2.0, 1, 1.0, 0.001, 1e-15},
      {1.08, 0.558, 2.0, 2, 100.0, 0.0, 1e-5},
      // Time constants at or below tiny where the window is first passed.
      {1.08, 0.558, 2.0, 1, 1e-3, 0.0, 1e150},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.001, 1e150},
      // Each fine step.
      {1.0, 0.5, 2.0, 1, 1e-3, 0.12, 1e-15},
      {1.0, 0.5, 2.0, 1, 1e-3, 0.5, 1e-15},
      {1.0, 0.5, 2.0, 1, 1e-3, 0.9, 1e-14},
      // Cross-sections and energies of no use, or out of every range.
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, 0.0},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, -0.0},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, -1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, 1e-320},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, 1e-300},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, 1e300},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, kInf},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.5, kNaN},
      {1.08, 0.558, 2.0, 1, 1e-3, 0.0, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, -0.0, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, 1e-320, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, -0.05, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, -2.0, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, 1e300, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, kInf, 1e-15},
      {1.08, 0.558, 2.0, 1, 1e-3, kNaN, 1e-15},
      // Masses, carriers and exponents the estimate does not take.
      {0.0, 0.558, 2.0, 1, 1e-3, 0.5, 1e-15},
      {-1.0, 0.558, 2.0, 1, 1e-3, 0.5, 1e-15},
      {kNaN, 0.558, 2.0, 1, 1e-3, 0.5, 1e-15},
      {1e-300, 1e300, 2.0, 2, 1e-3, 0.5, 1e-15},
      {0.068, 0.5, 2.0, 7, 1e-3, 0.5, 1e-15},
      {1.08, 0.558, 1.5, 1, 1e-3, 0.5, 1e-15},
      {1.08, 0.558, 3.0, 2, 1e-3, 0.5, 1e-15},
      {1.08, 0.558, 0.0, 1, 1e-3, 0.5, 1e-15},
  };
  for (const PeakCase& c : cases) {
    std::string message;
    EXPECT_TRUE(SameAsScan(emission, c, message)) << message;
  }
  // A few of them by value.
  emission.parameters.electronMass = 1.08;
  emission.parameters.holeMass = 0.558;
  emission.parameters.carrier = 1;
  emission.parameters.temperatureExponent = 2.0;
  // A time constant of exactly tiny where the window is first passed is no
  // value: nothing later is larger, so there is no peak, although the fine
  // points from 1 K would have larger ones.
  double sigma = 1.0 / (emission.EmissionPrefactor(1, 12.0) * Emission::tiny);
  for (int n = 0; n < 64 && emission.EmissionTime(12.0, 0.0, sigma) != Emission::tiny; ++n) {
    sigma = std::nextafter(sigma, emission.EmissionTime(12.0, 0.0, sigma) > Emission::tiny ? kInf : 0.0);
  }
  ASSERT_EQ(emission.EmissionTime(12.0, 0.0, sigma), Emission::tiny);
  EXPECT_EQ(emission.PeakTemperature(1.0, 0.0, sigma), 0.0);
  EXPECT_EQ(emission.ScanPeakTemperature(1.0, 0.0, sigma), 0.0);
  EXPECT_EQ(emission.PeakTemperature(1.0, 0.001, 1e-15), 1.0 + 0.1);
  EXPECT_EQ(emission.PeakTemperature(1e-6, 2.0, 1e-25), 0.0);
  EXPECT_EQ(emission.PeakTemperature(1e-3, 1000.0, 1e-15), 0.0);
  EXPECT_EQ(emission.PeakTemperature(1e-3, 0.0, 1e150), 0.0);
}

// Random cases over the physical range and well beyond it. A quarter of
// them take a window at or next to the time constant at a grid point, where
// the coarse test (below the window) and the fine test (at or below it)
// part. Masses are those of the material table
// and masses as records give them; cross-sections carry the rescaling by a
// record's mass.
class PeakCases {
 public:
  explicit PeakCases(std::uint64_t seed) : random_(seed) {}

  PeakCase Next(Emission& emission) {
    PeakCase c{};
    static constexpr double kTable[][2] = {{0.068, 0.5}, {0.07, 0.4}, {1.08, 0.558}};
    if (Uniform(0, 1) < 0.7) {
      const auto& m = kTable[Index(3)];
      c.electronMass = m[0];
      c.holeMass = m[1];
    } else {
      c.electronMass = RecordMass();
      c.holeMass = RecordMass();
    }
    c.exponent = 2.0;
    c.carrier = Uniform(0, 1) < 0.5 ? 1 : 2;
    const bool wild = Uniform(0, 1) < 0.1;
    c.E = wild ? Wild(2.0) : Uniform(0.0, 2.0);
    c.sigma = wild ? Wild(1e-15) : LogUniform(1e-25, 1e-5);
    if (Uniform(0, 1) < 0.2) c.sigma = c.sigma * RecordMass() / (c.carrier == 1 ? c.electronMass : c.holeMass);
    c.window = wild ? Wild(1e-3) : LogUniform(1e-99, 100.0);
    if (Uniform(0, 1) < 0.25) {
      // The time constant at a coarse point or a point of a fine row.
      const int i = Index(59);
      const int row = Index(59);
      const double start = 1.0 + 10.0 * row;
      const double step = start < 100.0 ? 0.1 : (start < 300.0 ? 0.2 : 0.3);
      double T = start;
      for (int n = Index(int(12.0 / step) + 1); n >= 0; --n) T = T + step;
      if (Uniform(0, 1) < 0.5) T = 12.0 + 10.0 * i;
      MaterialParameters& p = emission.parameters;
      p.electronMass = c.electronMass;
      p.holeMass = c.holeMass;
      p.carrier = c.carrier;
      p.temperatureExponent = 2.0;
      const double tau = emission.EmissionTime(T, c.E, c.sigma);
      // The window at the time constant, one step either side, or a little
      // further off, where the model's value alone decides.
      const int side = Index(4);
      c.window = side == 0   ? tau
                 : side == 3 ? tau * (1.0 + (Index(2) ? 1.0 : -1.0) * LogUniform(1e-15, 1e-5))
                             : std::nextafter(tau, side == 1 ? 0.0 : kInf);
    }
    return c;
  }

 private:
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  double LogUniform(double a, double b) { return std::exp(Uniform(std::log(a), std::log(b))); }
  int Index(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // A mass as a record holds it: two to four decimals between 0.01 and 3.
  double RecordMass() {
    const double scale = std::pow(10.0, 2 + Index(3));
    return std::max(1.0, std::round(Uniform(0.01, 3.0) * scale)) / scale;
  }
  // A number of any size and sign around `typical`, now and then 0.
  double Wild(double typical) {
    const int kind = Index(10);
    if (kind == 0) return 0.0;
    const double x = kind < 7 ? typical * LogUniform(1e-20, 1e20) : LogUniform(1e-300, 1e300);
    return Index(8) == 0 ? -x : x;
  }

  std::mt19937_64 random_;
};

// The normal suite runs a few hundred thousand cases in about a second; set
// DRAVOLIN_PEAK_CASES for more (the benchmark build's "long" test runs ten
// million).
TEST(PeakTemperatureTest, RandomCasesAgreeWithTheScan) {
  long total = 300000;
  if (const char* env = std::getenv("DRAVOLIN_PEAK_CASES")) total = std::atol(env);
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  struct Result {
    long cases = 0, estimated = 0, physical = 0, physicalEstimated = 0, differing = 0;
    std::vector<std::string> messages;
  };
  std::vector<Result> results(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      ReportFixture fixture;
      Emission emission{fixture.reports};
      PeakCases cases(0x5eed0000 + t);
      Result& r = results[t];
      for (long n = t; n < total; n += threads) {
        const PeakCase c = cases.Next(emission);
        std::string message;
        if (!SameAsScan(emission, c, message)) {
          ++r.differing;
          if (r.messages.size() < 10) r.messages.push_back(message);
        }
        const bool estimated = emission.EstimatedPeakTemperature(c.window, c.E, c.sigma).has_value();
        const bool physical = c.E >= 0.0 && c.E <= 2.0 && c.sigma >= 1e-26 && c.sigma <= 1e-4 &&
                              c.window >= 1e-99 && c.window <= 100.0;
        ++r.cases;
        r.estimated += estimated;
        r.physical += physical;
        r.physicalEstimated += physical && estimated;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  Result all;
  for (const Result& r : results) {
    all.cases += r.cases;
    all.estimated += r.estimated;
    all.physical += r.physical;
    all.physicalEstimated += r.physicalEstimated;
    all.differing += r.differing;
    for (const std::string& m : r.messages) ADD_FAILURE() << m;
  }
  EXPECT_EQ(all.cases, total);
  EXPECT_EQ(all.differing, 0);
  // The estimate is the path the physical range takes: a search that fell
  // back to the scan everywhere would agree with it trivially.
  EXPECT_EQ(all.physicalEstimated, all.physical);
  std::cout << all.cases << " cases, " << all.differing << " differing; scanned instead: "
            << all.cases - all.estimated << " of all, " << all.physical - all.physicalEstimated
            << " of " << all.physical << " physical\n";
}

TEST_F(EmissionTest, CrossSectionChoice) {
  MaterialParameters& p = emission.parameters;
  p.electronMass = Emission::massTolerance;  // a difference of exactly the tolerance is exact
  p.holeMass = 0.068;
  const double exact = 2.0 * Emission::massTolerance;
  const double above = std::nextafter(exact, 1.0);
  struct Case {
    const char* what;
    bool valid, valid2, massValid;
    std::uint16_t carrier;
    double mass, expected;
  } cases[] = {
      {"first, no mass", true, true, false, 1, 5.0, 2.0E-15},
      {"first, the material's own mass", true, false, true, 2, 0.068, 2.0E-15},
      {"first, exactly the tolerance away", true, false, true, 1, exact, 2.0E-15},
      {"first, just beyond the tolerance", true, false, true, 1, above,
       2.0E-15 * above / Emission::massTolerance},
      {"first, another mass", true, true, true, 2, 1.0, 2.0E-15 * 1.0 / 0.068},
      {"second, never rescaled", false, true, true, 2, 1.0, 7.0E-17},
      {"default", false, false, true, 2, 1.0, 3.0E-13},
  };
  for (const Case& c : cases) {
    DefectRecord rec;
    rec.material = Text<8>("GAAS");
    rec.carrier = c.carrier;
    rec.crossSection = 2.0E-15;
    rec.crossSectionValid = c.valid;
    rec.crossSection2 = 7.0E-17;
    rec.crossSection2Valid = c.valid2;
    rec.mass = c.mass;
    rec.massValid = c.massValid;
    EXPECT_EQ(Emission::CrossSectionKind(rec), c.valid ? 0 : (c.valid2 ? 1 : 2)) << c.what;
    EXPECT_EQ(emission.EffectiveCrossSection(3.0E-13, rec), c.expected) << c.what;
  }
  EXPECT_TRUE(fixture.machine.handlers.calls.empty());
}

// The record's material with the current material's very characters takes
// the current material's constant without the look-up; everything else
// goes through the look-up, with its report, as before.
TEST_F(EmissionTest, CrossSectionOfTheRecordsOwnMaterial) {
  const Text<8> gaas("GaAs");
  Text<8> trailing = gaas;  // the same text, other bytes after its end
  trailing.chars[5] = 'X';
  trailing.chars[7] = 'Y';
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Text<8> recordMaterial;
    std::uint16_t current, second;
    std::uint16_t carrier;
    double expected;
    bool reported;
  } cases[] = {
      {"electrons", gaas, 1, 0, 1, 2.0E-15 * 0.2 / 1.0, false},
      {"holes", gaas, 1, 0, 2, 2.0E-15 * 0.2 / 0.5, false},
      {"another carrier: constant 0", gaas, 1, 0, 3, inf, false},
      {"the same text, other trailing bytes", trailing, 1, 0, 2, 2.0E-15 * 0.2 / 0.5, false},
      {"the same text by its blanks and case", Text<8>("g a a s"), 1, 0, 1, 2.0E-15 * 0.2, false},
      {"the current material at number 2", gaas, 2, 0, 2, 2.0E-15 * 0.2 / 0.5, false},
      {"no current material, entry 0 holds the name", gaas, 0, 0, 1, 2.0E-15, true},
      {"a current material beyond the table", gaas, kMaterialNameCount + 1, 0, 1, 2.0E-15, true},
      {"only the second material", gaas, 3, 1, 2, 2.0E-15 * 0.2 / 0.75, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MaterialParameters& p = emission.parameters;
    p.materialNames = {};
    p.materialNames[0] = gaas;
    p.materialNames[1] = gaas;
    p.materialNames[2] = gaas;
    p.materialNames[3] = Text<8>("InP");
    p.currentMaterial = c.current;
    p.secondMaterial = c.second;
    p.secondConstants = {0.0, 0.25, 0.75};
    DefectRecord rec;
    rec.material = c.recordMaterial;
    rec.carrier = c.carrier;
    rec.crossSection = 2.0E-15;
    rec.crossSectionValid = true;
    rec.mass = 0.2;
    rec.massValid = true;
    const std::size_t before = fixture.machine.handlers.calls.size();
    EXPECT_EQ(emission.EffectiveCrossSection(0.0, rec), c.expected);
    const auto& calls = fixture.machine.handlers.calls;
    ASSERT_EQ(calls.size(), before + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_EQ(calls.back().text, "GaAs");
    }
  }
}

TEST_F(EmissionTest, ConstantsLookUp) {
  MaterialParameters& p = emission.parameters;
  p.materialNames[2] = Text<8>("InP");
  p.secondMaterial = 2;
  p.secondConstants = {0.0, 0.07, 0.4};
  struct Case {
    const char* name;
    std::uint16_t number;
    double expected;
  } cases[] = {
      {"GaAs    ", 1, 1.0},  // the current material, blanks and case aside
      {" g a a s", 2, 0.5},  // its hole mass
      {"GAAS", 3, 0.0},      // a constant the block does not hold
      {"INP", 1, 0.07},      // the second material
      {"i n p", 2, 0.4},     // and its second constant
  };
  for (const Case& c : cases) {
    bool found = false;
    EXPECT_EQ(emission.MaterialConstant(c.name, c.number, found), c.expected) << c.name;
    EXPECT_TRUE(found) << c.name;
  }
  EXPECT_TRUE(fixture.machine.handlers.calls.empty());
  // Material numbers outside the table name nothing.
  p.currentMaterial = 0;
  p.secondMaterial = kMaterialNameCount + 1;
  bool found = true;
  EXPECT_EQ(emission.MaterialConstant("", 1, found), 0.07);
  EXPECT_FALSE(found);
}

TEST_F(EmissionTest, UnknownMaterialIsReported) {
  MaterialParameters& p = emission.parameters;
  p.secondConstants = {0.0, 0.25, 0.75};
  EXPECT_EQ(emission.MaterialConstant("Si", 2), 0.75);
  const auto& calls = fixture.machine.handlers.calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, 2);
  EXPECT_EQ(calls[0].text, "Si");
  EXPECT_EQ(calls[0].path.substr(calls[0].path.size() - 8), "TremMate");

  // The cross-section of an unknown material is used as it stands, after
  // one report.
  DefectRecord rec;
  rec.material = Text<8>("CdTe    ");
  rec.carrier = 1;
  rec.crossSection = 4.0E-16;
  rec.crossSectionValid = true;
  rec.mass = 0.11;
  rec.massValid = true;
  EXPECT_EQ(emission.EffectiveCrossSection(0.0, rec), 4.0E-16);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].text, "CdTe    ");
}

TEST_F(EmissionTest, CopyWithoutReportsHoldsTheReportBack) {
  MaterialParameters& p = emission.parameters;
  p.secondConstants = {0.0, 0.25, 0.75};
  Emission quiet = emission.WithoutReports();
  // A known material is no report either way.
  EXPECT_EQ(quiet.MaterialConstant("GaAs", 1), 1.0);
  EXPECT_FALSE(quiet.HeldBackReport());
  // An unknown one gives the same constant as a report would, and no
  // handler runs.
  EXPECT_EQ(quiet.MaterialConstant("Si", 2), 0.75);
  EXPECT_TRUE(quiet.HeldBackReport());
  EXPECT_TRUE(fixture.machine.handlers.calls.empty());
  EXPECT_EQ(fixture.reports.ErrorRecord.text.view(), "");
  quiet.ForgetHeldBackReport();
  EXPECT_FALSE(quiet.HeldBackReport());
  // The original still reports, and a copy of it starts without a report held.
  EXPECT_EQ(emission.MaterialConstant("Si", 2), 0.75);
  EXPECT_EQ(fixture.machine.handlers.calls.size(), 1u);
  EXPECT_FALSE(emission.HeldBackReport());
}

TEST_F(EmissionTest, ReportOfAMissingHandlerShowsANotice) {
  fixture.machine.handlers.status = kHandlerNotFound;
  EXPECT_EQ(emission.MaterialConstant("Ge", 1), 0.0);
  EXPECT_NE(fixture.machine.video.Row(25).find("TremMate not found"), std::string::npos)
      << fixture.machine.video.Row(25);
}

}  // namespace
}  // namespace dravolin

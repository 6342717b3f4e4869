// Tests of the emission physics: time constants, the peak-temperature
// search, the cross-section choice and the constants look-up with its report.
#include "records/emission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/library_record.h"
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

TEST_F(EmissionTest, ReportOfAMissingHandlerShowsANotice) {
  fixture.machine.handlers.status = kHandlerNotFound;
  EXPECT_EQ(emission.MaterialConstant("Ge", 1), 0.0);
  EXPECT_NE(fixture.machine.video.Row(25).find("TremMate not found"), std::string::npos)
      << fixture.machine.video.Row(25);
}

}  // namespace
}  // namespace dravolin

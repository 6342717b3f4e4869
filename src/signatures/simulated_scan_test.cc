// Simulated spectra: the boxcar's peak where the table's T-max lies, the
// lock-in's weighting, and the measured scans they are laid over.
#include "signatures/simulated_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/report_fixture.h"

namespace dravolin {
namespace {

// Every level gets the same identifier, so the failure messages below tell levels apart by
// material, energy and window.
Signature Level(const char* material, std::uint16_t carrier, double energy, double sigma) {
  Signature s;
  s.identifier = "1-001";
  s.materialField = Text<8>(material);
  s.material = material;
  s.carrier = carrier;
  s.energy = energy;
  s.crossSection = sigma;
  return s;
}

// The step of the T-max's fine search at T.
double SearchStep(double T) { return T < 100.0 ? 0.1 : T < 300.0 ? 0.2 : 0.3; }

// Checks two routes to the same temperature against each other: the T-max that PeakTemperature
// gives for a window, and the highest sample of a spectrum simulated with that window's default
// gates.
TEST(SpectrumTest, BoxcarPeakLiesAtTheTmaxOfItsWindow) {
  ReportFixture fixture;
  // Each of these objects is built from the one before, so the order of declaration matters.
  Emission emission(fixture.reports);
  SignaturePhysics physics(emission);
  const Signature levels[] = {
      Level("Si", 1, 0.55, 1e-16),  Level("Si", 2, 0.35, 1e-15),   Level("GaAs", 1, 0.825, 1.2e-13),
      Level("InP", 2, 0.22, 1e-16), Level("AlGaAs", 1, 0.43, 1e-12), Level("Si", 1, 0.17, 1e-14),
      Level("GaAs", 1, 0.045, 2.2e-15), Level("Si", 2, 0.94, 1e-14),
  };
  // The windows run from 0.1 ms to 2 s, which moves each level's peak over a wide span of
  // temperatures.
  for (double window : {1e-4, 1e-3, 1e-2, 0.2, 2.0}) {
    const SpectrumWeighting gates = DefaultGates(window);
    // The tolerance scales with the window, so the check is equally strict at 1e-4 s and at 2 s.
    EXPECT_NEAR(PeakTimeConstant(gates), window, window * 1e-12);
    for (const Signature& s : levels) {
      physics.Select(s);
      const double tmax = physics.PeakTemperature(s, window);
      // A level without a T-max for this window has nothing to compare and is passed over.
      if (tmax <= 0.0) continue;
      // The range has to contain the T-max of every level and window that gets this far; a peak
      // outside it could not be matched. Widen it if a new level needs that.
      const SimulatedSpectrum spectrum = SimulateSpectrum(s, physics, gates, 5.0, 600.0);
      // The peak lies on a grid of 0.1 K, the T-max on its search's grid.
      EXPECT_LE(std::fabs(spectrum.peakTemperature - tmax), kSpectrumStep + SearchStep(tmax))
          << s.material << " " << s.energy << " eV at " << window << " s: " << tmax;
      // Default gates peak at 0.5 - 0.25 for any level. The grid may miss the exact top by a
      // fraction of a step, where the curve is flat, so a small tolerance is enough.
      EXPECT_NEAR(spectrum.peakSignal, 0.25, 1e-3);
    }
  }
}

TEST(SpectrumTest, SignalsOfBoxcarAndLockIn) {
  SpectrumWeighting gates;
  gates.t1 = 1e-3;
  gates.t2 = 4e-3;
  // With tau at 2 ms the gates of 1 ms and 4 ms lie at 0.5 and 2 time constants.
  EXPECT_DOUBLE_EQ(SpectrumSignal(gates, 2e-3), std::exp(-0.5) - std::exp(-2.0));
  EXPECT_EQ(SpectrumSignal(gates, 0.0), 0.0);  // no time constant: no signal
  // Other gates peak at their own time constant.
  const double peak = PeakTimeConstant(gates);
  // 3 ms / ln 4 is about 2.16 ms, which lies between the two gates.
  EXPECT_NEAR(peak, 3e-3 / std::log(4.0), 1e-15);
  // Sampling 1% to either side shows that the formula's result is a maximum of SpectrumSignal
  // itself, independently of how it was derived.
  EXPECT_GT(SpectrumSignal(gates, peak), SpectrumSignal(gates, peak * 1.01));
  EXPECT_GT(SpectrumSignal(gates, peak), SpectrumSignal(gates, peak * 0.99));

  SpectrumWeighting lockIn;
  lockIn.kind = SpectrumWeighting::Kind::kLockIn;
  lockIn.period = 0.1;
  // tau/P (1 - e^(-P/2tau))^2 at tau = P/2.
  EXPECT_DOUBLE_EQ(SpectrumSignal(lockIn, 0.05), 0.5 * (1.0 - std::exp(-1.0)) * (1.0 - std::exp(-1.0)));
  const double lockInPeak = PeakTimeConstant(lockIn);
  // The divisor is twice the peak constant, rounded to four decimals, hence the looser tolerance
  // than for the boxcar.
  EXPECT_NEAR(lockInPeak, 0.1 / 2.5129, 1e-5);
  EXPECT_GT(SpectrumSignal(lockIn, lockInPeak), SpectrumSignal(lockIn, lockInPeak * 1.001));
  EXPECT_GT(SpectrumSignal(lockIn, lockInPeak), SpectrumSignal(lockIn, lockInPeak * 0.999));
  EXPECT_EQ(WeightingText(lockIn), "lock-in, period 100 ms");
  // 10 ms times ln 2 is 6.931 ms, and twice that is 13.863 ms; both are cut to three digits.
  EXPECT_EQ(WeightingText(DefaultGates(0.01)), "boxcar, gates 6.93 ms and 13.9 ms");
}

TEST(SpectrumTest, MeasuredScans) {
  // The comment line is skipped, so the second line is the one judged. The next case has a blank
  // line first and a capital S, which the lowercasing handles.
  EXPECT_TRUE(IsMeasuredScan("# a scan\nT (K),signal (pF)\n200,0.1\n"));
  EXPECT_TRUE(IsMeasuredScan("\nT;Signal\n"));
  EXPECT_FALSE(IsMeasuredScan("T,tau\n200,0.1\n"));
  // Without a header the first data line holds only numbers, so the text isn't taken for a scan.
  EXPECT_FALSE(IsMeasuredScan("200,0.1\n"));

  std::vector<ScanPoint> scan;
  // One text mixes the separators: a comma, a semicolon with a trailing comment, a tab before a
  // carriage return, and blanks. The empty result means success.
  ASSERT_EQ(ParseMeasuredScan(
                "T,signal\n200,0.5\n200.5;-1.25 # a dip\n\n201\t2e-3\r\n201.5  4e-3\n", scan),
            "");
  // An ASSERT, because the lines below index into scan and would read past its end if points were
  // missing.
  ASSERT_EQ(scan.size(), 4u);
  EXPECT_EQ(scan[3].signal, 4e-3);  // columns apart by blanks, as for points
  EXPECT_EQ(scan[1].temperature, 200.5);
  EXPECT_EQ(scan[1].signal, -1.25);
  EXPECT_EQ(scan[2].signal, 2e-3);

  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"T,signal\n200\n", "line 2: two numbers T,signal are needed"},
      {"T,signal\n200,0.1\n#\nx,1\n", "line 4: 'x,1' is not two numbers T,signal"},
      {"T,signal\n-5,1\n", "line 2: the temperature -5 is not from 1 to 3000 K"},
      // Nothing that would overflow the scaling to the simulated peaks.
      {"T,signal\n1e-300,1\n", "line 2: the temperature 1e-300 is not from 1 to 3000 K"},
      {"T,signal\n200,1e-320\n", "line 2: the signal 1e-320 is neither 0 nor from 1E-30 to 1E30 in size"},
      {"T,signal\n200,-1e308\n", "line 2: the signal -1e308 is neither 0 nor from 1E-30 to 1E30 in size"},
      {"T,signal\n200,0\n210,0\n",
       "holds a scan whose signal is 0 at every temperature: there is nothing to draw"},
      {"T,signal\n# nothing\n", "holds no point of the scan"},
  };
  // The same scan vector serves every case, which works because ParseMeasuredScan clears it first.
  for (const Case& c : cases) EXPECT_EQ(ParseMeasuredScan(c.text, scan), c.problem) << c.text;
}

}  // namespace
}  // namespace dravolin

// Simulated DLTS spectra: the signal each level would give in a temperature
// scan, through a boxcar's two gates or a lock-in's weighting, and the
// measured scans laid over them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "signatures/signature.h"

namespace dravolin {

// The temperature step of a simulated scan, K.
inline constexpr double kSpectrumStep = 0.1;

struct SpectrumWeighting {
  enum class Kind { kBoxcar, kLockIn };
  Kind kind = Kind::kBoxcar;
  // The boxcar's gates after the end of the filling pulse, s.
  double t1 = 0.0;
  double t2 = 0.0;
  // The lock-in's period, s.
  double period = 0.0;
};

// The boxcar whose peak lies where tau equals the window: t1 = window ln 2,
// t2 = 2 t1.
SpectrumWeighting DefaultGates(double window);

// The signal of a transient exp(-t/tau) of unit amplitude: for the boxcar
// exp(-t1/tau) - exp(-t2/tau); for the lock-in the transient weighted +1 over
// the first half period and -1 over the second, averaged over the period,
// (tau/P) (1 - exp(-P/(2 tau)))^2. 0 for a tau of 0 (no time constant).
double SpectrumSignal(const SpectrumWeighting& weighting, double tau);

// The time constant at which the signal peaks: (t2 - t1) / ln(t2/t1) for
// the boxcar, P / 2.5128 for the lock-in.
double PeakTimeConstant(const SpectrumWeighting& weighting);

// A words of the weighting for a caption: "boxcar, gates 6.93 ms and 13.9 ms".
std::string WeightingText(const SpectrumWeighting& weighting);

struct SimulatedSpectrum {
  std::vector<std::pair<double, double>> samples;  // T (K), signal; every grid point
  double peakTemperature = 0.0;  // K, the grid point of the highest signal; 0 when none
  double peakSignal = 0.0;
};

// The signal of the record at every kSpectrumStep from low to high, with
// the physics selected for the record.
SimulatedSpectrum SimulateSpectrum(const Signature& s, SignaturePhysics& physics,
                                   const SpectrumWeighting& weighting, double low, double high);

// A measured scan: "T,signal" lines, the temperature in K and the signal
// in any unit and of either sign.
struct ScanPoint {
  double temperature = 0.0;
  double signal = 0.0;
};

// TRUE when the text's header line names a signal column ("T,signal"):
// the file is a scan, not points of tau.
bool IsMeasuredScan(std::string_view text);

// Reads a scan: "#" comments and blank lines skipped, the header line, then
// lines of two numbers separated by a comma, semicolon or tab, the
// temperature above 0. Gives the empty text on success, otherwise the reason
// with its line number.
std::string ParseMeasuredScan(std::string_view text, std::vector<ScanPoint>& scan);

}  // namespace dravolin

// Simulating DLTS spectra.
#include "signatures/simulated_scan.h"

#include <algorithm>
#include <cmath>

#include "signatures/measured_points.h"

namespace dravolin {
namespace {

// Where (1 - e^-u)^2 / u peaks: 2u e^-u = 1 - e^-u.
constexpr double kLockInPeak = 1.2564312086261697;

// The sizes of a scan's signal, in any unit, that are taken.
constexpr double kLeastScanSignal = 1e-30;
// Both bounds apply to the absolute value, so -1.25 is taken and -1e308 is refused. An exact 0
// lies below the lower bound but is let through separately by ParseMeasuredScan.
constexpr double kLargestScanSignal = 1e30;

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a signed char gives for bytes above 127.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Three significant digits, with the unit picked by size: 0.00693 s is below 1 but not below 1e-3,
// so it prints as "6.93 ms".
std::string Seconds(double s) {
  char buffer[32];
  if (s < 1e-3) {
    std::snprintf(buffer, sizeof buffer, "%.3g us", s * 1e6);
  } else if (s < 1.0) {
    std::snprintf(buffer, sizeof buffer, "%.3g ms", s * 1e3);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3g s", s);
  }
  return buffer;
}

}  // namespace

// At tau equal to the window these gates give exp(-ln 2) - exp(-2 ln 2) = 0.5 - 0.25 = 0.25,
// whatever the window. The kind stays at its default, the boxcar.
SpectrumWeighting DefaultGates(double window) {
  SpectrumWeighting w;
  w.t1 = window * std::log(2.0);
  w.t2 = 2.0 * w.t1;
  return w;
}

double SpectrumSignal(const SpectrumWeighting& weighting, double tau) {
  // Written as a negation so that a NaN also gives 0, and placed ahead of the divisions by tau.
  if (!(tau > 0.0)) return 0.0;
  if (weighting.kind == SpectrumWeighting::Kind::kBoxcar) {
    return std::exp(-weighting.t1 / tau) - std::exp(-weighting.t2 / tau);
  }
  // The transient's value at mid-period. The first half integrates to tau (1 - half) and the
  // second to tau half (1 - half); their difference is tau (1 - half)^2.
  const double half = std::exp(-weighting.period / (2.0 * tau));
  return tau / weighting.period * (1.0 - half) * (1.0 - half);
}

double PeakTimeConstant(const SpectrumWeighting& weighting) {
  if (weighting.kind == SpectrumWeighting::Kind::kBoxcar) {
    // Follows from setting the signal's derivative to zero. The gates must be positive and
    // different, as equal gates would give 0/0. Gates of 1 ms and 4 ms give 3 / ln 4 = 2.16 ms.
    return (weighting.t2 - weighting.t1) / std::log(weighting.t2 / weighting.t1);
  }
  // With u = P / (2 tau) the signal is (1 - e^-u)^2 / (2u), so it peaks at u = kLockInPeak. A
  // period of 0.1 s gives about 39.8 ms.
  return weighting.period / (2.0 * kLockInPeak);
}

std::string WeightingText(const SpectrumWeighting& weighting) {
  if (weighting.kind == SpectrumWeighting::Kind::kBoxcar) {
    return "boxcar, gates " + Seconds(weighting.t1) + " and " + Seconds(weighting.t2);
  }
  return "lock-in, period " + Seconds(weighting.period);
}

SimulatedSpectrum SimulateSpectrum(const Signature& s, SignaturePhysics& physics,
                                   const SpectrumWeighting& weighting, double low, double high) {
  SimulatedSpectrum spectrum;
  physics.Select(s);
  // The small addition keeps the last grid point when the division lands just under a whole
  // number. From 5 to 600 K there are 5950 steps and so 5951 samples.
  const auto steps = static_cast<long>(std::floor((high - low) / kSpectrumStep + 1e-9));
  // A high below low makes steps negative; without the clamp the cast would ask for an enormous
  // reservation. The loop then doesn't run and the spectrum stays empty.
  spectrum.samples.reserve(static_cast<std::size_t>(std::max(steps + 1, 0L)));
  for (long i = 0; i <= steps; ++i) {
    // Computed from the index, not by repeated addition, so rounding errors don't build up along
    // the scan.
    const double T = low + kSpectrumStep * static_cast<double>(i);
    const double signal = SpectrumSignal(weighting, physics.TimeConstant(s, T));
    spectrum.samples.emplace_back(T, signal);
    // The strict comparison keeps the lowest temperature among equal signals, and leaves the peak
    // at 0 when no signal is above 0.
    if (signal > spectrum.peakSignal) {
      spectrum.peakSignal = signal;
      spectrum.peakTemperature = T;
    }
  }
  return spectrum;
}

bool IsMeasuredScan(std::string_view text) {
  bool scan = false;
  ForEachDataLine(text, [&scan](std::size_t, std::string_view line) {
    scan = Lower(line).find("signal") != std::string::npos;
    return false;  // the first line that holds something is the header, if any
  });
  return scan;
}

// The first data line is dropped as the header without being checked, so a text without one would
// lose its first point. Reading stops at the first bad line, and scan then still holds the points
// before it; go by the returned text.
std::string ParseMeasuredScan(std::string_view text, std::vector<ScanPoint>& scan) {
  scan.clear();
  std::string problem;
  bool header = true;
  ForEachDataLine(text, [&](std::size_t number, std::string_view line) {
    if (header) {
      header = false;
      return true;
    }
    ScanPoint p;
    std::string_view first;
    std::string_view second;
    if (!SplitPair(line, first, second)) {
      problem = "line " + std::to_string(number) + ": two numbers T,signal are needed";
      return false;
    }
    if (!ParseDecimal(first, p.temperature) || !ParseDecimal(second, p.signal)) {
      problem = "line " + std::to_string(number) + ": '" + std::string(line) +
                "' is not two numbers T,signal";
      return false;
    }
    // As for points: what a measurement can give, and what scales to the
    // simulated peaks without leaving the range of numbers.
    if (!(p.temperature >= kLowestPointTemperature && p.temperature <= kHighestPointTemperature)) {
      problem = "line " + std::to_string(number) + ": the temperature " + std::string(first) +
                " is not from 1 to 3000 K";
      return false;
    }
    // The negated range test also refuses a NaN, which would pass two plain "out of range"
    // comparisons.
    if (p.signal != 0.0 && !(std::fabs(p.signal) >= kLeastScanSignal &&
                             std::fabs(p.signal) <= kLargestScanSignal)) {
      problem = "line " + std::to_string(number) + ": the signal " + std::string(second) +
                " is neither 0 nor from 1E-30 to 1E30 in size";
      return false;
    }
    scan.push_back(p);
    return true;
  });
  // Must come before the all-zero check: none_of is true for an empty scan, which would otherwise
  // be reported as having signal 0 everywhere. A reason tied to a line takes precedence over both.
  if (problem.empty() && scan.empty()) problem = "holds no point of the scan";
  if (problem.empty() &&
      std::none_of(scan.begin(), scan.end(), [](const ScanPoint& p) { return p.signal != 0.0; })) {
    problem = "holds a scan whose signal is 0 at every temperature: there is nothing to draw";
  }
  return problem;
}

}  // namespace dravolin

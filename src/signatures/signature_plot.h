// The signature plot: a complete LaTeX document with one pgfplots axis of
// tau * T^2 (log) over 1000/T, one line per signature, the rate window as a
// guide with each line's T-max on it, the measured peaks, the measured
// points with their fit, and a key that names every line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "signatures/measured_points.h"
#include "signatures/ranking.h"
#include "signatures/signature.h"

namespace dravolin {

// Points of each line, evenly spaced in 1000/T over its range: its ends and
// its middle. The model's lines are straight in these coordinates; the
// middle point would show it if a prefactor ever made them bend.
inline constexpr int kLineSamples = 3;

struct PlotLine {
  const Signature* signature = nullptr;
  // With points: the line's rank (0 for a record of another material or
  // carrier) and its RMS of the temperature differences, K.
  std::uint32_t rank = 0;
  double rms = 0.0;
};

struct SignaturePlot {
  std::string libraryName;
  double window = 0.0;  // s; no guide when 0
  // The temperatures the plot shows, when given: each line over the part
  // of its range within them, and only the marks within them.
  std::optional<double> rangeLow;
  std::optional<double> rangeHigh;
  std::vector<PlotLine> lines;  // in the order of the key
  std::vector<MeasuredPoint> points;
  // With points: the fit with its standard errors, and the ranking of the
  // sample's records with their differences to the fit and their flags.
  std::optional<ArrheniusFit> fit;
  std::optional<Ranking> ranking;
  std::string fitDescription;  // the material and carrier of the fit's cross-section
  // Signatures that the plot leaves out, for its note.
  std::uint32_t leftOut = 0;
};

// The LaTeX source of the whole document. Selects each line's material in
// turn for its time constants.
std::string SignatureDocument(const SignaturePlot& plot, SignaturePhysics& physics);

// A number for pgfplots: six significant digits, a dot, an exponent
// where needed.
std::string PlotNumber(double x);

}  // namespace dravolin

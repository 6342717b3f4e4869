// The signature plot: a complete LaTeX document with one pgfplots axis of
// tau * T^2 (log) over 1000/T, the library's lines as a grey cloud with a
// few of them in colour and labelled, the rate window as a guide with their
// T-max on it, the measured points with their fit, a key of the coloured
// lines, and, when asked, the DLTS spectra those lines would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signatures/measured_points.h"
#include "signatures/ranking.h"
#include "signatures/signature.h"
#include "signatures/simulated_scan.h"

namespace dravolin {

// Points of each line, evenly spaced in 1000/T over its span: its ends and
// its middle. The model's lines are straight in these coordinates; the
// middle point would show it if a prefactor ever made them bend.
inline constexpr int kLineSamples = 3;
// The time constants a DLTS scan can measure, s: lines are drawn where tau
// lies between them.
inline constexpr double kDefaultTauLow = 1e-6;
inline constexpr double kDefaultTauHigh = 100.0;
// Lines drawn in colour and labelled, by default and at most: as many
// styles as stay apart (12 colours, 3 dash patterns).
inline constexpr std::uint32_t kDefaultColouredLines = 12;
inline constexpr std::uint32_t kMostColouredLines = 36;
// Measured points, or the points of a measured scan, that a plot draws at
// most: pdflatex runs out of memory at about 10,000 marks. Beyond, 1 in k
// is drawn (all are fitted and ranked).
inline constexpr std::size_t kMostDrawnPoints = 2000;

// The k of "1 in k" for count points: 1 up to kMostDrawnPoints.
inline std::size_t DrawnStride(std::size_t count) {
  return count <= kMostDrawnPoints ? 1 : (count + kMostDrawnPoints - 1) / kMostDrawnPoints;
}

struct PlotLine {
  const Signature* signature = nullptr;
  // With points: the line's rank (0 for a record of another material or
  // carrier) and its misfit, RMS of the temperature differences in K, as
  // the key shows it.
  std::uint32_t rank = 0;
  std::string measure;
};

struct SignaturePlot {
  std::string libraryName;
  double window = 0.0;  // s; no guide when 0
  // The temperatures the plot shows, when given: the axes end there, and
  // nothing outside them is drawn.
  std::optional<double> rangeLow;
  std::optional<double> rangeHigh;
  double tauLow = kDefaultTauLow;
  double tauHigh = kDefaultTauHigh;
  std::vector<PlotLine> lines;  // in colour, in the order of the key
  std::vector<const Signature*> background;  // grey, unlabelled
  std::vector<MeasuredPoint> points;
  // With points: the fit with its standard errors, and the ranking of the
  // sample's records with their differences to the fit and their flags.
  std::optional<ArrheniusFit> fit;
  std::optional<Ranking> ranking;
  std::string fitDescription;  // the material and carrier of the fit's cross-section
  std::string measureHead = "RMS $\\Delta T$ (K)";  // the key's head of the misfit
  // Signatures that the plot leaves out, for its note.
  std::uint32_t leftOut = 0;
  bool arrhenius = true;  // FALSE: the spectrum only
  std::optional<SpectrumWeighting> spectrum;
  std::vector<ScanPoint> scan;  // a measured scan over the spectrum
};

// The temperatures over which the plot draws the signature: its range
// (widened to the measured points' temperatures when overPoints, for a
// ranked line that is compared with them) within the plot's range, where
// tau lies within the plot's band. FALSE when nothing is left. Selects the
// signature's material.
bool DrawnSpan(const SignaturePlot& plot, const Signature& s, bool overPoints,
               SignaturePhysics& physics, double& low, double& high);

// Whether the plot draws a line of the signature, as DrawnSpan but
// without working out the span's ends.
bool Drawable(const SignaturePlot& plot, const Signature& s, bool overPoints,
              SignaturePhysics& physics);

// The colour number (0 to 11) a record's line takes from its identifier,
// the same in every plot. The line is solid unless a line before it in the
// same plot has that colour: then dashed, then dotted.
std::uint32_t OwnColour(std::string_view identifier);

// The LaTeX source of the whole document. Selects each line's material in
// turn for its time constants.
std::string SignatureDocument(const SignaturePlot& plot, SignaturePhysics& physics);

// A number for pgfplots: six significant digits, a dot, an exponent
// where needed.
std::string PlotNumber(double x);

}  // namespace dravolin

// Writing the signature plot.
#include "signatures/signature_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "signatures/plot_labels.h"
#include "signatures/tex_text.h"
#include "support/number_text.h"
#include "support/text.h"

namespace dravolin {
namespace {

// The axis box, cm: scaled so, its coordinates are known here and the
// labels can be placed inside it. An A4 page of 15 mm margins has 18 cm for
// the box and the y axis's labels.
constexpr double kBoxWidth = 15.0;
constexpr double kBoxHeight = 10.0;
// The spectrum has its own axis height but shares kBoxWidth, and its labels are placed against
// this height instead of kBoxHeight.
constexpr double kSpectrumHeight = 7.0;
constexpr double kLabelHeight = 0.32;
// Room between a line and its label, cm.
constexpr double kLabelOffset = 0.06;
// Half the width of the guide, with room, cm: 2.5 pt wide.
constexpr double kGuideHalfWidth = 0.09;

// Twelve colours that stay apart on screen and paper, and three dash
// patterns: 36 styles, each coloured line of a plot one of its own. Style
// k is colour k % 12 with dash pattern k / 12.
constexpr std::array<std::string_view, 12> kColours = {
    "1F77B4", "FF7F0E", "2CA02C", "D62728", "9467BD", "8C564B",
    "E377C2", "17BECF", "BCBD22", "393B79", "637939", "7B4173",
};
// The order matters: style / 12 is the index here, so styles 0 to 11 are solid, 12 to 23 dashed
// and 24 to 35 densely dotted.
constexpr std::array<std::string_view, 3> kDashes = {"solid", "dashed", "densely dotted"};
// MakeLayout sizes its table of taken styles by kMostColouredLines, and LineStyle indexes kDashes
// with the same styles; a different product would leave styles unused or index past the dashes.
static_assert(kColours.size() * kDashes.size() == kMostColouredLines);

// The names l0 to l11 are defined in WritePreamble and mapped again in ScatterClasses, so the
// prefix must be the same in all three. Styles 2, 14 and 26 share the name l2.
std::string ColourName(std::uint32_t style) { return "l" + std::to_string(style % kColours.size()); }

// Style 26 gives "l2, densely dotted": 26 % 12 = 2 and 26 / 12 = 2. The style must be below
// kMostColouredLines, or the dash index runs past the array.
std::string LineStyle(std::uint32_t style) {
  return ColourName(style) + ", " + std::string(kDashes[style / kColours.size()]);
}

// A number in exponent form as TeX math: 1.47\times10^{-16}.
std::string TeXNumber(double x) {
  // The text is split at its E, and the exponent goes through an integer, which drops a plus sign
  // and leading zeros: "1.47E-16" becomes 1.47\times10^{-16}. A text without E is returned as it
  // is. The result needs math mode around it.
  const std::string text = NumberText(x, -2, 8);
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, e) + "\\times10^{" + std::to_string(exponent) + "}";
}

// A short duration: 20\,ms, 1.5\,s.
std::string Duration(double seconds) {
  // The unit follows the size: 0.00002 s gives 20 microseconds, 0.02 s gives 20 ms, and exactly
  // 0.001 s already counts as 1 ms. Below a microsecond the unit stays and the number itself
  // becomes small.
  if (seconds < 1e-3) return PlotNumber(seconds * 1e6) + "\\,\\textmu s";
  if (seconds < 1.0) return PlotNumber(seconds * 1e3) + "\\,ms";
  return PlotNumber(seconds) + "\\,s";
}

// The text is not yet escaped for TeX. Its width is measured in this form, and TeXText is applied
// only when the label is written.
std::string LabelText(const Signature& s) {
  return s.material.empty() ? s.identifier : s.identifier + " " + s.material;
}

// Defines the colours and styles that the later writers refer to by name, so it must be written
// before them; renaming a style here means renaming it where it is used.
void WritePreamble(std::string& out, const SignaturePlot& plot) {
  out += "% Signature plot of the defect library " + plot.libraryName +
         ", written by dravolin-signatures.\n";
  out += "\\documentclass[10pt]{article}\n";
  out += "\\usepackage[a4paper,margin=15mm]{geometry}\n";
  out += "\\usepackage{pgfplots}\n";
  out += "\\usepackage{textcomp}\n";
  out += "\\pgfplotsset{compat=1.16}\n";
  for (std::size_t k = 0; k < kColours.size(); ++k) {
    out += "\\definecolor{l" + std::to_string(k) + "}{HTML}{" + std::string(kColours[k]) + "}\n";
  }
  out += "\\tikzset{signature/.style={line width=0.9pt},\n";
  out += "  cloud/.style={black!18, line width=0.3pt},\n";
  out += "  matching/.style={line width=1.8pt},\n";
  out += "  window/.style={black!25, line width=2.5pt},\n";
  out += "  measured/.style={only marks, mark=*, mark size=1.8pt, black},\n";
  out += "  fit/.style={black, line width=1pt, dash pattern=on 6pt off 3pt},\n";
  out += "  fitband/.style={black!12, fill opacity=0.8},\n";
  out += "  scan/.style={black, line width=0.6pt, mark=*, mark size=0.6pt},\n";
  out += "  leader/.style={line width=0.4pt},\n";
  // A label stays readable where it crosses a line of the cloud.
  out += "  linelabel/.style={anchor=south west, font=\\scriptsize, inner sep=1pt, fill=white, "
         "fill opacity=0.8, text opacity=1}}\n";
  out += "\\begin{document}\n\\pagestyle{empty}\n\\noindent\n";
}

// The extent of everything drawn, in plot coordinates (1000/T, y).
struct Bounds {
  double xLow = std::numeric_limits<double>::infinity();
  double xHigh = -std::numeric_limits<double>::infinity();
  double yLow = std::numeric_limits<double>::infinity();
  double yHigh = -std::numeric_limits<double>::infinity();

  // Takes a temperature and turns it into 1000/T itself, so 250 K widens x to 4. The tests are
  // written as negations so that NaN is refused too; zero or negative values have no place on a
  // 1/T or logarithmic axis.
  void Add(double T, double y) {
    if (!(T > 0.0) || !(y > 0.0) || !std::isfinite(y)) return;
    xLow = std::min(xLow, 1000.0 / T);
    xHigh = std::max(xHigh, 1000.0 / T);
    yLow = std::min(yLow, y);
    yHigh = std::max(yHigh, y);
  }
  // Until the first accepted point xLow is plus and xHigh minus infinity, so the comparison fails
  // and the extent is empty. One point gives equal ends and is not empty.
  bool Empty() const { return !(xLow <= xHigh); }
};

// A line of the plot: its samples from the high temperature to the low one.
struct DrawnLine {
  // Not owned: it points at the signature the plot refers to, which must outlive the layout.
  const Signature* signature = nullptr;
  std::uint32_t key = 0;  // number in the key, from 1; 0 for the cloud
  std::uint32_t style = 0;
  // The span that DrawnSpan found. CutToAxes later replaces the samples but leaves low and high as
  // they were.
  double low = 0.0;  // K
  double high = 0.0;
  std::vector<std::pair<double, double>> samples;  // T, tau * T^2
};

bool MakeLine(const SignaturePlot& plot, const Signature& s, bool overPoints,
              SignaturePhysics& physics, DrawnLine& line) {
  // DrawnSpan sets low and high and, when it succeeds, has already called physics.Select(s), so
  // the time constants below follow without another Select. On a false return the line is only
  // partly filled, and the callers drop it.
  if (!DrawnSpan(plot, s, overPoints, physics, line.low, line.high)) return false;
  line.signature = &s;
  // The samples are even in 1/T, which is even along the x axis. Between 400 K and 200 K, 1/T runs
  // from 0.0025 to 0.005, so the middle of the line falls at 266.7 K, not 300 K.
  for (int i = 0; i < kLineSamples; ++i) {
    const double inverse =
        1.0 / line.high + (1.0 / line.low - 1.0 / line.high) * i / (kLineSamples - 1);
    const double T = 1.0 / inverse;
    const double tau = physics.TimeConstant(s, T);
    // A value this small stands for no time constant; its sample is left out so that no false
    // point reaches the logarithmic axis.
    if (tau <= Emission::tiny) continue;
    line.samples.emplace_back(T, tau * T * T);
  }
  // A path needs two points, and CutToAxes relies on a first and a last sample.
  return line.samples.size() >= 2;
}

bool InRange(const SignaturePlot& plot, double T) {
  // Both ends are included, and a missing end leaves its side open.
  return T >= plot.rangeLow.value_or(0.0) &&
         T <= plot.rangeHigh.value_or(std::numeric_limits<double>::infinity());
}

// The guide and its T-max marks lie where tau is the window: outside the
// band of time constants drawn, they would meet no line, and a window of
// 1E-300 s put them so far below the lines that the axis overflowed.
bool GuideDrawn(const SignaturePlot& plot) {
  return plot.window >= plot.tauLow && plot.window <= plot.tauHigh;
}

// The T-max that a coloured line marks on the guide.
bool MarksPeak(const SignaturePlot& plot, const DrawnLine& line) {
  // A peak temperature of zero means that there is none. MakeLayout and WriteArrhenius both ask
  // here, so a mark that is drawn has also been counted in the axes.
  const double T = line.signature->peakTemperature;
  return GuideDrawn(plot) && T > 0.0 && InRange(plot, T);
}

// Likewise a stored peak: only where its time constant is one drawn.
bool MarksStoredPeak(const SignaturePlot& plot, const Signature& s) {
  return s.measuredPeak && InRange(plot, s.measuredTemperature) &&
         s.measuredTimeConstant >= plot.tauLow && s.measuredTimeConstant <= plot.tauHigh;
}

// Converts between plot coordinates and centimetres in the box: x is 1000/T on a linear scale, y
// logarithmic. x grows as the temperature falls, so the lowest temperature belongs to xMax. The
// conversions need xMin < xMax and 0 < yMin < yMax.
struct AxisLimits {
  double xMin = 0.0;
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;

  // With an axis from 2 to 12, x = 7 lies at (7 - 2) / 10 * 15 = 7.5 cm.
  double X(double x) const { return (x - xMin) / (xMax - xMin) * kBoxWidth; }
  // Equal ratios take equal heights: with an axis from 1 to 1e5, y = 100 lies at 2/5 of the box, 4
  // cm. PlotY turns 4 cm back into 100.
  double Y(double y) const { return std::log(y / yMin) / std::log(yMax / yMin) * kBoxHeight; }
  // Nothing is clamped: a point outside the axes gets centimetres below zero or beyond the box.
  PlotPoint At(double T, double y) const { return {X(1000.0 / T), Y(y)}; }
  double PlotX(double cm) const { return xMin + cm / kBoxWidth * (xMax - xMin); }
  double PlotY(double cm) const { return yMin * std::pow(yMax / yMin, cm / kBoxHeight); }
  double LowestTemperature() const { return 1000.0 / xMax; }
  double HighestTemperature() const { return 1000.0 / xMin; }
};

// The whole picture worked out before a line of it is written.
struct Layout {
  std::vector<DrawnLine> cloud;
  // In the order of plot.lines, but lines that could not be drawn are missing, so an index here
  // need not be key - 1. The entry in plot.lines is found through the key.
  std::vector<DrawnLine> coloured;
  // These are also thinned by DrawnStride, so there may be fewer of them than points in the range.
  std::vector<MeasuredPoint> points;  // those within the range
  double guideLow = 0.0;  // K; no guide when not below guideHigh
  double guideHigh = 0.0;
  AxisLimits limits;
};

// Gives 49 temperatures from the highest down to the lowest, even in 1/T. So many are needed
// because window * T^2 is a curve on these axes, unlike the lines. GuideTextBox walks the list
// backwards to start at the cold end.
std::vector<double> GuideTemperatures(double lowest, double highest) {
  std::vector<double> temperatures;
  constexpr int kGuideSamples = 48;
  for (int i = 0; i <= kGuideSamples; ++i) {
    temperatures.push_back(
        1.0 / (1.0 / highest + (1.0 / lowest - 1.0 / highest) * i / kGuideSamples));
  }
  return temperatures;
}

bool HasGuide(const Layout& layout) { return layout.guideLow < layout.guideHigh; }

// The fit's ends: a little beyond the measured temperatures, within the plot.
bool FitEnds(const SignaturePlot& plot, const Layout& layout, double& from, double& to) {
  // The ends are in 1/T, so from is the hot end and to the cold one. Points from 200 to 250 K span
  // 0.004 to 0.005; five percent more on each side gives 0.00395 and 0.00505, about 253.2 K and
  // 198.0 K.
  if (!plot.fit || plot.points.empty()) return false;
  double lowest = plot.points.front().temperature;
  double highest = lowest;
  for (const MeasuredPoint& p : plot.points) {
    lowest = std::min(lowest, p.temperature);
    highest = std::max(highest, p.temperature);
  }
  from = 1.0 / highest - 0.05 * (1.0 / lowest - 1.0 / highest);  // in 1/T
  to = 1.0 / lowest + 0.05 * (1.0 / lowest - 1.0 / highest);
  // In 1/T the ends change places: the upper temperature limits from, the lower one limits to.
  // This happens only when both ends of the range are set.
  if (plot.rangeLow && plot.rangeHigh) {
    from = std::max(from, 1.0 / *plot.rangeHigh);
    to = std::min(to, 1.0 / *plot.rangeLow);
  }
  (void)layout;
  // False also when all points share one temperature, since the extension is then zero, or when
  // the range leaves nothing of the fit.
  return from < to;
}

// Where the fit's band is computed, evenly in 1/T between its ends.
std::vector<double> BandInverses(double from, double to) {
  // MakeLayout takes the same 17 places for the axes as WriteArrhenius does for the band, so the
  // axes take in the corners that are drawn.
  constexpr int kBandSamples = 16;
  std::vector<double> inverses;
  for (int i = 0; i <= kBandSamples; ++i) inverses.push_back(from + (to - from) * i / kBandSamples);
  return inverses;
}

// The bounds come by value, since points are added here that only shape the axes.
AxisLimits LimitsOf(const SignaturePlot& plot, Bounds bounds) {
  if (plot.rangeLow && plot.rangeHigh) {
    // The two ends of the range are added at the lowest y, so they widen x and leave y alone. With
    // no data yLow is infinite and Add would refuse it, so 1 is used; the second call then finds
    // that 1 as yLow.
    bounds.Add(*plot.rangeLow, bounds.Empty() ? 1.0 : bounds.yLow);
    bounds.Add(*plot.rangeHigh, bounds.yLow);
  }
  if (bounds.Empty()) {
    // Nothing to draw: an empty axis over the usual temperatures.
    bounds.Add(600.0, 1.0);
    bounds.Add(60.0, 1e6);
  }
  // The least width and the least decade keep the margins above zero when the data are a single
  // point or all at one height.
  const double width = std::max(bounds.xHigh - bounds.xLow, 0.1);
  // The margin is four percent of the decades at each end: 5 decades give a factor of 10^0.2,
  // about 1.58, below and above.
  const double decades = std::max(std::log10(bounds.yHigh / bounds.yLow), 1.0);
  const double margin = std::pow(10.0, 0.04 * decades);
  AxisLimits limits{bounds.xLow - 0.03 * width, bounds.xHigh + 0.03 * width,
                    bounds.yLow / margin, bounds.yHigh * margin};
  // A full range sets the x axis exactly, without the margin. The high temperature gives the low
  // end of 1000/T.
  if (plot.rangeLow && plot.rangeHigh) {
    limits.xMin = 1000.0 / *plot.rangeHigh;
    limits.xMax = 1000.0 / *plot.rangeLow;
  }
  // Keeps more than one decade on the axis in the common flat case: a single point has a ratio of
  // about 1.20 after the margins, and a factor of 3 at each end makes it 10.8.
  if (!(limits.yMax / limits.yMin > 10.0)) {
    limits.yMin /= 3.0;
    limits.yMax *= 3.0;
  }
  return limits;
}

// Cuts a line to the axes; FALSE when nothing of it lies within them. In
// 1000/T and log(tau T^2) every signature is straight, so its two ends
// stand for it.
bool CutToAxes(const AxisLimits& limits, DrawnLine& line) {
  // The line is described by t, from 0 at its hot end to 1 at its cold end, and from and to are
  // the part still inside. With an x axis from 2 to 6 and a line from x = 1 to 5, the left edge
  // gives t = 0.25, where x is 2, and the right edge leaves to at 1.
  if (line.samples.size() < 2) return false;
  const auto [T0, y0] = line.samples.front();
  const auto [T1, y1] = line.samples.back();
  const double x0 = 1000.0 / T0;
  const double dx = 1000.0 / T1 - x0;
  const double v0 = std::log(y0);
  const double dv = std::log(y1) - v0;
  double from = 0.0;
  double to = 1.0;
  // Each edge of the box in turn narrows the part of the line within it.
  const auto edge = [&](double p, double q) {
    // The line runs parallel to this edge, so it is wholly inside or wholly outside, and q tells
    // which; dividing by p would fail.
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    // With p negative the line enters through this edge as t grows, which raises from; with p
    // positive it leaves, which lowers to. Once from passes to, nothing is left.
    if (p < 0.0) {
      from = std::max(from, r);
    } else {
      to = std::min(to, r);
    }
    return from <= to;
  };
  // The edges are left, right, bottom and top. The final strict test also drops a line that only
  // touches the box in one point, which could not be drawn as a path.
  if (!edge(-dx, x0 - limits.xMin) || !edge(dx, limits.xMax - x0) ||
      !edge(-dv, v0 - std::log(limits.yMin)) || !edge(dv, std::log(limits.yMax) - v0) ||
      !(from < to)) {
    return false;
  }
  const auto at = [&](double t) {
    return std::pair{1000.0 / (x0 + t * dx), std::exp(v0 + t * dv)};
  };
  // The two cut ends replace all samples, still from hot to cold and again as temperature and tau
  // * T^2.
  line.samples = {at(from), at(to)};
  return true;
}

// The order of the steps counts: lines, marks, points and fit widen the extent first, the guide
// then spans the temperatures found, the limits are taken from the complete extent, and only with
// these can the cloud be cut.
Layout MakeLayout(const SignaturePlot& plot, SignaturePhysics& physics) {
  Layout layout;
  Bounds bounds;
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0.0;
  // Widens two things: the extent, from the samples, and the temperatures of the guide, from the
  // line's whole span.
  const auto addLine = [&](const DrawnLine& line) {
    for (const auto& [T, y] : line.samples) bounds.Add(T, y);
    lowest = std::min(lowest, line.low);
    highest = std::max(highest, line.high);
  };
  // Each coloured line its own style, the first in the key first.
  std::array<bool, kMostColouredLines> taken{};
  for (std::size_t k = 0; k < plot.lines.size(); ++k) {
    DrawnLine line;
    // A line that cannot be drawn leaves a gap in the numbers: when the second of three fails, the
    // keys are 1 and 3. They must stay so, as key - 1 is the index into plot.lines.
    if (!MakeLine(plot, *plot.lines[k].signature, plot.lines[k].rank > 0, physics, line)) continue;
    line.key = static_cast<std::uint32_t>(k + 1);
    // Its own colour, solid where that is free, else dashed, else dotted;
    // the next colour only when all three are taken.
    std::uint32_t style = OwnColour(line.signature->identifier);
    // Starting from colour 3 the styles tried are 3, 15 and 27; the next, 39, wraps to (39 + 1) %
    // 12 = 4, the next colour in solid. The count ends the search after every style has been tried
    // once.
    for (std::uint32_t tries = 0; taken[style] && tries < kMostColouredLines; ++tries) {
      style += static_cast<std::uint32_t>(kColours.size());
      if (style >= kMostColouredLines) style = (style + 1) % kColours.size();
    }
    taken[style] = true;
    line.style = style;
    // Must come before the move below, which takes the samples away.
    addLine(line);
    layout.coloured.push_back(std::move(line));
  }
  // With points, the axes are the points' and their candidates': a grey
  // level of 40 K would otherwise crowd every candidate of a 350 K trap
  // into a sliver of the width. The cloud is then cut to the axes.
  const bool cloudSetsAxes = plot.points.empty();
  layout.cloud.reserve(plot.background.size());
  for (const Signature* s : plot.background) {
    DrawnLine line;
    if (!MakeLine(plot, *s, false, physics, line)) continue;
    if (cloudSetsAxes) addLine(line);
    layout.cloud.push_back(std::move(line));
  }
  for (const DrawnLine& line : layout.coloured) {
    const Signature& s = *line.signature;
    // A T-max may lie beyond the stretch drawn of its line, so it widens both the axes and the
    // guide, which has to reach its mark.
    if (MarksPeak(plot, line)) {
      bounds.Add(s.peakTemperature, plot.window * s.peakTemperature * s.peakTemperature);
      lowest = std::min(lowest, s.peakTemperature);
      highest = std::max(highest, s.peakTemperature);
    }
    // A stored peak has its own time constant and does not lie on the guide, so it widens the axes
    // only.
    if (MarksStoredPeak(plot, s)) {
      bounds.Add(s.measuredTemperature,
                 s.measuredTimeConstant * s.measuredTemperature * s.measuredTemperature);
    }
  }
  // The stride thins only the dots. Points that are skipped still widen the axes, so the axes do
  // not depend on which dots are drawn. The index runs over the whole list, including points
  // outside the range.
  const std::size_t stride = DrawnStride(plot.points.size());
  for (std::size_t i = 0; i < plot.points.size(); ++i) {
    const MeasuredPoint& p = plot.points[i];
    if (!InRange(plot, p.temperature)) continue;
    if (i % stride == 0) layout.points.push_back(p);
    bounds.Add(p.temperature, p.timeConstant * p.temperature * p.temperature);
    lowest = std::min(lowest, p.temperature);
    highest = std::max(highest, p.temperature);
  }
  double from = 0.0;
  double to = 0.0;
  // The error is in the logarithm, so it becomes a factor: a log error of 0.1 puts the band's
  // edges at y * 1.105 and y / 1.105.
  if (FitEnds(plot, layout, from, to)) {
    for (double inverse : BandInverses(from, to)) {
      const double y = FittedValue(*plot.fit, 1.0 / inverse);
      const double error = std::exp(FittedLogError(*plot.fit, 1.0 / inverse));
      bounds.Add(1.0 / inverse, y * error);
      bounds.Add(1.0 / inverse, y / error);
    }
  }
  // With no line, mark or point so far, lowest is infinite and highest zero, so the test fails and
  // the guide keeps its equal ends, which HasGuide reads as none.
  if (GuideDrawn(plot) && lowest < highest) {
    layout.guideLow = lowest;
    layout.guideHigh = highest;
    for (double T : GuideTemperatures(lowest, highest)) bounds.Add(T, plot.window * T * T);
  }
  layout.limits = LimitsOf(plot, bounds);
  if (!cloudSetsAxes) {
    // The axes here ignore the cloud, so its lines can reach beyond them. The call shortens each
    // line in place and removes those with nothing inside.
    std::erase_if(layout.cloud,
                  [&layout](DrawnLine& line) { return !CutToAxes(layout.limits, line); });
  }
  return layout;
}

// Takes x as 1000/T already, for paths drawn with \draw; Coordinate below takes the temperature,
// converts it and serves \addplot. Mixing them up would misplace points without an error.
std::string AxisPoint(double x, double y) {
  return "(axis cs:" + PlotNumber(x) + "," + PlotNumber(y) + ")";
}

std::string Coordinate(double T, double y) {
  return "(" + PlotNumber(1000.0 / T) + "," + PlotNumber(y) + ")";
}

// Expects at least two samples, which MakeLine and CutToAxes both ensure for the lines they keep.
void WritePath(std::string& out, const std::string& style, const DrawnLine& line) {
  out += "\\draw[" + style + "] ";
  for (std::size_t j = 0; j < line.samples.size(); ++j) {
    if (j > 0) out += " -- ";
    out += AxisPoint(1000.0 / line.samples[j].first, line.samples[j].second);
  }
  out += ";\n";
}

// Temperatures for the kelvin axis on top: round ones, the roundest first,
// each far enough from the others to keep its label clear.
std::vector<int> KelvinTicks(const AxisLimits& limits) {
  constexpr double kLeastDistance = 0.9;  // cm
  // Whole kelvins below 20 K, fives to 100 K, tens above.
  const auto roundness = [](int T) {
    if (T % 100 == 0) return 0;
    if (T % 50 == 0) return 1;
    if (T % 10 == 0) return 2;
    if (T % 5 == 0) return 3;
    return 4;
  };
  std::vector<int> candidates;
  // No tick is offered above 1000 K; an axis that reaches further simply has none there.
  for (int T = 1; T <= 1000; ++T) {
    const double x = 1000.0 / T;
    const bool round = T < 20 || (T < 100 && T % 5 == 0) || T % 10 == 0;
    if (round && x >= limits.xMin && x <= limits.xMax) candidates.push_back(T);
  }
  // The stable sort keeps rising temperatures within one roundness, so of two equally round ticks
  // that crowd each other the colder one stays.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&roundness](int a, int b) { return roundness(a) < roundness(b); });
  std::vector<int> ticks;
  // Takes each candidate unless a rounder one is too near. On an axis from 2 to 10, 400 K lies at
  // 0.94 cm and 500 K at 0, so both fit; 250 K at 3.75 cm fits too, but 350 K at 1.61 cm is only
  // 0.67 cm from 400 K and is dropped.
  for (int T : candidates) {
    const double x = limits.X(1000.0 / T);
    const bool clear = std::all_of(ticks.begin(), ticks.end(), [&](int other) {
      return std::fabs(limits.X(1000.0 / other) - x) >= kLeastDistance;
    });
    if (clear) ticks.push_back(T);
  }
  std::sort(ticks.begin(), ticks.end());
  return ticks;
}

// The main axis and the kelvin axis laid over it both take these options, so they coincide. "scale
// only axis" makes the sizes those of the box itself, without tick labels, which the placing in
// centimetres relies on.
std::string AxisOptions(const AxisLimits& limits, double height) {
  return "  scale only axis, width=" + PlotNumber(kBoxWidth) + "cm, height=" + PlotNumber(height) +
         "cm,\n  xmin=" + PlotNumber(limits.xMin) + ", xmax=" + PlotNumber(limits.xMax) + ",\n";
}

void WriteTitle(std::string& out, const SignaturePlot& plot) {
  out += "{\\centering Signatures of the defect levels of " + TeXText(plot.libraryName);
  if (plot.fit) {
    const ArrheniusFit& fit = *plot.fit;
    out += "\\\\ {\\small measured points, fit: $E = " + NumberText(fit.energy, 3, 5);
    if (fit.errorsKnown) out += " \\pm " + NumberText(fit.energyError, 3, 5);
    out += "$\\,eV, $\\sigma = " + TeXNumber(fit.crossSection) + "$\\,cm$^2$";
    if (fit.errorsKnown) {
      out += " ($\\log_{10}\\sigma = " + NumberText(fit.logCrossSection, 2, 5) + " \\pm " +
             NumberText(fit.logCrossSectionError, 2, 5) + "$)";
    }
    out += " " + TeXText(plot.fitDescription) + "}";
  }
  // The paragraph ends inside the group: \centering acts when a paragraph is broken into lines, so
  // closing the brace first would lose it.
  out += "\\par}\\medskip\n\\noindent\n";
}

// The text of the guide and its place: below its low-temperature end, else
// above it, else along the curve towards its other end, wherever it
// covers none of the coloured lines and marks.
LabelBox GuideTextBox(const SignaturePlot& plot, const Layout& layout, const LabelScene& scene,
                      std::string& text) {
  text = "rate window " + Duration(plot.window);
  // The 12 are the characters of "rate window " with its last space; the number is counted as it
  // prints in seconds, so 0.02 makes 16 character widths.
  const double width = kLabelCharWidth * static_cast<double>(12 + PlotNumber(plot.window).size());
  const std::vector<double> temperatures = GuideTemperatures(layout.guideLow, layout.guideHigh);
  std::vector<LabelBox> boxes;
  // Walks from the cold end to the hot one and offers each place below the curve first, then
  // above. The text ends at the point, but x is clamped to keep it inside the box, 0.05 cm from
  // the sides.
  for (auto T = temperatures.rbegin(); T != temperatures.rend(); ++T) {
    const PlotPoint p = layout.limits.At(*T, plot.window * *T * *T);
    const double x = std::clamp(p.x - width, 0.05, kBoxWidth - 0.05 - width);
    boxes.push_back({x, p.y - 0.14 - kLabelHeight, width, kLabelHeight});
    boxes.push_back({x, p.y + 0.14, width, kLabelHeight});
  }
  // A place is refused when it leaves the box at the top or bottom, or touches a coloured line, a
  // mark or the guide itself, which is among the barriers.
  const auto covers = [&scene](const LabelBox& box) {
    if (box.y < 0.05 || box.y + box.height > kBoxHeight - 0.05) return true;
    for (const PlotCurve& c : scene.avoided) {
      if (Crosses(box, c)) return true;
    }
    for (const LabelBox& mark : scene.avoidedMarks) {
      if (box.Overlaps(mark)) return true;
    }
    for (const PlotCurve& c : scene.barriers) {
      if (Crosses(box, c)) return true;
    }
    return false;
  };
  for (const LabelBox& box : boxes) {
    if (!covers(box)) return box;
  }
  // No place is free: the first one is taken, below the cold end, or the one above it when that
  // would fall under the box.
  LabelBox box = boxes.front();
  if (box.y < 0.05) box = boxes[1];
  return box;
}

// Finds the point at the fraction f of the length, from the first point on. For (0,0), (3,4),
// (3,9) the length is 10; f = 0.7 wants 7, the first piece uses up 5, and 2 of the next 5 give
// (3,6). The list must not be empty.
PlotPoint AlongLine(const std::vector<PlotPoint>& points, double f) {
  double total = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  double wanted = f * total;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double piece = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // Pieces of no length, from repeated points, are passed over, as they would divide by zero.
    if (wanted <= piece && piece > 0.0) {
      const double t = wanted / piece;
      return {points[i - 1].x + t * (points[i].x - points[i - 1].x),
              points[i - 1].y + t * (points[i].y - points[i - 1].y)};
    }
    wanted -= piece;
  }
  // Rounding can leave a small rest after the last piece at f = 1; the end point is then the
  // answer.
  return points.back();
}

// Places for a line's label, best first: beyond its low-temperature end,
// then beside it, above on the left or below on the right, from that end
// along to the other, then before its high-temperature end.
std::vector<LabelBox> LineCandidates(const std::vector<PlotPoint>& points, double width) {
  // Boxes are given by their lower left corner in centimetres. For a positive energy a line rises
  // to the right on these axes, which leaves room above it on the left and below it on the right.
  std::vector<LabelBox> boxes;
  const PlotPoint end = points.back();
  const PlotPoint start = points.front();
  const double h = kLabelHeight;
  boxes.push_back({end.x + kLabelOffset, end.y - h / 2, width, h});
  // Eleven places along the line with two boxes each make, with the two beyond its ends, 24
  // candidates.
  for (int i = 10; i >= 0; --i) {
    const PlotPoint p = AlongLine(points, i / 10.0);
    boxes.push_back({p.x - kLabelOffset - width, p.y + kLabelOffset, width, h});
    boxes.push_back({p.x + kLabelOffset, p.y - kLabelOffset - h, width, h});
  }
  boxes.push_back({start.x - kLabelOffset - width, start.y - h / 2, width, h});
  return boxes;
}

// Keeps the order of the samples, so the last point is the cold end, which WriteArrhenius uses as
// the target of the leader.
std::vector<PlotPoint> InBox(const AxisLimits& limits, const DrawnLine& line) {
  std::vector<PlotPoint> points;
  for (const auto& [T, y] : line.samples) points.push_back(limits.At(T, y));
  return points;
}

void WriteLabel(std::string& out, const AxisLimits& limits, const PlacedLabel& label,
                PlotPoint target, const std::string& colour, const std::string& text,
                const std::function<double(double)>& plotY) {
  // Places come in centimetres and are turned back into axis coordinates here, x through the
  // limits and y through the function given.
  if (label.leader) {
    out += "\\draw[leader, " + colour + "] " +
           AxisPoint(limits.PlotX(label.from.x), plotY(label.from.y)) + " -- " +
           AxisPoint(limits.PlotX(target.x), plotY(target.y)) + ";\n";
  }
  // The box's lower left corner is the node's position because linelabel anchors at south west;
  // with another anchor the text would leave the box that was tested for overlaps.
  out += "\\node[linelabel, text=" + colour + "] at " +
         AxisPoint(limits.PlotX(label.box.x), plotY(label.box.y)) + " {" + TeXText(text) + "};\n";
}

void WriteMarks(std::string& out, const std::string& style, const std::string& marks) {
  // Without marks the whole \addplot is left out, so no empty coordinate list is written.
  if (marks.empty()) return;
  out += "\\addplot[scatter, only marks, scatter src=explicit symbolic, " + style +
         "] coordinates {" + marks + "};\n";
}

// Each mark carries a colour name in brackets, such as [l2], and this table turns it into a draw
// and fill colour. An axis in which WriteMarks is used needs it among its options.
std::string ScatterClasses() {
  std::string classes = "  scatter/classes={";
  for (std::size_t k = 0; k < kColours.size(); ++k) {
    if (k > 0) classes += ", ";
    classes += "l" + std::to_string(k) + "={draw=l" + std::to_string(k) + ", fill=l" +
               std::to_string(k) + "}";
  }
  return classes + "}";
}

// The best-ranked line stands out when it matches the points, and only then.
bool Matching(const SignaturePlot& plot, const DrawnLine& line) {
  // Only for coloured lines: the cloud has key 0, and key - 1 would then index far outside
  // plot.lines.
  return plot.ranking && plot.ranking->Matches() && plot.lines[line.key - 1].rank == 1;
}

LabelBox MarkBox(PlotPoint p) { return {p.x - 0.07, p.y - 0.07, 0.14, 0.14}; }

// What is drawn later covers what came before, so the order of the blocks is the order of the
// layers. On the way the scene collects in centimetres what the labels must keep clear of, which
// is why they are placed at the end.
void WriteArrhenius(std::string& out, const SignaturePlot& plot, const Layout& layout) {
  const AxisLimits& limits = layout.limits;
  WriteTitle(out, plot);
  out += "\\begin{tikzpicture}\n\\begin{semilogyaxis}[\n" + AxisOptions(limits, kBoxHeight);
  out += "  ymin=" + PlotNumber(limits.yMin) + ", ymax=" + PlotNumber(limits.yMax) + ",\n";
  out += "  xlabel={$1000/T$ (K$^{-1}$)}, ylabel={$\\tau \\cdot T^2$ (s\\,K$^2$)},\n";
  // With clip=false nothing is trimmed at the box, so what is drawn must already fit the axes;
  // this is why MakeLayout cuts the cloud and counts the marks in the limits.
  out += "  grid=major, major grid style={black!12}, clip=false, axis on top,\n";
  out += ScatterClasses() + "]\n";

  // The cloud behind everything.
  for (std::size_t i = 0; i < layout.cloud.size(); ++i) {
    const DrawnLine& line = layout.cloud[i];
    // The numbers go on after all of plot.lines, not after the lines drawn, so they cannot meet a
    // key: with 10 lines the first of the cloud is 11.
    out += "% " + std::to_string(plot.lines.size() + 1 + i) + ": record " +
           std::to_string(line.signature->recordIndex) + "\n";
    WritePath(out, "cloud", line);
  }
  LabelScene scene;
  scene.width = kBoxWidth;
  scene.height = kBoxHeight;
  if (HasGuide(layout)) {
    // tau = window is the curve window * T^2 here; every T-max lies on it.
    std::string guide;
    PlotCurve curve;
    curve.halfWidth = kGuideHalfWidth;
    for (double T : GuideTemperatures(layout.guideLow, layout.guideHigh)) {
      guide += Coordinate(T, plot.window * T * T) + " ";
      curve.points.push_back(limits.At(T, plot.window * T * T));
    }
    out += "\\addplot[window] coordinates {" + guide + "};\n";
    scene.barriers.push_back(std::move(curve));
  }
  std::string peaks;
  std::string stored;
  for (const DrawnLine& line : layout.coloured) {
    const Signature& s = *line.signature;
    out += "% " + std::to_string(line.key) + ": record " + std::to_string(s.recordIndex) + "\n";
    // "matching" follows "signature" because the later key wins: the line width of 1.8pt then
    // replaces 0.9pt.
    WritePath(out, "signature, " + LineStyle(line.style) + (Matching(plot, line) ? ", matching" : ""),
              line);
    scene.avoided.push_back({InBox(limits, line), 0.03});
    if (MarksPeak(plot, line)) {
      const double y = plot.window * s.peakTemperature * s.peakTemperature;
      peaks += Coordinate(s.peakTemperature, y) + " [" + ColourName(line.style) + "] ";
      scene.avoidedMarks.push_back(MarkBox(limits.At(s.peakTemperature, y)));
    }
    if (MarksStoredPeak(plot, s)) {
      const double y = s.measuredTimeConstant * s.measuredTemperature * s.measuredTemperature;
      stored += Coordinate(s.measuredTemperature, y) + " [" + ColourName(line.style) + "] ";
      scene.avoidedMarks.push_back(MarkBox(limits.At(s.measuredTemperature, y)));
    }
  }
  // Runs after the loop, when the coloured lines and their marks are in the scene to be tested
  // against. The chosen box is then blocked for the labels.
  if (HasGuide(layout)) {
    std::string guideText;
    const LabelBox box = GuideTextBox(plot, layout, scene, guideText);
    scene.blocked.push_back(box);
    // On a white ground, as the grey cloud runs under it.
    out += "\\node[anchor=south west, inner sep=1pt, font=\\scriptsize, text=black!60, "
           "fill=white, fill opacity=0.8, text opacity=1] at " +
           AxisPoint(limits.PlotX(box.x), limits.PlotY(box.y)) + " {" + guideText + "};\n";
  }
  // The scatter class would fill the circles; a fill opacity of 0 leaves them open, so that the
  // guide shows through.
  WriteMarks(out, "mark=o, mark size=2pt, line width=0.8pt, fill opacity=0", peaks);
  WriteMarks(out, "mark=square*, mark size=1.8pt", stored);

  double from = 0.0;
  double to = 0.0;
  if (FitEnds(plot, layout, from, to)) {
    const double yFrom = FittedValue(*plot.fit, 1.0 / from);
    const double yTo = FittedValue(*plot.fit, 1.0 / to);
    if (plot.fit->errorsKnown) {
      // The band of one standard error around the fit, under it.
      std::string upper;
      std::string lower;
      // The two edges form one closed outline: the upper runs from hot to cold as it is appended,
      // and the lower is built by putting each point in front, so it runs back from cold to hot.
      // Appending both would cross the shape over itself.
      for (double inverse : BandInverses(from, to)) {
        const double y = FittedValue(*plot.fit, 1.0 / inverse);
        const double error = std::exp(FittedLogError(*plot.fit, 1.0 / inverse));
        upper += (upper.empty() ? "" : " -- ") + AxisPoint(1000.0 * inverse, y * error);
        lower = " -- " + AxisPoint(1000.0 * inverse, y / error) + lower;
      }
      out += "\\fill[fitband] " + upper + lower + " -- cycle;\n";
    }
    out += "\\addplot[fit] coordinates {" + Coordinate(1.0 / from, yFrom) + " " +
           Coordinate(1.0 / to, yTo) + "};\n";
    // The fit is drawn as one straight piece, so its two ends are enough for the labels to avoid
    // it.
    scene.avoided.push_back({{limits.At(1.0 / from, yFrom), limits.At(1.0 / to, yTo)}, 0.05});
  }
  if (!layout.points.empty()) {
    std::string coordinates;
    for (const MeasuredPoint& p : layout.points) {
      const double y = p.timeConstant * p.temperature * p.temperature;
      coordinates += Coordinate(p.temperature, y) + " ";
      scene.avoidedMarks.push_back(MarkBox(limits.At(p.temperature, y)));
    }
    out += "\\addplot[measured] coordinates {" + coordinates + "};\n";
  }

  // The labels last, over everything.
  std::vector<LabelRequest> requests;
  // One request for each coloured line, in the same order, so that requests, placed and
  // layout.coloured share an index below. This holds because LineCandidates never returns an empty
  // list.
  for (const DrawnLine& line : layout.coloured) {
    const std::vector<PlotPoint> points = InBox(limits, line);
    requests.push_back({LineCandidates(points, LabelWidth(LabelText(*line.signature))),
                        points.back()});
  }
  const std::vector<PlacedLabel> placed = PlaceLabels(scene, requests);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const DrawnLine& line = layout.coloured[i];
    WriteLabel(out, limits, placed[i], requests[i].target, ColourName(line.style),
               LabelText(*line.signature), [&limits](double cm) { return limits.PlotY(cm); });
  }
  out += "\\end{semilogyaxis}\n";

  // The same x axis on top, in kelvin.
  std::string ticks;
  std::string tickLabels;
  // Ticks stand at 1000/T but are labelled with T, and both lists are built together so that they
  // keep the same length and order.
  for (int T : KelvinTicks(limits)) {
    if (!ticks.empty()) {
      ticks += ",";
      tickLabels += ",";
    }
    ticks += PlotNumber(1000.0 / T);
    tickLabels += std::to_string(T);
  }
  out += "\\begin{axis}[\n" + AxisOptions(limits, kBoxHeight);
  // The y range of 0 to 1 has no meaning; this axis only carries the kelvin ticks along the top
  // edge.
  out += "  ymin=0, ymax=1, axis x line*=top, axis y line=none, xlabel={$T$ (K)},\n";
  out += "  xtick={" + ticks + "}, xticklabels={" + tickLabels + "}]\n\\end{axis}\n";
  out += "\\end{tikzpicture}\n";
}

void WriteExplanation(std::string& out, const SignaturePlot& plot, const Layout& layout) {
  out += "\n\\smallskip\\noindent{\\footnotesize Each line is $\\tau \\cdot T^2$ of one record, "
         "computed from its energy and cross-section over its temperature range (field 20, "
         "else " + PlotNumber(kRangeBelowPeak) + " to " + PlotNumber(kRangeAbovePeak) +
         " times its $T_{max}$)";
  // Only a range with both ends is named here, the same condition under which LimitsOf fixes the
  // axis to it.
  if (plot.rangeLow && plot.rangeHigh) {
    out += " within the plot's " + PlotNumber(*plot.rangeLow) + " to " +
           PlotNumber(*plot.rangeHigh) + "\\,K";
  }
  out += ", where $\\tau$ lies between " + Duration(plot.tauLow) + " and " +
         Duration(plot.tauHigh) + ". ";
  if (!layout.coloured.empty()) {
    // With points, the ranked lines come first; room left over goes to the
    // first others of the library, which have no rank.
    const bool unranked = std::any_of(layout.coloured.begin(), layout.coloured.end(),
                                      [&plot](const DrawnLine& line) {
                                        return plot.lines[line.key - 1].rank == 0;
                                      });
    // Three cases: without points the lines are the first selected ones; with points and at least
    // one line of rank 0 the text adds the others; with points and ranks throughout it names the
    // best-ranked alone.
    out += std::string("The coloured lines are ") +
           (plot.points.empty() ? "the first selected records of the library"
            : unranked          ? "the best-ranked records of the sample's material and "
                                  "carrier, then the first other selected records"
                                : "the best-ranked records") +
           ", listed below";
    out += layout.cloud.empty()  ? ". "
           : plot.points.empty() ? "; the grey ones are the other selected records. "
                                 : "; the grey ones are the other selected records, within the "
                                   "axes of the points and the coloured lines. ";
  }
  if (HasGuide(layout)) {
    out += "The thick grey curve is the rate window of " + Duration(plot.window) +
           "; the open circles on it are the coloured lines' $T_{max}$. ";
  }
  out += "Filled squares: the peaks stored for the records (fields 21 and 22).";
  if (!layout.points.empty()) {
    // The stride comes from the number of all points, as in MakeLayout, so the text agrees with
    // the dots that are drawn.
    const std::size_t stride = DrawnStride(plot.points.size());
    out += stride == 1 ? std::string(" Black dots: the measured points")
                       : " Black dots: 1 in " + std::to_string(stride) + " of the " +
                             std::to_string(plot.points.size()) + " measured points";
    out += "; dashed: their fit, in a band of one standard error where the errors are known.";
  }
  if (std::any_of(layout.coloured.begin(), layout.coloured.end(),
                  [&plot](const DrawnLine& line) { return Matching(plot, line); })) {
    out += " The thick line is the record that matches the points.";
  }
  if (plot.leftOut > 0) {
    out += " " + std::to_string(plot.leftOut) + " further selected signatures are left out.";
  }
  out += " Top axis: the temperature.}\n";
}

void WriteKey(std::string& out, const SignaturePlot& plot, const Layout& layout) {
  if (layout.coloured.empty()) return;
  // With points the table gains a rank column at the left and a measure at the right, 13 columns
  // instead of 11. Column types, heading and rows each test this flag, and they must change
  // together.
  const bool ranked = !plot.points.empty();
  out += "\n\\medskip\\noindent{\\footnotesize\\setlength{\\tabcolsep}{4pt}%\n";
  out += "\\begin{tabular}{@{}";
  out += ranked ? "r" : "";
  out += "lllcrllrrrl";
  out += ranked ? "r" : "";
  out += "@{}}\n";
  out += std::string(ranked ? "rank & " : "") +
         "line & identifier & material & & $E$ (eV) & $\\sigma$ stored (cm$^2$) & "
         "$\\sigma$ used & $m^*/m_0$ & range (K) & $T_{max}$ (K) & stored peak (K)" +
         (ranked ? " & " + plot.measureHead : std::string()) + " \\\\ \\hline\n";
  for (const DrawnLine& line : layout.coloured) {
    const PlotLine& entry = plot.lines[line.key - 1];
    const Signature& s = *line.signature;
    // A line without a rank keeps its empty cell, or the rest of the row would shift by one
    // column.
    if (ranked) out += (entry.rank > 0 ? std::to_string(entry.rank) : std::string()) + " & ";
    out += "\\tikz\\draw[signature, " + LineStyle(line.style) +
           "] (0,0.6ex) -- (2.2em,0.6ex); & ";
    out += TeXText(s.identifier) + " & " + TeXText(s.material) + " & ";
    out += std::string(s.carrier == 1 ? "n" : "p") + " & ";
    out += NumberText(s.energy, 3, 5) + " & " + TeXText(s.crossSectionText) + " & ";
    // The cross-section the prefactor takes, where the rescaling to the
    // material's mass changed the stored one.
    if (s.crossSection != s.storedCrossSection) out += NumberText(s.crossSection, -2, 8);
    out += " & " + PlotNumber(s.mass) + " & ";
    // Only a range stored in the library is shown; for a range derived in another way the cell
    // stays empty.
    if (s.rangeFromLibrary) {
      out += NumberText(s.lowTemperature, 0, 1) + "--" + NumberText(s.highTemperature, 0, 1);
    }
    out += " & ";
    out += s.peakTemperature > 0.0 ? NumberText(s.peakTemperature, 1, 5) : std::string("--");
    out += " & ";
    if (s.measuredPeak) {
      out += NumberText(s.measuredTemperature, 1, 5) + " at " + Duration(s.measuredTimeConstant);
    }
    // The measure, like its heading, is written without TeXText, so both must already be valid
    // TeX.
    if (ranked) out += " & " + entry.measure;
    out += " \\\\\n";
  }
  out += "\\end{tabular}\\par}\n";
  out += "\n\\smallskip\\noindent{\\footnotesize $T_{max}$ at the rate window of " +
         Duration(plot.window) +
         "; $\\sigma$ used: the stored one rescaled to the material's effective mass $m^*$ "
         "(as a ratio to the free electron mass) of the level's carrier.}\n";
}

// The part of a simulated spectrum worth drawing: from where it rises above
// a thousandth of its peak to where it falls below it again, at most a few
// hundred points, the peak always among them.
std::vector<std::pair<double, double>> CurveSamples(const SimulatedSpectrum& spectrum) {
  constexpr std::size_t kMostSamples = 300;
  const auto& all = spectrum.samples;
  std::vector<std::pair<double, double>> kept;
  // An empty result means that there is no curve; the callers skip what has fewer than two points.
  if (all.empty() || spectrum.peakSignal <= 0.0) return kept;
  const double floor = 1e-3 * spectrum.peakSignal;
  // Stops at the last sample before the rise, so the curve starts from the baseline. For signals
  // 0, 0, 0.002, 0.5, 1 the floor is 0.001 and first becomes 1. The search for last does the same
  // from the other end.
  std::size_t first = 0;
  while (first + 1 < all.size() && all[first + 1].second < floor) ++first;
  std::size_t last = all.size() - 1;
  while (last > first + 1 && all[last - 1].second < floor) --last;
  // A span of 299 steps keeps every sample, while 300 already gives a stride of 2. A span of 1000
  // gives 1000 / 300 + 1 = 4, which is 251 samples.
  const std::size_t stride = std::max<std::size_t>(1, (last - first) / kMostSamples + 1);
  for (std::size_t i = first; i <= last; i += stride) {
    kept.push_back(all[i]);
    const std::size_t next = i + stride;
    // The peak is put in only when it falls strictly between two kept samples, so it is not
    // doubled when it is one of them, and the temperatures stay in rising order.
    if (all[i].first < spectrum.peakTemperature && next <= last &&
        all[next].first > spectrum.peakTemperature) {
      kept.emplace_back(spectrum.peakTemperature, spectrum.peakSignal);
    }
  }
  // The stride may step past the last sample; it is added so that the curve reaches its end.
  if (kept.back().first != all[last].first) kept.push_back(all[last]);
  return kept;
}

void WriteSpectrum(std::string& out, const SignaturePlot& plot, const Layout& layout,
                   SignaturePhysics& physics) {
  // The caller must have checked that plot.spectrum is set.
  const SpectrumWeighting& weighting = *plot.spectrum;
  double low = std::max(1.0, layout.limits.LowestTemperature());
  double high = layout.limits.HighestTemperature();
  std::vector<SimulatedSpectrum> spectra;
  double highestPeak = 0.0;
  for (const DrawnLine& line : layout.coloured) {
    // One spectrum for each coloured line, in the same order, even where nothing of it will be
    // drawn. All cover the full temperature span of the layout, as the narrower axis below depends
    // on their curves.
    spectra.push_back(SimulateSpectrum(*line.signature, physics, weighting, low, high));
    highestPeak = std::max(highestPeak, spectra.back().peakSignal);
  }
  if (!plot.rangeLow || !plot.rangeHigh) {
    // The temperatures where a curve or the scan shows: an axis of 1/T
    // that spans 40 to 600 K would leave 30 K peaks a sliver of the width.
    double first = std::numeric_limits<double>::infinity();
    double last = 0.0;
    for (const SimulatedSpectrum& spectrum : spectra) {
      const std::vector<std::pair<double, double>> shown = CurveSamples(spectrum);
      if (shown.size() < 2) continue;
      first = std::min(first, shown.front().first);
      last = std::max(last, shown.back().first);
    }
    for (const ScanPoint& p : plot.scan) {
      if (p.temperature < low || p.temperature > high) continue;
      first = std::min(first, p.temperature);
      last = std::max(last, p.temperature);
    }
    // When nothing shows, first is still infinite and last zero, and the axis keeps the full span.
    // Otherwise three percent are added, within that span: curves from 100 to 200 K give 97 to 203
    // K.
    if (first < last) {
      const double margin = 0.03 * (last - first);
      low = std::max(low, first - margin);
      high = std::min(high, last + margin);
    }
  }
  // The measured scan scaled to the highest simulated peak, turned over
  // when its largest excursion is negative, as a majority-carrier
  // capacitance transient gives.
  double scale = 0.0;
  double largest = 0.0;
  for (const ScanPoint& p : plot.scan) {
    // Sizes are compared but the signed value is kept, since the sign decides whether the scan is
    // turned over.
    if (std::fabs(p.signal) > std::fabs(largest)) largest = p.signal;
  }
  // Dividing by the signed excursion does both jobs: with a highest peak of 0.2 and a largest
  // signal of -0.5 the scale is -0.4, and that point lands at 0.2. A scale of zero means that
  // there is no scan to draw.
  if (largest != 0.0) scale = (highestPeak > 0.0 ? highestPeak : 1.0) / largest;
  double yMin = 0.0;
  double yMax = highestPeak > 0.0 ? highestPeak : 1.0;
  for (const ScanPoint& p : plot.scan) {
    if (p.temperature < low || p.temperature > high) continue;
    yMin = std::min(yMin, p.signal * scale);
    yMax = std::max(yMax, p.signal * scale);
  }
  // Room above the peaks for two rows of labels.
  const double span = yMax - yMin;
  // With a span of 1 the axis ends at 1.22, so 0.22 / 1.22 of the 7 cm, about 1.26 cm, is free
  // above the highest curve.
  yMax += 0.22 * span;
  if (yMin < 0.0) yMin -= 0.04 * span;
  // These four conversions read the axis ends by reference and must match the xmin, xmax, ymin and
  // ymax written below, so the ends may not change after this point. Both axes are linear here,
  // unlike those of AxisLimits.
  const auto boxY = [&](double y) { return (y - yMin) / (yMax - yMin) * kSpectrumHeight; };
  const auto plotY = [&](double cm) { return yMin + cm / kSpectrumHeight * (yMax - yMin); };
  const auto boxX = [&](double T) { return (T - low) / (high - low) * kBoxWidth; };
  const auto plotX = [&](double cm) { return low + cm / kBoxWidth * (high - low); };

  if (plot.arrhenius) out += "\n\\clearpage\n";
  out += "\n\\noindent{\\centering Simulated DLTS spectra of the coloured lines: " +
         TeXText(WeightingText(weighting)) + "\\par}\\medskip\n\\noindent\n";
  out += "\\begin{tikzpicture}\n\\begin{axis}[\n  scale only axis, width=" +
         PlotNumber(kBoxWidth) + "cm, height=" + PlotNumber(kSpectrumHeight) + "cm,\n";
  out += "  xmin=" + PlotNumber(low) + ", xmax=" + PlotNumber(high) + ", ymin=" +
         PlotNumber(yMin) + ", ymax=" + PlotNumber(yMax) + ",\n";
  out += "  xlabel={$T$ (K)}, ylabel={signal $S$}, grid=major, major grid style={black!12},\n";
  out += "  clip=false, axis on top, scaled y ticks=false,\n"
         "  yticklabel style={/pgf/number format/fixed, /pgf/number format/precision=3},\n" + ScatterClasses() + "]\n";

  LabelScene scene;
  scene.width = kBoxWidth;
  scene.height = kSpectrumHeight;
  std::vector<LabelRequest> requests;
  std::string peaks;
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    const DrawnLine& line = layout.coloured[i];
    const SimulatedSpectrum& spectrum = spectra[i];
    out += "% " + std::to_string(line.key) + ": spectrum of record " +
           std::to_string(line.signature->recordIndex) + "\n";
    const std::vector<std::pair<double, double>> samples = CurveSamples(spectrum);
    if (samples.size() < 2) {
      // The empty request keeps requests in step with layout.coloured; the loop that writes the
      // labels skips it.
      requests.push_back({});
      continue;
    }
    std::string path;
    PlotCurve curve;
    curve.halfWidth = 0.03;
    for (const auto& [T, signal] : samples) {
      path += "(" + PlotNumber(T) + "," + PlotNumber(signal) + ") ";
      curve.points.push_back({boxX(T), boxY(signal)});
    }
    out += "\\addplot[signature, " + LineStyle(line.style) + "] coordinates {" + path + "};\n";
    scene.avoided.push_back(curve);
    const PlotPoint top{boxX(spectrum.peakTemperature), boxY(spectrum.peakSignal)};
    peaks += "(" + PlotNumber(spectrum.peakTemperature) + "," + PlotNumber(spectrum.peakSignal) +
             ") [" + ColourName(line.style) + "] ";
    scene.blocked.push_back(MarkBox(top));
    // Above the peak, then to either side of it, then higher.
    const double width = LabelWidth(LabelText(*line.signature));
    LabelRequest request;
    request.target = top;
    // Four rounds, at 0.12, 0.47, 0.82 and 1.17 cm, with three places each. The step of 0.35 is a
    // little more than a label's height, so labels in neighbouring rounds do not overlap.
    for (double up = 0.12; up < 1.2; up += 0.35) {
      request.candidates.push_back({top.x - width / 2, top.y + up, width, kLabelHeight});
      request.candidates.push_back({top.x + 0.12, top.y + up - 0.1, width, kLabelHeight});
      request.candidates.push_back({top.x - 0.12 - width, top.y + up - 0.1, width, kLabelHeight});
    }
    requests.push_back(std::move(request));
  }
  WriteMarks(out, "mark=o, mark size=2pt, line width=0.8pt, fill opacity=0", peaks);
  if (scale != 0.0) {
    std::string coordinates;
    const std::size_t stride = DrawnStride(plot.scan.size());
    for (std::size_t i = 0; i < plot.scan.size(); i += stride) {
      const ScanPoint& p = plot.scan[i];
      // As the axis does not clip, a scan point beyond its ends would be drawn outside the box.
      if (p.temperature < low || p.temperature > high) continue;
      coordinates += "(" + PlotNumber(p.temperature) + "," + PlotNumber(p.signal * scale) + ") ";
    }
    if (!coordinates.empty()) out += "\\addplot[scan] coordinates {" + coordinates + "};\n";
  }
  const std::vector<PlacedLabel> placed = PlaceLabels(scene, requests);
  // Two indices: i runs over the coloured lines, r over the placed labels, and r moves on only for
  // requests that had candidates. With one index, the labels after a line without a curve would go
  // to the wrong lines.
  for (std::size_t i = 0, r = 0; i < requests.size(); ++i) {
    if (requests[i].candidates.empty()) continue;
    const DrawnLine& line = layout.coloured[i];
    const PlacedLabel& label = placed[r++];
    if (label.leader) {
      // Written out here instead of through WriteLabel, whose limits would treat x as 1000/T.
      out += "\\draw[leader, " + ColourName(line.style) + "] (axis cs:" +
             PlotNumber(plotX(label.from.x)) + "," + PlotNumber(plotY(label.from.y)) +
             ") -- (axis cs:" + PlotNumber(plotX(requests[i].target.x)) + "," +
             PlotNumber(plotY(requests[i].target.y)) + ");\n";
    }
    out += "\\node[linelabel, text=" + ColourName(line.style) + "] at (axis cs:" +
           PlotNumber(plotX(label.box.x)) + "," + PlotNumber(plotY(label.box.y)) + ") {" +
           TeXText(LabelText(*line.signature)) + "};\n";
  }
  out += "\\end{axis}\n\\end{tikzpicture}\n";
  out += "\n\\smallskip\\noindent{\\footnotesize The signal of a transient of unit amplitude, ";
  if (weighting.kind == SpectrumWeighting::Kind::kBoxcar) {
    out += "$S = e^{-t_1/\\tau} - e^{-t_2/\\tau}$ with $t_1$ = " + Duration(weighting.t1) +
           " and $t_2$ = " + Duration(weighting.t2);
  } else {
    // With a = e^{-P/2\tau} the first half of the transient integrates to \tau(1 - a) and the
    // second to \tau(a - a^2); their difference over P is the square given here.
    out += "weighted $+1$ over the first half of the period $P$ = " + Duration(weighting.period) +
           " and $-1$ over the second, $S = (\\tau/P)\\,(1 - e^{-P/2\\tau})^2$";
  }
  out += "; it peaks where $\\tau$ = " + Duration(PeakTimeConstant(weighting)) +
         ". Open circles: each line's peak, on a grid of " + PlotNumber(kSpectrumStep) + "\\,K.";
  if (scale != 0.0) {
    out += " Black: the measured scan, multiplied by " + NumberText(scale, -2, 8) +
           " to the height of the highest simulated peak.";
  }
  out += "}\n";
}

// The temperature between low and high where f(T) = target, f decreasing.
double Crossing(double low, double high, double target, const std::function<double(double)>& f) {
  // Bisection in 1/T, where f rises from a to b. The target must lie between the values at the two
  // ends; otherwise the result runs to one of them. Between 200 and 400 K the first middle is
  // 266.7 K. An infinite f simply counts as above the target.
  double a = 1.0 / high;  // in 1/T, where f is lowest
  double b = 1.0 / low;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (a + b);
    if (f(1.0 / mid) > target) {
      b = mid;
    } else {
      a = mid;
    }
  }
  return 1.0 / (0.5 * (a + b));
}

// The temperatures of a line before the band cuts it: its range, over the
// measured temperatures too when asked, within the plot's range.
bool Extent(const SignaturePlot& plot, const Signature& s, bool overPoints, double& low,
            double& high) {
  if (!s.HasRange()) return false;
  low = s.lowTemperature;
  high = s.highTemperature;
  // Without overPoints the loop runs over an empty list. The chosen list is a temporary copy that
  // lives as long as the loop.
  for (const MeasuredPoint& p : overPoints ? plot.points : std::vector<MeasuredPoint>()) {
    low = std::min(low, p.temperature);
    high = std::max(high, p.temperature);
  }
  low = std::max(low, plot.rangeLow.value_or(0.0));
  high = std::min(high, plot.rangeHigh.value_or(std::numeric_limits<double>::infinity()));
  // False when the plot's range misses the line or leaves a single temperature; low and high have
  // been overwritten by then.
  return low < high;
}

}  // namespace

// A positive energy needs only the two ends and a bisection for each cut, while any other energy
// is searched by samples. Use low and high only after a true return, as they are changed on the
// way to a false one.
bool DrawnSpan(const SignaturePlot& plot, const Signature& s, bool overPoints,
               SignaturePhysics& physics, double& low, double& high) {
  if (!Extent(plot, s, overPoints, low, high)) return false;
  physics.Select(s);
  const double lowest = std::log(plot.tauLow);
  const double highest = std::log(plot.tauHigh);
  // ln tau; no time constant (E / kT above 300) is one far too long.
  const std::function<double(double)> logTau = [&](double T) {
    const double tau = physics.TimeConstant(s, T);
    // Infinity lets a missing time constant take part in the comparisons below: it lies above the
    // band, so the cold end is cut back past it.
    return tau > Emission::tiny ? std::log(tau) : std::numeric_limits<double>::infinity();
  };
  // The longest tau is at low and the shortest at high. If even the longest is below the band or
  // the shortest above it, no part of the line can lie within.
  if (s.energy > 0.0) {
    // tau falls as T rises: one stretch within the band.
    if (logTau(low) < lowest || logTau(high) > highest) return false;
    // The cold end moves up to where tau is tauHigh, then the hot end down to where it is tauLow.
    // For a band of 1 ms to 1 s and a line from 100 s to 10 microseconds, low goes to the 1 s
    // point and high to the 1 ms point.
    if (logTau(low) > highest) low = Crossing(low, high, highest, logTau);
    if (logTau(high) < lowest) high = Crossing(low, high, lowest, logTau);
    return low < high;
  }
  // A level at or above its band edge: tau need not fall with T. The
  // longest stretch of samples within the band.
  constexpr int kSamples = 64;
  int bestFirst = -1;
  int bestLength = 0;
  int first = -1;
  double from = low;
  double to = high;
  // Sample 0 is the hot end. The loop takes one step more than there are samples; on that step
  // nothing is inside, which closes a run that reaches the cold end.
  for (int i = 0; i <= kSamples + 1; ++i) {
    bool inside = false;
    if (i <= kSamples) {
      const double T = 1.0 / (1.0 / high + (1.0 / low - 1.0 / high) * i / kSamples);
      const double value = logTau(T);
      inside = value >= lowest && value <= highest;
    }
    if (inside && first < 0) first = i;
    if (!inside && first >= 0) {
      // The strict comparison keeps the first of equally long runs, the hotter one.
      if (i - first > bestLength) {
        bestFirst = first;
        bestLength = i - first;
      }
      first = -1;
    }
  }
  if (bestLength < 2) return false;
  const auto at = [&](int i) { return 1.0 / (1.0 / high + (1.0 / low - 1.0 / high) * i / kSamples); };
  // The index rises as the temperature falls, so the run's first sample is its upper end: a run of
  // 5 from sample 10 goes from at(10) down to at(14). Both are worked out before low and high are
  // set, because at reads these two by reference.
  to = at(bestFirst);
  from = at(bestFirst + bestLength - 1);
  low = from;
  high = to;
  return low < high;
}

// Answers whether a line would show without finding where: for a positive energy it takes two time
// constants and saves the bisection of DrawnSpan.
bool Drawable(const SignaturePlot& plot, const Signature& s, bool overPoints,
              SignaturePhysics& physics) {
  if (s.energy > 0.0) {
    // tau falls as T rises: its ends tell.
    double low = 0.0;
    double high = 0.0;
    if (!Extent(plot, s, overPoints, low, high)) return false;
    physics.Select(s);
    const double tauAtLow = physics.TimeConstant(s, low);
    const double tauAtHigh = physics.TimeConstant(s, high);
    // At the cold end a missing time constant counts as too long, not too short, so it does not
    // rule the line out. At the hot end it does, by the test that follows, since the colder part
    // can then have none either.
    if (tauAtHigh > plot.tauHigh || (tauAtLow > Emission::tiny && tauAtLow < plot.tauLow)) {
      return false;
    }
    return tauAtHigh > Emission::tiny;
  }
  double low = 0.0;
  double high = 0.0;
  return DrawnSpan(plot, s, overPoints, physics, low, high);
}

// Returns 0 to 11, which is also a solid style; MakeLayout adds multiples of 12 to it for the
// dashes.
std::uint32_t OwnColour(std::string_view identifier) {
  // FNV-1a: the same number for the same identifier everywhere.
  std::uint32_t hash = 2166136261u;
  for (char c : identifier) {
    // Where char is signed, a byte of 0x80 or more would be widened with its sign and change the
    // hash from one platform to another.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash % kColours.size();
}

std::string PlotNumber(double x) {
  std::array<char, 32> buffer{};
  // to_chars writes no terminating zero, so the string is built up to end. The buffer has room to
  // spare: -1.23457e-308 takes 13 characters.
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                    std::chars_format::general, 6);
  if (error != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

// Builds the whole TeX source in one string and returns it. The layout is computed once and only
// read by the writers, so plot, text, key and spectra agree on lines, styles and numbers.
std::string SignatureDocument(const SignaturePlot& plot, SignaturePhysics& physics) {
  std::string out;
  // Only an estimate to save reallocations; the string grows if it needs more.
  out.reserve(8192 + (plot.lines.size() + plot.background.size()) * 160);
  WritePreamble(out, plot);
  // Needed even when only the spectra are asked for, as they take their lines, styles and
  // temperature span from it.
  const Layout layout = MakeLayout(plot, physics);
  if (plot.arrhenius) {
    WriteArrhenius(out, plot, layout);
    WriteExplanation(out, plot, layout);
  }
  // The spectra after the plot and its key, on a page of their own; alone,
  // before the key.
  if (plot.arrhenius) WriteKey(out, plot, layout);
  if (plot.spectrum) WriteSpectrum(out, plot, layout, physics);
  if (!plot.arrhenius) WriteKey(out, plot, layout);
  out += "\\end{document}\n";
  return out;
}

}  // namespace dravolin

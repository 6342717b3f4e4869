// Writing the signature plot.
#include "signatures/signature_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include <cstdint>
#include <string_view>

#include "signatures/tex_text.h"
#include "support/number_text.h"
#include "support/text.h"

namespace dravolin {
namespace {

// Ten colours that stay apart on screen and paper, and four dash patterns:
// forty lines before a colour and a pattern come round together.
constexpr std::array<std::string_view, 10> kColours = {
    "1F77B4", "FF7F0E", "2CA02C", "D62728", "9467BD",
    "8C564B", "E377C2", "17BECF", "BCBD22", "393B79",
};
constexpr std::array<std::string_view, 4> kDashes = {
    "solid", "dashed", "dash dot", "densely dotted",
};

std::string LineStyle(std::size_t k) {
  return "c" + std::to_string(k % kColours.size()) + ", " +
         std::string(kDashes[(k / kColours.size()) % kDashes.size()]);
}

std::string ColourName(std::size_t k) { return "c" + std::to_string(k % kColours.size()); }

// A number in exponent form as TeX math: 1.47\times10^{-16}.
std::string TeXNumber(double x) {
  const std::string text = NumberText(x, -2, 8);
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, e) + "\\times10^{" + std::to_string(exponent) + "}";
}

std::string Coordinate(double T, double y) {
  return "(" + PlotNumber(1000.0 / T) + "," + PlotNumber(y) + ")";
}

// A short duration for the guide's label: 20 ms, 1.5 s.
std::string Duration(double seconds) {
  if (seconds < 1e-3) return PlotNumber(seconds * 1e6) + "\\,\\textmu s";
  if (seconds < 1.0) return PlotNumber(seconds * 1e3) + "\\,ms";
  return PlotNumber(seconds) + "\\,s";
}

void WritePreamble(std::string& out, const SignaturePlot& plot) {
  out += "% Signature plot of the defect library " + plot.libraryName +
         ", written by dravolin-signatures.\n";
  out += "\\documentclass[10pt]{article}\n";
  out += "\\usepackage[a4paper,margin=15mm]{geometry}\n";
  out += "\\usepackage{pgfplots}\n";
  out += "\\usepackage{longtable}\n";
  out += "\\usepackage{textcomp}\n";
  out += "\\pgfplotsset{compat=1.16}\n";
  for (std::size_t k = 0; k < kColours.size(); ++k) {
    out += "\\definecolor{c" + std::to_string(k) + "}{HTML}{" + std::string(kColours[k]) + "}\n";
  }
  out += "\\tikzset{signature/.style={line width=0.7pt},\n";
  out += "  window/.style={black!25, line width=2.5pt},\n";
  out += "  measured/.style={only marks, mark=*, mark size=1.8pt, black},\n";
  out += "  fit/.style={black, line width=1pt, dash pattern=on 6pt off 3pt},\n";
  // A label stays readable where it crosses another line.
  out += "  endlabel/.style={pos=1, anchor=west, font=\\tiny, inner sep=0.6pt, fill=white, "
         "fill opacity=0.75, text opacity=1}}\n";
  out += "\\begin{document}\n\\pagestyle{empty}\n\\noindent\n";
}

// The extent of everything drawn, in plot coordinates.
struct Bounds {
  double xLow = std::numeric_limits<double>::infinity();
  double xHigh = -std::numeric_limits<double>::infinity();
  double yLow = std::numeric_limits<double>::infinity();
  double yHigh = -std::numeric_limits<double>::infinity();

  void Add(double T, double y) {
    xLow = std::min(xLow, 1000.0 / T);
    xHigh = std::max(xHigh, 1000.0 / T);
    yLow = std::min(yLow, y);
    yHigh = std::max(yHigh, y);
  }
  bool Empty() const { return !(xLow <= xHigh); }
};

// A line of the plot: its samples from the high temperature to the low one,
// so that it ends, and its label stands, at its low-temperature end on the
// right.
struct DrawnLine {
  std::size_t k = 0;
  std::vector<std::pair<double, double>> samples;  // T, tau * T^2
};

// The line's temperatures: its own range or the plot's.
void LineRange(const SignaturePlot& plot, const Signature& s, double& low, double& high) {
  low = std::max(s.lowTemperature, plot.rangeLow.value_or(0.0));
  high = std::min(s.highTemperature, plot.rangeHigh.value_or(s.highTemperature));
}

// Within the plot's range, when it has one.
bool InPlot(const SignaturePlot& plot, double T) {
  return T >= plot.rangeLow.value_or(0.0) && T <= plot.rangeHigh.value_or(T);
}

std::vector<DrawnLine> ComputeLines(const SignaturePlot& plot, SignaturePhysics& physics,
                                    Bounds& bounds, double& lowest, double& highest) {
  std::vector<DrawnLine> lines;
  lines.reserve(plot.lines.size());
  for (std::size_t k = 0; k < plot.lines.size(); ++k) {
    const Signature& s = *plot.lines[k].signature;
    double low = 0.0;
    double high = 0.0;
    LineRange(plot, s, low, high);
    if (!(low < high)) continue;
    physics.Select(s);
    DrawnLine line;
    line.k = k;
    for (int i = 0; i < kLineSamples; ++i) {
      const double inverse = 1.0 / high + (1.0 / low - 1.0 / high) * i / (kLineSamples - 1);
      const double T = 1.0 / inverse;
      const double tau = physics.TimeConstant(s, T);
      if (tau <= Emission::tiny) continue;
      line.samples.emplace_back(T, tau * T * T);
    }
    if (line.samples.size() < 2) continue;
    for (const auto& [T, y] : line.samples) bounds.Add(T, y);
    lowest = std::min(lowest, low);
    highest = std::max(highest, high);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The label at a line's end: the record's identifier and material.
std::string EndLabel(const Signature& s) {
  return s.material.empty() ? s.identifier : s.identifier + " " + s.material;
}

struct AxisLimits {
  double xMin = 0.0;
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;
};

AxisLimits LimitsOf(Bounds bounds) {
  if (bounds.Empty()) {
    // Nothing to draw: an empty axis over the usual temperatures.
    bounds.Add(600.0, 1.0);
    bounds.Add(60.0, 1e6);
  }
  // Margins, and room on the right for the labels at the lines' ends.
  const double width = std::max(bounds.xHigh - bounds.xLow, 0.1);
  const double decades = std::max(std::log10(bounds.yHigh / bounds.yLow), 1.0);
  const double margin = std::pow(10.0, 0.04 * decades);
  return {bounds.xLow - 0.03 * width, bounds.xHigh + 0.1 * width, bounds.yLow / margin,
          bounds.yHigh * margin};
}

void WriteAxisStart(std::string& out, const SignaturePlot& plot, const AxisLimits& limits) {
  out += "\\begin{tikzpicture}\n\\begin{semilogyaxis}[\n";
  out += "  width=\\linewidth, height=0.7\\linewidth,\n";
  out += "  title style={align=center},\n";
  out += "  title={Signatures of the defect levels of " + TeXText(plot.libraryName);
  if (plot.fit) {
    // In the title, where it covers no line.
    out += "\\\\ {\\small measured points, fit: $E = " + NumberText(plot.fit->energy, 3, 5) +
           "$\\,eV, $\\sigma = " + TeXNumber(plot.fit->crossSection) + "$\\,cm$^2$ (" +
           TeXText(plot.fitDescription) + ")}";
  }
  out += "},\n";
  out += "  xlabel={$1000/T$ (K$^{-1}$)}, ylabel={$\\tau \\cdot T^2$ (s\\,K$^2$)},\n";
  out += "  grid=major, major grid style={black!12}, clip=false,\n";
  out += "  xmin=" + PlotNumber(limits.xMin) + ", xmax=" + PlotNumber(limits.xMax) +
         ", ymin=" + PlotNumber(limits.yMin) + ", ymax=" + PlotNumber(limits.yMax) + ",\n";
  out += "  scatter/classes={";
  for (std::size_t k = 0; k < kColours.size(); ++k) {
    if (k > 0) out += ", ";
    out += ColourName(k) + "={draw=" + ColourName(k) + ", fill=" + ColourName(k) + "}";
  }
  out += "}]\n";
}

// How far up, in pt, each line's end label goes so that it covers no label
// placed before it: labels are placed from the lowest end up, each raised a
// label's height at a time, a few times at most. Sizes are those of the
// axis box on an A4 page and of the labels' tiny type, near enough.
std::vector<int> LabelShifts(const SignaturePlot& plot, const std::vector<DrawnLine>& lines,
                             const AxisLimits& limits) {
  constexpr double kBoxWidth = 15.5;   // cm
  constexpr double kBoxHeight = 10.5;  // cm
  constexpr double kCharWidth = 0.095;
  constexpr double kLabelHeight = 0.2;
  constexpr int kStepPoints = 6;  // 0.21 cm
  constexpr int kMostSteps = 5;
  struct Label {
    double x = 0.0;  // cm from the left of the box, where the label starts
    double y = 0.0;  // cm from the bottom, its middle
    double width = 0.0;
    std::size_t line = 0;
  };
  std::vector<Label> labels;
  const double yDecades = std::log10(limits.yMax / limits.yMin);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [T, y] = lines[i].samples.back();
    const std::string label = EndLabel(*plot.lines[lines[i].k].signature);
    labels.push_back({(1000.0 / T - limits.xMin) / (limits.xMax - limits.xMin) * kBoxWidth + 0.06,
                      std::log10(y / limits.yMin) / yDecades * kBoxHeight,
                      kCharWidth * static_cast<double>(label.size()) + 0.06, i});
  }
  std::vector<std::size_t> order(labels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&labels](std::size_t a, std::size_t b) { return labels[a].y < labels[b].y; });
  std::vector<int> shifts(lines.size(), 0);
  std::vector<Label> placed;
  const double step = kStepPoints / 28.45;
  for (std::size_t i : order) {
    Label label = labels[i];
    const auto overlaps = [&placed](const Label& a) {
      return std::any_of(placed.begin(), placed.end(), [&a](const Label& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width &&
               std::fabs(a.y - b.y) < kLabelHeight;
      });
    };
    int steps = 0;
    while (steps < kMostSteps && overlaps(label)) {
      ++steps;
      label.y += step;
    }
    if (overlaps(label)) {
      label.y = labels[i].y;
      steps = 0;
    }
    shifts[label.line] = steps * kStepPoints;
    placed.push_back(label);
  }
  return shifts;
}

// Each line as a path of its own: far lighter for TeX than a plot of its
// own, which is what lets a plot hold a thousand of them.
void WriteLines(std::string& out, const SignaturePlot& plot, const std::vector<DrawnLine>& lines,
                const AxisLimits& limits) {
  const std::vector<int> shifts = LabelShifts(plot, lines, limits);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const DrawnLine& line = lines[i];
    const Signature& s = *plot.lines[line.k].signature;
    out += "% " + std::to_string(line.k + 1) + ": record " + std::to_string(s.recordIndex) + "\n";
    // The best matches stand out.
    const std::uint32_t rank = plot.lines[line.k].rank;
    out += "\\draw[signature, " + LineStyle(line.k) +
           (rank >= 1 && rank <= 3 ? ", line width=1.3pt" : "") + "] ";
    for (std::size_t j = 0; j < line.samples.size(); ++j) {
      if (j > 0) out += " -- ";
      out += "(axis cs:" + PlotNumber(1000.0 / line.samples[j].first) + "," +
             PlotNumber(line.samples[j].second) + ")";
    }
    out += " node[endlabel, text=" + ColourName(line.k);
    if (shifts[i] > 0) out += ", yshift=" + std::to_string(shifts[i]) + "pt";
    out += "] {" + TeXText(EndLabel(s)) + "};\n";
  }
}

// One scatter plot of marks in the colours of their lines.
void WriteMarks(std::string& out, const std::string& style, const std::string& marks) {
  if (marks.empty()) return;
  out += "\\addplot[scatter, only marks, scatter src=explicit symbolic, " + style +
         "] coordinates {" + marks + "};\n";
}

// The samples of the rate window's guide between the temperatures.
std::vector<double> GuideTemperatures(double lowest, double highest) {
  std::vector<double> temperatures;
  for (int i = 0; i <= 24; ++i) {
    temperatures.push_back(1.0 / (1.0 / highest + (1.0 / lowest - 1.0 / highest) * i / 24.0));
  }
  return temperatures;
}

bool HasGuide(const SignaturePlot& plot, double lowest, double highest) {
  return plot.window > 0.0 && highest > lowest;
}

void AddMarksAndGuide(const SignaturePlot& plot, double lowest, double highest, Bounds& bounds) {
  for (const PlotLine& line : plot.lines) {
    const Signature& s = *line.signature;
    if (plot.window > 0.0 && s.peakTemperature > 0.0 && InPlot(plot, s.peakTemperature)) {
      bounds.Add(s.peakTemperature, plot.window * s.peakTemperature * s.peakTemperature);
    }
    if (s.measuredPeak && InPlot(plot, s.measuredTemperature)) {
      bounds.Add(s.measuredTemperature,
                 s.measuredTimeConstant * s.measuredTemperature * s.measuredTemperature);
    }
  }
  if (HasGuide(plot, lowest, highest)) {
    for (double T : GuideTemperatures(lowest, highest)) bounds.Add(T, plot.window * T * T);
  }
  for (const MeasuredPoint& p : plot.points) {
    bounds.Add(p.temperature, p.timeConstant * p.temperature * p.temperature);
  }
}

void WriteWindowAndPeaks(std::string& out, const SignaturePlot& plot,
                         const std::vector<DrawnLine>& lines, double lowest, double highest) {
  std::string peaks;
  std::string measured;
  for (const DrawnLine& line : lines) {
    const Signature& s = *plot.lines[line.k].signature;
    if (plot.window > 0.0 && s.peakTemperature > 0.0 && InPlot(plot, s.peakTemperature)) {
      peaks += Coordinate(s.peakTemperature, plot.window * s.peakTemperature * s.peakTemperature) +
               " [" + ColourName(line.k) + "] ";
    }
    if (s.measuredPeak && InPlot(plot, s.measuredTemperature)) {
      measured += Coordinate(s.measuredTemperature, s.measuredTimeConstant *
                                                        s.measuredTemperature *
                                                        s.measuredTemperature) +
                  " [" + ColourName(line.k) + "] ";
    }
  }
  if (HasGuide(plot, lowest, highest)) {
    // tau = window is the curve window * T^2 here; every T-max lies on it.
    std::string guide;
    for (double T : GuideTemperatures(lowest, highest)) {
      guide += Coordinate(T, plot.window * T * T) + " ";
    }
    out += "\\addplot[window] coordinates {" + guide + "} node[pos=1, anchor=north east, "
           "font=\\scriptsize, text=black!60] {rate window " + Duration(plot.window) + "};\n";
  }
  WriteMarks(out, "mark=o, mark size=2pt, line width=0.8pt, fill opacity=0", peaks);
  WriteMarks(out, "mark=square*, mark size=1.8pt", measured);
}

void WritePoints(std::string& out, const SignaturePlot& plot) {
  if (plot.points.empty()) return;
  std::string coordinates;
  double lowest = plot.points.front().temperature;
  double highest = lowest;
  for (const MeasuredPoint& p : plot.points) {
    coordinates += Coordinate(p.temperature, p.timeConstant * p.temperature * p.temperature) + " ";
    lowest = std::min(lowest, p.temperature);
    highest = std::max(highest, p.temperature);
  }
  if (plot.fit) {
    // The fit a little beyond the measured temperatures, so it shows past
    // the first and last point.
    const double from = 1.0 / highest - 0.05 * (1.0 / lowest - 1.0 / highest);
    const double to = 1.0 / lowest + 0.05 * (1.0 / lowest - 1.0 / highest);
    out += "\\addplot[fit] coordinates {" +
           Coordinate(1.0 / from, FittedValue(*plot.fit, 1.0 / from)) + " " +
           Coordinate(1.0 / to, FittedValue(*plot.fit, 1.0 / to)) + "};\n";
  }
  out += "\\addplot[measured] coordinates {" + coordinates + "};\n";
}

void WriteExplanation(std::string& out, const SignaturePlot& plot) {
  out += "\n\\smallskip\\noindent{\\footnotesize Each line is $\\tau \\cdot T^2$ of one record, "
         "computed from its energy and cross-section over ";
  out += "its temperature range (field 20, else " + PlotNumber(kRangeBelowPeak) + " to " +
         PlotNumber(kRangeAbovePeak) + " times its $T_{max}$)";
  if (plot.rangeLow && plot.rangeHigh) {
    out += " within the plot's " + PlotNumber(*plot.rangeLow) + " to " +
           PlotNumber(*plot.rangeHigh) + "\\,K";
  }
  out += ". ";
  if (plot.window > 0.0) {
    out += "The grey curve is the rate window of " + Duration(plot.window) +
           "; the open circles on it are the lines' $T_{max}$. ";
  }
  out += "Filled squares: the peaks measured for the records (fields 21 and 22).";
  if (!plot.points.empty()) out += " Black dots: the measured points; dashed: their fit.";
  if (plot.leftOut > 0) {
    out += " " + std::to_string(plot.leftOut) + " further selected signatures are left out.";
  }
  out += "}\n";
}

void WriteKey(std::string& out, const SignaturePlot& plot) {
  const bool ranked = !plot.points.empty();
  out += "\n\\footnotesize\n\\begin{longtable}{@{}";
  out += ranked ? "r" : "";
  out += "lllcrrrrr@{}}\n";
  const std::string head = std::string(ranked ? "rank & " : "") +
                           "line & identifier & material & & $E$ (eV) & $\\sigma$ (cm$^2$) & "
                           "range (K) & $T_{max}$ (K) & " +
                           (ranked ? "RMS $\\Delta T$ (K)" : "peak (K)") + " \\\\ \\hline\n";
  out += head + "\\endfirsthead\n" + head + "\\endhead\n";
  for (std::size_t k = 0; k < plot.lines.size(); ++k) {
    const PlotLine& line = plot.lines[k];
    const Signature& s = *line.signature;
    double low = 0.0;
    double high = 0.0;
    LineRange(plot, s, low, high);
    if (ranked) out += (line.rank > 0 ? std::to_string(line.rank) : std::string()) + " & ";
    out += "\\tikz\\draw[signature, " + LineStyle(k) + "] (0,0.6ex) -- (2.2em,0.6ex); & ";
    out += TeXText(s.identifier) + " & " + TeXText(s.material) + " & ";
    out += std::string(s.carrier == 1 ? "n" : "p") + " & ";
    out += NumberText(s.energy, 3, 5) + " & " + NumberText(s.crossSection, -2, 8) + " & ";
    out += s.HasRange() ? NumberText(s.lowTemperature, 0, 1) + "--" + NumberText(s.highTemperature, 0, 1)
                        : std::string();
    out += " & ";
    out += s.peakTemperature > 0.0 ? NumberText(s.peakTemperature, 1, 5) : std::string("--");
    out += " & ";
    if (ranked) {
      if (line.rank > 0) out += std::isfinite(line.rms) ? NumberText(line.rms, 2, 5) : "none";
    } else if (s.measuredPeak) {
      out += NumberText(s.measuredTemperature, 1, 5);
    }
    out += " \\\\\n";
  }
  out += "\\end{longtable}\n";
}

}  // namespace

std::string PlotNumber(double x) {
  std::array<char, 32> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                    std::chars_format::general, 6);
  if (error != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

std::string SignatureDocument(const SignaturePlot& plot, SignaturePhysics& physics) {
  std::string out;
  out.reserve(4096 + plot.lines.size() * 400);
  WritePreamble(out, plot);
  Bounds bounds;
  double lowest = plot.rangeLow.value_or(std::numeric_limits<double>::infinity());
  double highest = plot.rangeHigh.value_or(0.0);
  const std::vector<DrawnLine> lines = ComputeLines(plot, physics, bounds, lowest, highest);
  for (const MeasuredPoint& p : plot.points) {
    lowest = std::min(lowest, p.temperature);
    highest = std::max(highest, p.temperature);
  }
  AddMarksAndGuide(plot, lowest, highest, bounds);
  const AxisLimits limits = LimitsOf(bounds);
  WriteAxisStart(out, plot, limits);
  WriteLines(out, plot, lines, limits);
  WriteWindowAndPeaks(out, plot, lines, lowest, highest);
  WritePoints(out, plot);
  out += "\\end{semilogyaxis}\n\\end{tikzpicture}\n";
  WriteExplanation(out, plot);
  WriteKey(out, plot);
  out += "\\end{document}\n";
  return out;
}

}  // namespace dravolin

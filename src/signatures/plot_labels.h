// Where the labels of a plot go: inside the axis box, off the curves and
// texts that must stay readable, and off each other. Every position is in
// cm from the lower left corner of the axis box.
#pragma once

#include <string_view>
#include <vector>

namespace dravolin {

// The size of a label's characters in \scriptsize type with their inner
// sep, cm: no narrower than the widest names, whose capitals (GaAs, AlGaAs)
// run to 0.14 cm a character; a narrower guess set labels at the right edge
// under the axis frame.
inline constexpr double kLabelCharWidth = 0.145;
inline constexpr double kLabelPadding = 0.08;

// The width of a label of this text, cm.
inline double LabelWidth(std::string_view text) {
  return kLabelCharWidth * static_cast<double>(text.size()) + kLabelPadding;
}

struct PlotPoint {
  double x = 0.0;
  double y = 0.0;
};

// A label's rectangle: its lower left corner and its size.
struct LabelBox {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;

  // TRUE when the two share more than a point, with gap added around this one.
  bool Overlaps(const LabelBox& other, double gap = 0.0) const;
};

// A polyline drawn with a width: a label may not cross it within halfWidth.
struct PlotCurve {
  std::vector<PlotPoint> points;
  double halfWidth = 0.0;
};

// TRUE when the box comes within the curve's half width of one of its segments.
bool Crosses(const LabelBox& box, const PlotCurve& curve);

struct LabelScene {
  double width = 0.0;   // the axis box, cm
  double height = 0.0;
  // What no label may cover: the rate window's curve, its text.
  std::vector<PlotCurve> barriers;
  std::vector<LabelBox> blocked;
  // What a label had better not cover: the other lines, the marks.
  std::vector<PlotCurve> avoided;
  std::vector<LabelBox> avoidedMarks;
};

struct LabelRequest {
  // The places the label may take, best first.
  std::vector<LabelBox> candidates;
  // The point of the curve it names, for a leader line when none of its
  // candidates is free.
  PlotPoint target;
};

struct PlacedLabel {
  LabelBox box;
  // A leader is drawn from the box to the target when the label stands
  // away from its curve.
  bool leader = false;
  PlotPoint from;  // on the box's edge, nearest the target
};

// Places the labels in turn. Each takes its first candidate that lies
// inside the box and covers no barrier, no blocked box and no label placed
// before, preferring those that cover nothing to be avoided; when no
// candidate is free, the free place nearest its target, with a leader. A
// label finds no free place only in a box already full; it then takes its
// first candidate.
std::vector<PlacedLabel> PlaceLabels(const LabelScene& scene,
                                     const std::vector<LabelRequest>& requests);

}  // namespace dravolin

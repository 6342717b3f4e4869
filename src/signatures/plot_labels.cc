// Placing the labels of a plot.
#include "signatures/plot_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin {
namespace {

// Room kept between a label and the edge of the box or another label, cm.
constexpr double kGap = 0.04;
// The grid on which a label away from its curve is searched, cm.
constexpr double kSearchStep = 0.12;

// Liang-Barsky: does the segment a-b enter the rectangle?
bool SegmentEnters(PlotPoint a, PlotPoint b, double x0, double y0, double x1, double y1) {
  // The part of the segment still inside, as fractions of the way from a to b; each edge of the
  // rectangle can only shorten it.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it lies either wholly outside it or puts no limit
    // on t. For a single point, a equal to b, all four edges come here and the test is whether the
    // point is in the rectangle.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    // From (0, 0) to (4, 4) against x 1 to 3, y 1 to 2: the entries are at 0.25 and 0.25, the
    // exits at 0.75 and 0.5, so 0.25 to 0.5 remains and the segment enters.
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

bool Inside(const LabelScene& scene, const LabelBox& box) {
  return box.x >= kGap && box.y >= kGap && box.x + box.width <= scene.width - kGap &&
         box.y + box.height <= scene.height - kGap;
}

bool Free(const LabelScene& scene, const std::vector<PlacedLabel>& placed, const LabelBox& box) {
  if (!Inside(scene, box)) return false;
  for (const PlotCurve& c : scene.barriers) {
    if (Crosses(box, c)) return false;
  }
  for (const LabelBox& b : scene.blocked) {
    if (box.Overlaps(b, kGap)) return false;
  }
  for (const PlacedLabel& p : placed) {
    if (box.Overlaps(p.box, kGap)) return false;
  }
  return true;
}

// A curve counts once however often it crosses the box, and marks are tested without the gap.
int Covered(const LabelScene& scene, const LabelBox& box) {
  int count = 0;
  for (const PlotCurve& c : scene.avoided) count += Crosses(box, c) ? 1 : 0;
  for (const LabelBox& b : scene.avoidedMarks) count += box.Overlaps(b) ? 1 : 0;
  return count;
}

PlotPoint NearestOnBox(const LabelBox& box, PlotPoint p) {
  return {std::clamp(p.x, box.x, box.x + box.width), std::clamp(p.y, box.y, box.y + box.height)};
}

}  // namespace

bool LabelBox::Overlaps(const LabelBox& other, double gap) const {
  // Strict comparisons let boxes that only touch pass when the gap is 0.
  return x - gap < other.x + other.width && other.x < x + width + gap &&
         y - gap < other.y + other.height && other.y < y + height + gap;
}

bool Crosses(const LabelBox& box, const PlotCurve& curve) {
  // Growing the box by the half width lets the curve be tested as a thin line.
  const double x0 = box.x - curve.halfWidth;
  const double y0 = box.y - curve.halfWidth;
  const double x1 = box.x + box.width + curve.halfWidth;
  const double y1 = box.y + box.height + curve.halfWidth;
  for (std::size_t i = 1; i < curve.points.size(); ++i) {
    if (SegmentEnters(curve.points[i - 1], curve.points[i], x0, y0, x1, y1)) return true;
  }
  return curve.points.size() == 1 && SegmentEnters(curve.points[0], curve.points[0], x0, y0, x1, y1);
}

std::vector<PlacedLabel> PlaceLabels(const LabelScene& scene,
                                     const std::vector<LabelRequest>& requests) {
  std::vector<PlacedLabel> placed;
  placed.reserve(requests.size());
  for (const LabelRequest& request : requests) {
    // A request without candidates gets no entry, so results match requests by index only when
    // each has one.
    if (request.candidates.empty()) continue;
    const LabelBox* best = nullptr;
    int bestCovered = std::numeric_limits<int>::max();
    for (const LabelBox& box : request.candidates) {
      if (!Free(scene, placed, box)) continue;
      const int covered = Covered(scene, box);
      // Strictly fewer, so that among equals the earlier, better candidate stays.
      if (covered < bestCovered) {
        best = &box;
        bestCovered = covered;
        if (covered == 0) break;
      }
    }
    if (best != nullptr) {
      placed.push_back({*best, false, {}});
      continue;
    }
    // Away from the curve: the free place nearest its target, a place that
    // covers a line counting as a little farther.
    const LabelBox& shape = request.candidates.front();
    double bestCost = std::numeric_limits<double>::infinity();
    LabelBox found = shape;
    for (double y = kGap; y + shape.height <= scene.height - kGap; y += kSearchStep) {
      for (double x = kGap; x + shape.width <= scene.width - kGap; x += kSearchStep) {
        const LabelBox box{x, y, shape.width, shape.height};
        const PlotPoint edge = NearestOnBox(box, request.target);
        const double distance = std::hypot(edge.x - request.target.x, edge.y - request.target.y);
        // The cost is never below the distance, so a place already too far is dropped before the
        // slower tests against the scene.
        if (distance + 0.0 >= bestCost) continue;
        if (!Free(scene, placed, box)) continue;
        // Each thing covered counts as 0.5 cm: a clear place 1.0 cm away beats one at 0.7 cm that
        // covers a line, at 1.2.
        const double cost = distance + 0.5 * Covered(scene, box);
        if (cost < bestCost) {
          bestCost = cost;
          found = box;
        }
      }
    }
    // Still infinite means that no grid place was free.
    if (std::isinf(bestCost)) {
      placed.push_back({shape, false, {}});
    } else {
      placed.push_back({found, true, NearestOnBox(found, request.target)});
    }
  }
  return placed;
}

}  // namespace dravolin

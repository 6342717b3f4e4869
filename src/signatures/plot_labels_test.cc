// The placing of labels: the first free place, never over the guide, the
// blocked boxes or another label, and a free place with a leader when the
// places beside a line are taken.
#include "signatures/plot_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace dravolin {
namespace {

LabelScene Scene() {
  LabelScene scene;
  scene.width = 15.0;
  scene.height = 10.0;
  // A guide across the box from upper left to lower right, and a blocked box.
  scene.barriers.push_back({{{0.0, 9.0}, {15.0, 1.0}}, 0.09});
  scene.blocked.push_back({12.0, 0.2, 2.5, 0.3});
  return scene;
}

TEST(PlotLabelsTest, TakesTheFirstFreeCandidate) {
  const LabelScene scene = Scene();
  LabelRequest request;
  request.target = {2.0, 2.0};
  request.candidates = {
      {14.0, 5.0, 2.0, 0.3},  // beyond the right edge
      {6.0, 5.5, 2.0, 0.3},   // on the guide (y = 5.27 at x = 7)
      {12.5, 0.1, 1.0, 0.3},  // on the blocked box
      {2.0, 2.0, 2.0, 0.3},   // free
      {3.0, 3.0, 2.0, 0.3},
  };
  const std::vector<PlacedLabel> placed = PlaceLabels(scene, {request});
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].box.x, 2.0);
  EXPECT_EQ(placed[0].box.y, 2.0);
  EXPECT_FALSE(placed[0].leader);

  // A free candidate that covers a line gives way to one that covers none.
  LabelScene lined = Scene();
  lined.avoided.push_back({{{2.5, 1.0}, {2.5, 3.0}}, 0.03});
  const std::vector<PlacedLabel> aside = PlaceLabels(lined, {request});
  EXPECT_EQ(aside[0].box.x, 3.0);
}

TEST(PlotLabelsTest, CrowdedLabelsStayInsideApartAndOffTheGuide) {
  const LabelScene scene = Scene();
  // Thirty-six lines whose labels all want the same few places.
  std::vector<LabelRequest> requests(36);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    requests[i].target = {4.0, 4.0};
    requests[i].candidates = {{4.0, 4.0, 1.4 + 0.05 * static_cast<double>(i % 5), 0.32},
                              {4.0, 4.5, 1.6, 0.32}};
  }
  const std::vector<PlacedLabel> placed = PlaceLabels(scene, requests);
  ASSERT_EQ(placed.size(), requests.size());
  int leaders = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const LabelBox& box = placed[i].box;
    EXPECT_GE(box.x, 0.0) << i;
    EXPECT_GE(box.y, 0.0) << i;
    EXPECT_LE(box.x + box.width, scene.width) << i;
    EXPECT_LE(box.y + box.height, scene.height) << i;
    EXPECT_FALSE(Crosses(box, scene.barriers[0])) << i;
    EXPECT_FALSE(box.Overlaps(scene.blocked[0])) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(box.Overlaps(placed[j].box)) << i << " " << j;
    leaders += placed[i].leader ? 1 : 0;
  }
  EXPECT_EQ(leaders, 34);
  // A leader starts on its box's edge.
  const PlacedLabel& away = placed.back();
  EXPECT_GE(away.from.x, away.box.x);
  EXPECT_LE(away.from.x, away.box.x + away.box.width);
  EXPECT_GE(away.from.y, away.box.y);
  EXPECT_LE(away.from.y, away.box.y + away.box.height);
}

TEST(PlotLabelsTest, CrossesSeesSegmentsThroughAndBesideABox) {
  const LabelBox box{1.0, 1.0, 2.0, 1.0};
  EXPECT_TRUE(Crosses(box, {{{0.0, 0.0}, {4.0, 4.0}}, 0.0}));   // through
  EXPECT_FALSE(Crosses(box, {{{0.0, 3.0}, {4.0, 3.0}}, 0.0}));  // above
  EXPECT_TRUE(Crosses(box, {{{0.0, 2.05}, {4.0, 2.05}}, 0.1}));  // within its half width
  EXPECT_TRUE(Crosses(box, {{{1.5, 1.5}, {1.6, 1.6}}, 0.0}));   // wholly inside
  EXPECT_FALSE(Crosses(box, {{{3.5, 0.0}, {3.5, 5.0}}, 0.2}));
}

// The widths pdflatex gives these labels in \scriptsize (\settowidth),
// plus the 2 pt of their inner sep: a label must not be wider than its box.
TEST(PlotLabelsTest, LabelBoxesHoldTheirText) {
  constexpr double kPoint = 2.54 / 72.27;  // cm
  struct Case {
    const char* text;
    double points;
  } cases[] = {
      {"1-972 GaAs", 40.58}, {"10-002 InP", 38.00}, {"1-001 AlGaAs", 48.74}, {"30-001 Si", 32.00},
  };
  for (const Case& c : cases) EXPECT_GE(LabelWidth(c.text), (c.points + 2.0) * kPoint) << c.text;
}

}  // namespace
}  // namespace dravolin

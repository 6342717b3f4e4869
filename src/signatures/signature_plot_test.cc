// The plot's document: lines only where tau can be measured, a few in
// colour that keep their style from plot to plot and the rest a grey cloud,
// the guide over every T-max it marks, the kelvin axis, the key and the
// spectra.
#include "signatures/signature_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "testing/report_fixture.h"

namespace dravolin {
namespace {

Signature Level(std::string identifier, double energy, double sigma, double low, double high) {
  Signature s;
  s.identifier = std::move(identifier);
  s.materialField = Text<8>("Si");
  s.material = "Si";
  s.carrier = 1;
  s.energy = energy;
  s.crossSection = sigma;
  s.storedCrossSection = sigma;
  s.crossSectionText = "1.0E-15";
  s.mass = 1.08;
  s.lowTemperature = low;
  s.highTemperature = high;
  s.rangeFromLibrary = true;
  return s;
}

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// The points of the document's lines whose style starts with style.
std::vector<std::vector<Point>> Paths(const std::string& document, const std::string& style) {
  std::vector<std::vector<Point>> paths;
  const std::regex path("\\\\draw\\[" + style + "[^\\]]*\\] (\\(axis cs:[^;]*);");
  const std::regex point("\\(axis cs:([^,]+),([^)]+)\\)");
  for (std::sregex_iterator it(document.begin(), document.end(), path), end; it != end; ++it) {
    const std::string text = (*it)[1];
    std::vector<Point> points;
    for (std::sregex_iterator p(text.begin(), text.end(), point); p != end; ++p) {
      points.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
    }
    paths.push_back(points);
  }
  return paths;
}

class SignaturePlotTest : public ::testing::Test {
 protected:
  SignaturePlotTest() = default;

  // The plot of the levels, the first `coloured` of them in colour.
  std::string Document(std::vector<Signature>& levels, std::size_t coloured,
                       SignaturePlot plot = {}) {
    plot.libraryName = "LIB.DBF";
    plot.window = 0.01;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      physics.Select(levels[i]);
      levels[i].peakTemperature = physics.PeakTemperature(levels[i], plot.window);
      if (i < coloured) {
        plot.lines.push_back({&levels[i], 0, ""});
      } else {
        plot.background.push_back(&levels[i]);
      }
    }
    return SignatureDocument(plot, physics);
  }

  ReportFixture fixture;
  Emission emission{fixture.reports};
  SignaturePhysics physics{emission};
};

TEST_F(SignaturePlotTest, LinesOnlyWhereTauLiesInTheBand) {
  // Ranges far wider than what a scan sees, so the band cuts every one.
  std::vector<Signature> levels = {
      Level("1-001", 0.55, 1e-16, 20, 600), Level("1-002", 0.17, 1e-14, 20, 600),
      Level("1-003", 0.90, 1e-13, 20, 600), Level("1-004", 0.30, 1e-15, 20, 600),
  };
  struct Band {
    double low;
    double high;
  } bands[] = {{kDefaultTauLow, kDefaultTauHigh}, {1e-3, 1.0}};
  for (const Band& band : bands) {
    SignaturePlot plot;
    plot.tauLow = band.low;
    plot.tauHigh = band.high;
    const std::string document = Document(levels, 2, plot);
    std::vector<std::vector<Point>> paths = Paths(document, "signature");
    const std::vector<std::vector<Point>> cloud = Paths(document, "cloud");
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(cloud.size(), 2u);
    paths.insert(paths.end(), cloud.begin(), cloud.end());
    for (const std::vector<Point>& path : paths) {
      ASSERT_EQ(path.size(), static_cast<std::size_t>(kLineSamples));
      for (const Point& p : path) {
        const double T = 1000.0 / p.x;
        const double tau = p.y / (T * T);
        EXPECT_GE(tau, band.low * (1 - 1e-4)) << band.low;
        EXPECT_LE(tau, band.high * (1 + 1e-4)) << band.high;
      }
      // Its ends on the band's edges: at 100 s at its low temperature,
      // at 1 us at its high one.
      EXPECT_NEAR(path.front().y / std::pow(1000.0 / path.front().x, 2), band.low, band.low * 1e-4);
      EXPECT_NEAR(path.back().y / std::pow(1000.0 / path.back().x, 2), band.high, band.high * 1e-4);
    }
  }
  // A line wholly outside the band is not drawn; one whose range is within
  // it keeps its range.
  SignaturePlot plot;
  double low = 0.0;
  double high = 0.0;
  EXPECT_FALSE(DrawnSpan(plot, Level("2-001", 0.55, 1e-16, 100, 150), false, physics, low, high));
  EXPECT_FALSE(Drawable(plot, Level("2-001", 0.55, 1e-16, 100, 150), false, physics));
  ASSERT_TRUE(DrawnSpan(plot, Level("2-002", 0.55, 1e-16, 250, 320), false, physics, low, high));
  EXPECT_TRUE(Drawable(plot, Level("2-002", 0.55, 1e-16, 250, 320), false, physics));
  EXPECT_EQ(low, 250.0);
  EXPECT_EQ(high, 320.0);
  // A ranked line reaches the measured points, though its range does not.
  plot.points = {{265.0, 1.0}, {295.0, 0.08}};
  ASSERT_TRUE(DrawnSpan(plot, Level("2-001", 0.55, 1e-16, 100, 150), true, physics, low, high));
  EXPECT_TRUE(Drawable(plot, Level("2-001", 0.55, 1e-16, 100, 150), true, physics));
  EXPECT_GT(low, 150.0);  // where tau has come down to 100 s
  EXPECT_EQ(high, 295.0);
}

TEST_F(SignaturePlotTest, ColouredLinesAreLabelledAndKeepTheirStyle) {
  const auto styleOf = [](const std::string& document, const std::string& record) {
    const std::regex line("% [0-9]+: record " + record + "\n\\\\draw\\[signature, ([^\\]]*)\\]");
    std::smatch match;
    return std::regex_search(document, match, line) ? std::string(match[1]) : std::string();
  };
  std::vector<Signature> levels;
  for (int i = 0; i < 14; ++i) {
    levels.push_back(Level("7-0" + std::to_string(10 + i), 0.2 + 0.05 * i, 1e-15, 20, 600));
    levels.back().recordIndex = static_cast<std::uint16_t>(i + 1);
  }
  const std::string twelve = Document(levels, 12);
  EXPECT_EQ(Paths(twelve, "signature").size(), 12u);
  EXPECT_EQ(Paths(twelve, "cloud").size(), 2u);
  // Labels for the coloured lines only, each with its identifier.
  const std::regex label("\\\\node\\[linelabel[^\\]]*\\] at \\(axis cs:[^)]*\\) \\{([^}]*)\\};");
  std::vector<std::string> labels;
  for (std::sregex_iterator it(twelve.begin(), twelve.end(), label), end; it != end; ++it) {
    labels.push_back((*it)[1]);
  }
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0], "7-010 Si");
  EXPECT_EQ(labels[11], "7-021 Si");

  // Each record's colour is its own, in a plot of twelve and in a plot of
  // itself alone, where it is solid.
  for (std::size_t i = 0; i < 12; ++i) {
    std::vector<Signature> alone = {levels[i]};
    const std::string record = std::to_string(i + 1);
    const std::string own = styleOf(Document(alone, 1), record);
    EXPECT_EQ(own, "l" + std::to_string(OwnColour(levels[i].identifier)) + ", solid");
    EXPECT_EQ(styleOf(twelve, record).substr(0, own.find(',')), own.substr(0, own.find(',')))
        << record;
  }
  // Two lines of the same identifier share the colour, the first solid.
  std::vector<Signature> twins = {levels[11], levels[11], levels[11]};
  twins[1].recordIndex = 98;
  twins[2].recordIndex = 99;
  const std::string both = Document(twins, 3);
  const std::string colour = "l" + std::to_string(OwnColour("7-021"));
  EXPECT_EQ(styleOf(both, "12"), colour + ", solid");
  EXPECT_EQ(styleOf(both, "98"), colour + ", dashed");
  EXPECT_EQ(styleOf(both, "99"), colour + ", densely dotted");
}

TEST_F(SignaturePlotTest, GuideSpansEveryTmaxItMarksAndTheTopAxisIsInKelvin) {
  // The range stops 20 K below the T-max at 10 ms (268 K).
  std::vector<Signature> levels = {Level("1-001", 0.50, 1e-15, 200, 248)};
  const std::string document = Document(levels, 1);
  ASSERT_GT(levels[0].peakTemperature, 260.0);
  const std::regex guide("\\\\addplot\\[window\\] coordinates \\{([^}]*)\\}");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(document, match, guide));
  const std::string coordinates = match[1];
  const std::regex point("\\(([^,]+),([^)]+)\\)");
  double xLow = 1e9;
  double xHigh = 0.0;
  for (std::sregex_iterator p(coordinates.begin(), coordinates.end(), point), end; p != end; ++p) {
    xLow = std::min(xLow, std::stod((*p)[1]));
    xHigh = std::max(xHigh, std::stod((*p)[1]));
  }
  EXPECT_LE(xLow, 1000.0 / levels[0].peakTemperature + 1e-5);
  EXPECT_GE(xHigh, 1000.0 / 200.0 - 1e-5);
  // Its text on a white ground, which the grey cloud does not cross.
  EXPECT_NE(document.find("text=black!60, fill=white, fill opacity=0.8, text opacity=1] at "
                          "(axis cs:"),
            std::string::npos);
  // A second axis on top with round temperatures at their 1000/T.
  EXPECT_NE(document.find("axis x line*=top"), std::string::npos);
  EXPECT_NE(document.find("xlabel={$T$ (K)}"), std::string::npos);
  const std::regex ticks("xtick=\\{([^}]*)\\}, xticklabels=\\{([^}]*)\\}");
  ASSERT_TRUE(std::regex_search(document, match, ticks));
  EXPECT_NE(("," + std::string(match[1]) + ",").find(",4,"), std::string::npos) << match[1];
  EXPECT_NE(("," + std::string(match[2]) + ",").find(",250,"), std::string::npos) << match[2];
}

TEST_F(SignaturePlotTest, SpectrumOfEachColouredLineWithItsPeak) {
  std::vector<Signature> levels = {Level("1-001", 0.55, 1e-16, 250, 330),
                                   Level("1-002", 0.30, 1e-15, 120, 200),
                                   Level("1-003", 0.42, 1e-15, 150, 250)};
  SignaturePlot plot;
  plot.spectrum = DefaultGates(0.01);
  plot.arrhenius = false;
  plot.scan = {{320.0, -0.5}, {323.0, -3.0}, {326.0, -0.5}};
  const std::string document = Document(levels, 2, plot);
  EXPECT_EQ(document.find("semilogyaxis"), std::string::npos);
  EXPECT_NE(document.find("% 1: spectrum of record"), std::string::npos);
  EXPECT_NE(document.find("% 2: spectrum of record"), std::string::npos);
  EXPECT_EQ(document.find("% 3: spectrum of record"), std::string::npos);
  // The peaks at the lines' T-max, within the grid's and the search's steps.
  const std::regex peaks("mark=o[^\\]]*\\] coordinates \\{\\(([^,]+),[^)]+\\) \\[[^\\]]+\\] \\(([^,]+),");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(document, match, peaks));
  EXPECT_NEAR(std::stod(match[1]), levels[0].peakTemperature, 0.5);
  EXPECT_NEAR(std::stod(match[2]), levels[1].peakTemperature, 0.5);
  // The scan turned over and scaled to the highest peak, 0.25.
  EXPECT_NE(document.find("\\addplot[scan] coordinates {(320,0.0416667) (323,0.25) (326,0.0416667) }"),
            std::string::npos);
  EXPECT_NE(document.find("multiplied by -8.33E-02"), std::string::npos);
}

}  // namespace
}  // namespace dravolin

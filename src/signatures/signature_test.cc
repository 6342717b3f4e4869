// The signatures of the sample library's records: their physics against the
// table's own T-max and tau cells, the ranking against points made from
// them, and the check of their stored peaks.
#include "signatures/signature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/cell_text.h"
#include "driver/row_maker.h"
#include "driver/row_text.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "signatures/peak_check.h"
#include "signatures/ranking.h"
#include "support/number_text.h"
#include "support/text_utilities.h"
#include "testing/library_image.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

constexpr double kWindow = 0.01;

// The in-use records of the sample library, decoded, in library order.
struct SampleRecord {
  std::uint16_t index = 0;
  LibraryRecord raw;
  DefectRecord rec;
};

std::vector<SampleRecord> SampleRecords() {
  std::ifstream in(DRAVOLIN_SOURCE_DIR "/examples/LIBRARY.DBF", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  const std::size_t count = byte(4) | (byte(5) << 8);
  const std::size_t header = byte(8) | (byte(9) << 8);
  std::vector<SampleRecord> records;
  for (std::size_t i = 0; i < count; ++i) {
    SampleRecord r;
    r.index = static_cast<std::uint16_t>(i + 1);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(header + i * kLibraryRecordLength),
                kLibraryRecordLength, r.raw.bytes.begin());
    if (r.raw.bytes[0] == '*') continue;
    DecodeDefectRecord(r.raw, r.rec);
    records.push_back(r);
  }
  return records;
}

std::string Cell(double x, std::int16_t digits, std::uint16_t width) {
  Text<32> text;
  bool ok = false;
  RealToText(x, digits, width, text, ok);
  return std::string(text.view());
}

class SignatureTest : public ::testing::Test {
 protected:
  SignatureTest() {
    settings.tmaxTimeConstant = kWindow;
    for (const SampleRecord& r : SampleRecords()) {
      Signature s;
      if (physics.MakeSignature(r.raw, r.rec, r.index, kWindow, s)) signatures.push_back(s);
    }
  }

  ReportFixture fixture;
  Emission emission{fixture.reports};
  Settings settings;
  SignaturePhysics physics{emission};
  std::vector<Signature> signatures;
};

// The table's cells, from a cell maker of their own with the settings at T.
TEST_F(SignatureTest, LinesAreTheTableColumnsDoubles) {
  const std::vector<SampleRecord> records = SampleRecords();
  ASSERT_GT(signatures.size(), 30u);
  Settings table;
  table.tmaxTimeConstant = kWindow;
  table.keepTrailingBlanks = true;
  table.outputMode = 3;
  ReportFixture tableFixture;
  Emission tableEmission{tableFixture.reports};
  CellTexts cells(table, tableEmission);
  std::size_t next = 0;
  for (const SampleRecord& r : records) {
    // The table's cells of this record, as its row gets them.
    const auto cell = [&](std::uint16_t column) {
      table.columnCount = 1;
      table.columnList[1] = column;
      RowMaker maker(table, cells);
      maker.Select(r.raw);
      RowText row;
      maker.MakeRow(r.raw, r.index, 1, row);
      // The row in mode 3 is one blank and the cell.
      return std::string(row.view().substr(1));
    };
    if (cell(35).empty()) continue;  // no tau in the table: no signature either
    ASSERT_LT(next, signatures.size());
    const Signature& s = signatures[next++];
    ASSERT_EQ(s.recordIndex, r.index);
    EXPECT_EQ(Cell(s.peakTemperature, 1, 5), cell(34)) << s.identifier;
    for (double T : {40.0, 100.5, 213.7, 300.0, 450.0}) {
      table.tauTemperature = T;
      const std::string tau = cell(35);
      physics.Select(s);
      EXPECT_EQ(Cell(physics.TimeConstant(s, T), -2, 8), tau) << s.identifier << " " << T;
    }
  }
  EXPECT_EQ(next, signatures.size());
}

TEST_F(SignatureTest, RangesFromFieldTwentyOrAroundTheTmax) {
  struct Case {
    const char* energy;
    const char* range;
    double low;  // -1: 0.8 T-max, clipped; -2: no range
    double high;
  } cases[] = {
      {"0.50", "300-400", 300.0, 400.0},
      {"0.50", "400-300", 300.0, 400.0},
      {"0.50", "300 300", -1, 0},   // a range of no width
      {"0.50", "    400", -1, 0},   // first number missing
      {"0.50", "", -1, 0},
      {"0.01", "", -2, 0},          // T-max of a few K: nothing left above 10 K
      {"0.015", "", -1, 0},         // T-max below 12.5 K: clipped to 10 K
      {"1.0", "", -1, 0},          // T-max above 480 K: clipped to 600 K
      {"9.0", "", -2, 0},           // no T-max up to 600 K
  };
  for (const Case& c : cases) {
    const LibraryRecord raw = MakeRecord(
        {{2, "7"}, {6, "Si"}, {7, "N"}, {14, c.energy}, {16, "1E-15"}, {20, c.range}});
    DefectRecord rec;
    DecodeDefectRecord(raw, rec);
    Signature s;
    ASSERT_TRUE(physics.MakeSignature(raw, rec, 1, kWindow, s)) << c.energy;
    const std::string label = std::string(c.energy) + " '" + c.range + "'";
    if (c.low == -2) {
      EXPECT_FALSE(s.HasRange()) << label;
      continue;
    }
    ASSERT_TRUE(s.HasRange()) << label;
    if (c.low == -1) {
      EXPECT_FALSE(s.rangeFromLibrary) << label;
      EXPECT_EQ(s.lowTemperature, std::max(10.0, 0.8 * s.peakTemperature)) << label;
      EXPECT_EQ(s.highTemperature, std::min(600.0, 1.25 * s.peakTemperature)) << label;
    } else {
      EXPECT_TRUE(s.rangeFromLibrary) << label;
      EXPECT_EQ(s.lowTemperature, c.low) << label;
      EXPECT_EQ(s.highTemperature, c.high) << label;
    }
  }
  // Clipping happened where the cases say it does.
  const auto peak = [this](const char* energy) {
    const LibraryRecord raw = MakeRecord({{6, "Si"}, {7, "N"}, {14, energy}, {16, "1E-15"}});
    DefectRecord rec;
    DecodeDefectRecord(raw, rec);
    Signature s;
    physics.MakeSignature(raw, rec, 1, kWindow, s);
    return s.peakTemperature;
  };
  EXPECT_LT(peak("0.015"), 12.5);
  EXPECT_GT(peak("0.015"), 8.0);
  EXPECT_GT(peak("1.0"), 480.0);
}

TEST_F(SignatureTest, NoSignatureWithoutEnergyOrCrossSection) {
  for (auto fields : {std::initializer_list<std::pair<std::uint16_t, std::string_view>>{
                          {14, "abc"}, {16, "1E-15"}},
                      {{14, "0.5"}},
                      {{14, "0.5"}, {17, "2E-15"}}}) {
    const LibraryRecord raw = MakeRecord(fields);
    DefectRecord rec;
    DecodeDefectRecord(raw, rec);
    Signature s;
    const bool second = rec.crossSection2Valid;
    EXPECT_EQ(physics.MakeSignature(raw, rec, 1, kWindow, s), second && rec.energyValid);
    if (second) {
      EXPECT_EQ(s.crossSection, 2E-15);
    }
  }
}

// Points of one signature at the temperatures, with a few per cent of noise
// that is the same on every run.
std::vector<MeasuredPoint> PointsOf(SignaturePhysics& physics, const Signature& s,
                                    const std::vector<double>& temperatures, double noise) {
  physics.Select(s);
  std::vector<MeasuredPoint> points;
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    const double wobble = noise * std::sin(7.3 * static_cast<double>(i) + 1.1);
    points.push_back({temperatures[i], physics.TimeConstant(s, temperatures[i]) * std::exp(wobble)});
  }
  return points;
}

// Temperatures within the signature's range, n of them.
std::vector<double> Within(const Signature& s, int n) {
  std::vector<double> temperatures;
  for (int i = 0; i < n; ++i) {
    temperatures.push_back(s.lowTemperature +
                           (s.highTemperature - s.lowTemperature) * (i + 0.5) / n);
  }
  return temperatures;
}

const Signature* Find(const std::vector<Signature>& signatures, std::string_view identifier) {
  for (const Signature& s : signatures) {
    if (s.identifier == identifier) return &s;
  }
  return nullptr;
}

// The sample of a signature: its material and carrier.
Sample SampleOf(const Signature& s) {
  Sample sample;
  Normalize(s.materialField.view(), sample.material);
  sample.carrier = s.carrier;
  return sample;
}

TEST_F(SignatureTest, PointsOfARecordRankItFirstAndFitItsSignature) {
  // A level of every material and both carriers.
  for (std::string_view identifier : {"1-007", "2-002", "10-002", "20-001", "30-001", "31-006"}) {
    const Signature* s = Find(signatures, identifier);
    ASSERT_NE(s, nullptr) << identifier;
    const std::vector<MeasuredPoint> points = PointsOf(physics, *s, Within(*s, 12), 0.03);
    physics.Select(*s);
    const ArrheniusFit fit = FitPoints(points, physics.PrefactorAtOneKelvin(s->carrier));
    EXPECT_NEAR(fit.energy, s->energy, 0.01 * s->energy) << identifier;
    EXPECT_NEAR(std::log(fit.crossSection), std::log(s->crossSection), 0.5) << identifier;

    const Ranking ranking = RankSignatures(signatures, points, fit, SampleOf(*s), physics, 3.0);
    ASSERT_FALSE(ranking.ranked.empty()) << identifier;
    EXPECT_EQ(signatures[ranking.ranked[0].index].identifier, identifier);
    EXPECT_LT(ranking.ranked[0].rmsDeltaT, 0.5) << identifier;
    EXPECT_TRUE(ranking.Matches()) << identifier;
    EXPECT_NEAR(ranking.ranked[0].energyDifference, s->energy - fit.energy, 1e-12);
    // Only the records of the sample are ranked, all of them.
    for (const RankedSignature& r : ranking.ranked) {
      EXPECT_TRUE(OfSample(signatures[r.index], SampleOf(*s))) << identifier;
    }
    EXPECT_EQ(ranking.ranked.size() + ranking.otherSamples, signatures.size()) << identifier;
  }
}

TEST_F(SignatureTest, AStoredRangeThatMissesThePointsIsAFlagNotAFilter) {
  const Signature* s = Find(signatures, "30-001");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->rangeFromLibrary);
  // Beyond both ends of the stored range, and far beyond.
  for (std::vector<double> temperatures :
       {std::vector<double>{s->highTemperature + 10, s->highTemperature + 30},
        std::vector<double>{s->lowTemperature - 30, s->lowTemperature - 5},
        std::vector<double>{700.0, 800.0}}) {
    const std::vector<MeasuredPoint> points = PointsOf(physics, *s, temperatures, 0.0);
    physics.Select(*s);
    const ArrheniusFit fit = FitPoints(points, physics.PrefactorAtOneKelvin(s->carrier));
    const Ranking ranking = RankSignatures(signatures, points, fit, SampleOf(*s), physics, 3.0);
    ASSERT_FALSE(ranking.ranked.empty());
    EXPECT_EQ(signatures[ranking.ranked[0].index].identifier, "30-001") << temperatures[0];
    EXPECT_TRUE(ranking.ranked[0].outsideStoredRange) << temperatures[0];
    EXPECT_LT(ranking.ranked[0].rmsDeltaT, 1e-6) << temperatures[0];
  }
  const std::vector<MeasuredPoint> inside = PointsOf(physics, *s, Within(*s, 4), 0.0);
  const Ranking ranking =
      RankSignatures(signatures, inside, FitPoints(inside, 1.0), SampleOf(*s), physics, 3.0);
  EXPECT_FALSE(ranking.ranked[0].outsideStoredRange);
}

// The temperature found for a time constant gives that time constant back.
TEST_F(SignatureTest, TemperatureOfATimeConstantInvertsTheSignature) {
  for (const Signature& s : signatures) {
    if (s.energy <= 0.0) continue;
    physics.Select(s);
    for (double T : {20.0, 77.0, 150.0, 300.0, 450.0}) {
      const double tau = physics.TimeConstant(s, T);
      if (tau <= Emission::tiny || tau > 1e12 || tau < 1e-12) continue;
      EXPECT_NEAR(TemperatureOfTimeConstant(s, tau, physics.PrefactorAtOneKelvin(s.carrier),
                                            physics.TemperatureExponent()),
                  T, 1e-9 * T)
          << s.identifier << " at " << T;
    }
  }
  Signature flat = signatures.front();
  flat.energy = -0.1;  // the time constant grows with T: none is solved for
  EXPECT_EQ(TemperatureOfTimeConstant(flat, 1.0, 1e21, 2.0), 0.0);
}

TEST_F(SignatureTest, CheckFindsAPeakTwentyKelvinOffAndNoneOfTheAgreeingOnes) {
  std::size_t measured = 0;
  for (const Signature& s : signatures) measured += s.measuredPeak ? 1 : 0;
  ASSERT_GT(measured, 10u);
  EXPECT_TRUE(CheckPeaks(signatures, physics, 5.0, kWindow).mismatches.empty());

  std::vector<Signature> changed = signatures;
  Signature* typo = nullptr;
  for (Signature& s : changed) {
    if (s.identifier == "2-002") typo = &s;
  }
  ASSERT_NE(typo, nullptr);
  ASSERT_TRUE(typo->measuredPeak);
  typo->measuredTemperature += 20.0;
  const PeakCheck check = CheckPeaks(changed, physics, 5.0, kWindow);
  EXPECT_EQ(check.checked, measured);
  // The peak stored without its time constant is computed at the window.
  ASSERT_EQ(check.atWindow.size(), 1u);
  EXPECT_EQ(changed[check.atWindow[0].index].identifier, "2-004");
  EXPECT_EQ(Cell(check.atWindow[0].computed, 1, 5), "450.6");
  EXPECT_EQ(changed[check.atWindow[0].index].measuredTemperature, 400.0);
  ASSERT_EQ(check.mismatches.size(), 1u);
  EXPECT_EQ(changed[check.mismatches[0].index].identifier, "2-002");
  EXPECT_NEAR(check.mismatches[0].difference, -20.0, 2.0);
  // A tighter tolerance finds more, the largest first.
  const PeakCheck tight = CheckPeaks(changed, physics, 0.5, kWindow);
  ASSERT_GE(tight.mismatches.size(), 2u);
  EXPECT_EQ(changed[tight.mismatches[0].index].identifier, "2-002");
  for (std::size_t i = 1; i < tight.mismatches.size(); ++i) {
    EXPECT_GE(std::fabs(tight.mismatches[i - 1].difference),
              std::fabs(tight.mismatches[i].difference));
  }
}

}  // namespace
}  // namespace dravolin

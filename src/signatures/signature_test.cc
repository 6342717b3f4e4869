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
  SignaturePhysics physics{settings, emission};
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

TEST_F(SignatureTest, PointsOfARecordRankItFirstAndFitItsSignature) {
  // A level of every material and both carriers.
  for (std::string_view identifier : {"1-007", "2-002", "10-002", "20-001", "30-001", "31-006"}) {
    const Signature* s = Find(signatures, identifier);
    ASSERT_NE(s, nullptr) << identifier;
    const std::vector<MeasuredPoint> points = PointsOf(physics, *s, Within(*s, 12), 0.03);
    const Ranking ranking = RankSignatures(signatures, points, physics);
    ASSERT_FALSE(ranking.ranked.empty()) << identifier;
    EXPECT_EQ(signatures[ranking.ranked[0].index].identifier, identifier);
    EXPECT_LT(ranking.ranked[0].rms, 0.03) << identifier;
    EXPECT_EQ(ranking.over, RankedOver::kCoveringAll) << identifier;
    EXPECT_EQ(ranking.ranked[0].points, points.size()) << identifier;

    physics.Select(*s);
    const ArrheniusFit fit = FitPoints(points, physics.PrefactorAtOneKelvin(s->carrier));
    EXPECT_NEAR(fit.energy, s->energy, 0.01 * s->energy) << identifier;
    EXPECT_NEAR(std::log(fit.crossSection), std::log(s->crossSection), 0.5) << identifier;
  }
}

TEST_F(SignatureTest, PointsOfTwoRecordsRankBothAmongTheFirstThree) {
  // An electron trap in GaAs and one in silicon, measured in one run over
  // the temperatures where both are seen.
  const Signature* a = Find(signatures, "1-007");
  const Signature* b = Find(signatures, "30-003");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::vector<MeasuredPoint> points = PointsOf(physics, *a, Within(*a, 10), 0.02);
  for (const MeasuredPoint& p : PointsOf(physics, *b, Within(*b, 10), 0.02)) points.push_back(p);
  const Ranking ranking = RankSignatures(signatures, points, physics);
  // No single range covers both sets of points: each record is compared
  // over the points within its range.
  EXPECT_EQ(ranking.over, RankedOver::kWithinRange);
  ASSERT_GE(ranking.ranked.size(), 3u);
  std::vector<std::string> firstThree;
  for (int r = 0; r < 3; ++r) firstThree.push_back(signatures[ranking.ranked[r].index].identifier);
  EXPECT_NE(std::find(firstThree.begin(), firstThree.end(), "1-007"), firstThree.end());
  EXPECT_NE(std::find(firstThree.begin(), firstThree.end(), "30-003"), firstThree.end());
}

TEST_F(SignatureTest, PointsOutsideEveryRangeRankEveryRecord) {
  const Signature* s = Find(signatures, "30-001");
  ASSERT_NE(s, nullptr);
  const Ranking ranking = RankSignatures(signatures, PointsOf(physics, *s, {700.0, 800.0}, 0.0),
                                         physics);
  EXPECT_EQ(ranking.over, RankedOver::kEverySignature);
  EXPECT_EQ(signatures[ranking.ranked[0].index].identifier, "30-001");
  EXPECT_EQ(ranking.ranked.size() + ranking.leftOut, signatures.size());
}

TEST_F(SignatureTest, CheckFindsAPeakTwentyKelvinOffAndNoneOfTheAgreeingOnes) {
  std::size_t measured = 0;
  for (const Signature& s : signatures) measured += s.measuredPeak ? 1 : 0;
  ASSERT_GT(measured, 10u);
  EXPECT_TRUE(CheckPeaks(signatures, physics, 5.0).mismatches.empty());

  std::vector<Signature> changed = signatures;
  Signature* typo = nullptr;
  for (Signature& s : changed) {
    if (s.identifier == "2-002") typo = &s;
  }
  ASSERT_NE(typo, nullptr);
  ASSERT_TRUE(typo->measuredPeak);
  typo->measuredTemperature += 20.0;
  const PeakCheck check = CheckPeaks(changed, physics, 5.0);
  EXPECT_EQ(check.checked, measured);
  ASSERT_EQ(check.mismatches.size(), 1u);
  EXPECT_EQ(changed[check.mismatches[0].index].identifier, "2-002");
  EXPECT_NEAR(check.mismatches[0].difference, -20.0, 2.0);
  // A tighter tolerance finds more, the largest first.
  const PeakCheck tight = CheckPeaks(changed, physics, 0.5);
  ASSERT_GE(tight.mismatches.size(), 2u);
  EXPECT_EQ(changed[tight.mismatches[0].index].identifier, "2-002");
  for (std::size_t i = 1; i < tight.mismatches.size(); ++i) {
    EXPECT_GE(std::fabs(tight.mismatches[i - 1].difference),
              std::fabs(tight.mismatches[i].difference));
  }
}

}  // namespace
}  // namespace dravolin

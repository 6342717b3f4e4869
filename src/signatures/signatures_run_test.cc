// The signature program's whole run on files in memory: the records it
// draws against the table's, the document, the ranking and the check on
// standard output, and every way a run fails.
#include "signatures/signatures_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/licence.h"
#include "testing/fake_machine.h"
#include "testing/library_image.h"
#include "testing/positional_file.h"

namespace dravolin {
namespace {

std::string SampleLibrary() {
  std::ifstream in(DRAVOLIN_SOURCE_DIR "/examples/LIBRARY.DBF", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A level of the test libraries: everything the selection of the fixture's
// configuration lets through, and the numbers of a signature.
LibraryRecord Level(std::string_view main, std::string_view material, std::string_view energy,
                    std::string_view sigma, std::string_view range = "",
                    std::string_view peak = "", std::string_view peakTau = "") {
  return MakeRecord({{1, "1"}, {2, main}, {6, material}, {7, "N"}, {14, energy}, {16, sigma},
                     {20, range}, {21, peak}, {22, peakTau}, {27, "0"}, {29, "0"}});
}

struct SignaturesFixture {
  MemoryDos dos;
  std::ostringstream out;
  std::ostringstream err;
  std::map<int, std::string> config = {
      {3, "T.LAY"}, {4, "LIB.DBF"}, {5, "OUT.TEX"}, {6, "3"},      {7, "N"},
      {24, "0"},    {25, "ALL"},    {26, "0"},      {27, "255"},    {28, "255"},
      {29, "0"},    {30, "0"},      {31, "65535"},  {32, "65535"},  {33, "0"},
      {34, "300"},  {35, "0.01"},   {36, "N"},      {75, "2"},      {76, "36"},
      {77, "35"},
  };

  int Run(std::vector<std::string> arguments) {
    dos.files["DRAVOLIN.CON"] = PositionalFile(config, 77);
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    SignaturesRun run(dos, out, err);
    return run.Run(views);
  }
  std::string Document() { return dos.files["SIGNATURES.TEX"]; }

  // The records the document draws, by their position in the library, in
  // the order of their numbers: the key's, then the grey lines'.
  std::vector<int> DrawnRecords() {
    std::map<int, int> records;
    const std::regex line("\n% ([0-9]+): record ([0-9]+)\n");
    const std::string document = Document();
    for (std::sregex_iterator it(document.begin(), document.end(), line), end; it != end; ++it) {
      records[std::stoi((*it)[1])] = std::stoi((*it)[2]);
    }
    std::vector<int> drawn;
    for (const auto& [number, record] : records) drawn.push_back(record);
    return drawn;
  }
};

// The table of the same configuration: the positions of the rows that
// show a time constant.
std::vector<int> TableRecords(const std::map<int, std::string>& config, const std::string& library) {
  FakeMachine fake;
  fake.dos.files["DRAVOLIN.CON"] = PositionalFile(config, 77);
  fake.dos.files["T.LAY"] = PositionalFile({{3, "<|>"}, {13, "0"}, {14, "0"}}, 14);
  fake.dos.files["LIB.DBF"] = library;
  EXPECT_EQ(RunConversion(fake.machine), 0) << fake.diagnostics.str();
  std::vector<int> records;
  std::istringstream rows(fake.dos.files["OUT.TEX"]);
  std::string row;
  while (std::getline(rows, row)) {
    const std::size_t bar = row.find('|');
    // Plain text has no header row; the rows are "   5 | 7.67E-07".
    if (bar == std::string::npos || row.find_first_of("0123456789") > bar) continue;
    if (row.find_first_not_of(" \r", bar + 1) == std::string::npos) continue;  // no tau
    records.push_back(std::stoi(row.substr(0, bar)));
  }
  return records;
}

TEST(SignaturesRunTest, DrawsTheRecordsTheTableShows) {
  struct Case {
    const char* what;
    std::map<int, std::string> lines;
  } cases[] = {
      {"every record the treatments let through", {}},
      {"GaAs", {{25, "GaAs"}}},
      {"hole levels", {{26, "2"}}},
      {"silicon electron levels", {{25, "si"}, {26, "1"}}},
      {"no treatments of bit 1", {{33, "2"}}},
      {"DLTFS only", {{29, "3"}}},
      {"defect kinds 0 to 3", {{31, "15"}}},
  };
  const std::string library = SampleLibrary();
  for (const Case& c : cases) {
    SignaturesFixture run;
    for (const auto& [line, text] : c.lines) run.config[line] = text;
    run.dos.files["LIB.DBF"] = library;
    ASSERT_EQ(run.Run({}), 0) << c.what << run.err.str();
    const std::vector<int> table = TableRecords(run.config, library);
    EXPECT_FALSE(table.empty()) << c.what;
    EXPECT_EQ(run.DrawnRecords(), table) << c.what;
  }
}

TEST(SignaturesRunTest, DocumentHoldsLinesMarksGuideAndKey) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "GaAs", "0.50", "1E-14", "200-300", "250.0", "1.0E-02"),
      Level("2", "G_a&As%", "0.30", "1E-15"),  // no range: around its T-max
      Level("3", "Si", "", "1E-15"),           // no energy: no line
  });
  ASSERT_EQ(run.Run({}), 0);
  EXPECT_EQ(run.err.str(),
            "dravolin-signatures: 1 of 3 selected records have no line: no valid energy, no "
            "cross-section, no temperature range, or no time constant from 1e-06 to 100 s "
            "within it\n");
  const std::string document = run.Document();
  EXPECT_EQ(document.rfind("% Signature plot", 0), 0u);
  EXPECT_NE(document.find("\\end{document}\n"), std::string::npos);
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{1, 2}));
  // One line each, labelled with its identifier.
  EXPECT_NE(document.find("(axis cs:5,"), std::string::npos);  // 200 K
  EXPECT_NE(document.find(") {1-001 GaAs};"), std::string::npos);
  EXPECT_NE(document.find("{2-001 G\\_a\\&As\\%}"), std::string::npos);
  // The library's texts escaped in the key.
  EXPECT_NE(document.find("& G\\_a\\&As\\% &"), std::string::npos);
  // The guide of the window from line 35, the T-max marks on it and the
  // measured peak.
  EXPECT_NE(document.find("{rate window 10\\,ms}"), std::string::npos);
  EXPECT_NE(document.find("mark=o"), std::string::npos);
  EXPECT_NE(document.find("mark=square*, mark size=1.8pt] coordinates {(4,625) [l"),
            std::string::npos);
  EXPECT_EQ(document.find("measured points"), std::string::npos);
}

TEST(SignaturesRunTest, OptionsOverrideTheConfiguration) {
  SignaturesFixture run;
  run.dos.files["OTHER.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
  ASSERT_EQ(run.Run({"--library", "OTHER.DBF", "--output", "PLOT.TEX", "--window", "0.5"}), 0)
      << run.err.str();
  EXPECT_EQ(run.dos.files.count("OUT.TEX"), 0u);
  EXPECT_NE(run.dos.files["PLOT.TEX"].find("{rate window 500\\,ms}"), std::string::npos);

  // A name longer than a configuration line holds reaches the file whole.
  const std::string longName = std::string(150, 'p') + ".TEX";
  SignaturesFixture named;
  named.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
  ASSERT_EQ(named.Run({"--output", longName}), 0) << named.err.str();
  EXPECT_EQ(named.dos.files.count(longName), 1u);
  EXPECT_EQ(named.dos.files.count(longName.substr(0, 78)), 0u);

  // Without --output the default, whatever line 5 names: that file is the
  // table's, and stays as it was.
  for (const char* line5 : {"OUT.TEX", ""}) {
    SignaturesFixture unnamed;
    unnamed.config[5] = line5;
    unnamed.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
    unnamed.dos.files["OUT.TEX"] = "the table";
    ASSERT_EQ(unnamed.Run({}), 0) << unnamed.err.str();
    EXPECT_EQ(unnamed.dos.files.count("SIGNATURES.TEX"), 1u) << line5;
    EXPECT_EQ(unnamed.dos.files["OUT.TEX"], "the table") << line5;
  }
}

TEST(SignaturesRunTest, RangeShowsOnlyItsTemperatures) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "200-300", "268.2", "1.0E-02"),
      Level("2", "Si", "0.20", "1E-15", "80-120"),  // wholly below the range
  });
  ASSERT_EQ(run.Run({"--range", "250:400"}), 0);
  EXPECT_EQ(run.err.str(),
            "dravolin-signatures: 1 of 2 selected records lie outside the range 250:400 K\n");
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{1}));
  const std::string document = run.Document();
  // The line from 300 K down to 250 K, not to its own 200 K.
  EXPECT_NE(document.find("(axis cs:3.33333,"), std::string::npos);
  EXPECT_NE(document.find("(axis cs:4,"), std::string::npos);
  EXPECT_EQ(document.find("(axis cs:5,"), std::string::npos);
  EXPECT_NE(document.find("mark=square*"), std::string::npos);  // 268.2 K is within

  SignaturesFixture above;
  above.dos.files["LIB.DBF"] = run.dos.files["LIB.DBF"];
  ASSERT_EQ(above.Run({"--range", "280:400"}), 0);
  EXPECT_EQ(above.Document().find("mark=square*"), std::string::npos);  // 268.2 K is not
}

// Points measured on the first level's signature over 230 to 270 K.
const char* const kPoints =
    "T,tau\n"
    "230,0.488\n240,0.157\n250,0.0549\n260,0.0208\n270,0.00843\n";

TEST(SignaturesRunTest, PointsAreFittedRankedAndDrawn) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "200-300"),
      Level("2", "Si", "0.30", "1E-15", "200-300"),
      Level("3", "Si", "0.52", "3E-15", "200-300"),
      Level("4", "Si", "0.50", "1E-15", "100-150"),  // its range misses the points
      Level("5", "GaAs", "0.50", "1E-15", "200-300"),  // another material
  });
  run.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", " s i", "--carrier", "n"}), 0)
      << run.err.str();
  std::istringstream out(run.out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u) << run.out.str();
  EXPECT_EQ(lines[0].rfind("fit: E = 0.500 +/- 0.00", 0), 0u) << lines[0];
  // The material as the library writes it, not as the matching compares it.
  EXPECT_NE(lines[0].find(" for the masses of Si, electrons, from 5 points"), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1],
            "rank  identifier  material     E (eV)  sigma (cm2)  RMS dT (K)  dE (eV)  dlog sigma");
  EXPECT_EQ(lines[2].substr(0, 37), "   1  1-001       Si        n   0.500");
  EXPECT_EQ(lines[3].substr(0, 17), "   2  4-001      ");
  EXPECT_NE(lines[3].find("points outside the stored range"), std::string::npos);
  EXPECT_EQ(lines[4].substr(0, 17), "   3  3-001      ");
  EXPECT_EQ(lines[5].substr(0, 17), "   4  2-001      ");
  EXPECT_EQ(lines[6], "verdict: record 1-001 matches within 3 K (RMS dT " +
                          lines[2].substr(58, 4) + " K)");
  EXPECT_EQ(run.err.str(), "");
  const std::string document = run.Document();
  EXPECT_NE(document.find("\\addplot[measured] coordinates {(4.34783,"), std::string::npos);
  EXPECT_NE(document.find("\\addplot[fit]"), std::string::npos);
  EXPECT_NE(document.find("measured points, fit: $E = 0.500 \\pm 0.00"), std::string::npos);
  EXPECT_NE(document.find("for the masses of Si, electrons}"), std::string::npos);
  // The fit in its band of one standard error.
  EXPECT_NE(document.find("\\fill[fitband] (axis cs:"), std::string::npos);
  // The matching record drawn thick, and only it.
  EXPECT_NE(document.find("% 1: record 1\n\\draw[signature, l"), std::string::npos);
  EXPECT_EQ(document.find(", matching] "), document.rfind(", matching] "));
  EXPECT_NE(document.find(", matching] "), std::string::npos);
  // The key in the order of the ranking; the record of another material
  // after it. Record 4's line reaches the points though its range does not.
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{1, 4, 3, 2, 5}));
  // The caption says that the last coloured line has no rank.
  EXPECT_NE(document.find("The coloured lines are the best-ranked records of the sample's "
                          "material and carrier, then the first other selected records, listed "
                          "below."),
            std::string::npos);

  // A tighter limit, and a sample the library holds no record of.
  SignaturesFixture tight;
  tight.dos.files = run.dos.files;
  ASSERT_EQ(tight.Run({"--points", "P.CSV", "--mate", "SI", "--car", "n", "--match", "0.001"}), 0);
  EXPECT_NE(tight.out.str().find("\nverdict: no record of the library matches within 0.001 K\n"),
            std::string::npos)
      << tight.out.str();
  EXPECT_EQ(tight.Document().find(", matching] "), std::string::npos);
  SignaturesFixture none;
  none.dos.files = run.dos.files;
  ASSERT_EQ(none.Run({"--points", "P.CSV", "--material", " InP ", "--carrier", "p"}), 0);
  EXPECT_NE(none.out.str().find("for the masses of InP, holes, from 5 points"), std::string::npos);
  EXPECT_NE(none.out.str().find("\nno selected record is of InP for holes: nothing is ranked\n"
                                "verdict: no record of the library matches within 3 K\n"),
            std::string::npos)
      << none.out.str();
}

// The sample's material and carrier come from the options, else from the
// configuration's filters; a run that has neither is refused before it
// opens the library.
TEST(SignaturesRunTest, RankingNeedsTheSamplesMaterialAndCarrier) {
  struct Case {
    const char* material;  // line 25
    const char* carrier;   // line 26
    std::vector<std::string> options;
    int status;
    std::string said;  // the start of standard error, or of the fit line
  } cases[] = {
      {"ALL", "0", {}, 2, "dravolin-signatures: the sample's material is needed"},
      {"ALL", "1", {"--carrier", "n"}, 2, "dravolin-signatures: the sample's material is needed"},
      {"SI", "0", {}, 2, "dravolin-signatures: the trap's carrier is needed"},
      {"SI", "1", {}, 0, "fit: E = 0.500"},
      {"ALL", "0", {"--material", "Si", "--carrier", "1"}, 0, "fit: E = 0.500"},
      {"GAAS", "2", {"--material", "Si", "--carrier", "electrons"}, 0, "fit: E = 0.500"},
  };
  for (const Case& c : cases) {
    SignaturesFixture run;
    run.config[25] = c.material;
    run.config[26] = c.carrier;
    run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
    run.dos.files["P.CSV"] = kPoints;
    std::vector<std::string> arguments = {"--points", "P.CSV"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run.Run(arguments), c.status) << c.material << " " << c.carrier;
    const std::string said = c.status == 0 ? run.out.str() : run.err.str();
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    if (c.status != 0) {
      EXPECT_EQ(run.dos.files.count("SIGNATURES.TEX"), 0u);
      EXPECT_EQ(std::count(run.dos.log.begin(), run.dos.log.end(), "open LIB.DBF 0"), 0)
          << c.material;
    }
  }
}

// A file of many thousands of points gave a document pdflatex cannot hold
// (its memory ends at about 10,000 marks): 1 in k is drawn, all are fitted.
TEST(SignaturesRunTest, ManyPointsAreThinnedForTheDrawingAndAllFitted) {
  std::string points = "T,tau\n";
  std::string scan = "T,signal\n";
  for (int i = 0; i < 5000; ++i) {
    const double T = 230.0 + 40.0 * i / 5000.0;
    points += std::to_string(T) + "," +
              std::to_string(0.488 * std::exp(0.5 / 8.617065e-5 * (1.0 / T - 1.0 / 230.0))) + "\n";
    scan += std::to_string(T) + "," + std::to_string(i % 7) + "\n";
  }
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15", "200-300")});
  run.dos.files["P.CSV"] = points;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n"}), 0) << run.err.str();
  EXPECT_NE(run.out.str().find(", from 5000 points\n"), std::string::npos) << run.out.str();
  EXPECT_EQ(run.err.str(), "dravolin-signatures: 1 in 3 of the 5000 measured points are drawn, "
                           "as a plot holds at most 2000; all are fitted and ranked\n");
  const std::string document = run.Document();
  const std::size_t at = document.find("\\addplot[measured] coordinates {");
  ASSERT_NE(at, std::string::npos);
  const std::string drawn = document.substr(at, document.find('}', at) - at);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '('), 1667);
  EXPECT_NE(document.find("Black dots: 1 in 3 of the 5000 measured points"), std::string::npos);

  SignaturesFixture scanned;
  scanned.dos.files["LIB.DBF"] = run.dos.files["LIB.DBF"];
  scanned.dos.files["S.CSV"] = scan;
  ASSERT_EQ(scanned.Run({"--points", "S.CSV", "--spectrum-only"}), 0) << scanned.err.str();
  const std::string spectrum = scanned.Document();
  const std::size_t scanAt = spectrum.find("\\addplot[scan] coordinates {");
  ASSERT_NE(scanAt, std::string::npos);
  const std::string scanDrawn = spectrum.substr(scanAt, spectrum.find('}', scanAt) - scanAt);
  EXPECT_LE(std::count(scanDrawn.begin(), scanDrawn.end(), '('), 2000);
}

// A configuration that selects nothing gave an empty plot without a word.
TEST(SignaturesRunTest, ASelectionOfNothingIsSaid) {
  SignaturesFixture run;
  run.config[25] = "XYZ";
  run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15", "200-300")});
  ASSERT_EQ(run.Run({}), 0);
  EXPECT_EQ(run.err.str(), "dravolin-signatures: the configuration 'DRAVOLIN.CON' selects none "
                           "of the 1 records of 'LIB.DBF': the plot holds no line\n");
  EXPECT_NE(run.Document().find("\\end{document}"), std::string::npos);
}

// A rate window outside the time constants drawn meets no line; at 1E-300 s
// its curve overflowed the axis and wrote inf and nan into the document.
TEST(SignaturesRunTest, AWindowOutsideTheBandDrawsNoGuide) {
  for (const char* window : {"1e-300", "1e300"}) {
    SignaturesFixture run;
    run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15", "200-300")});
    ASSERT_EQ(run.Run({"--window", window}), 0) << run.err.str();
    EXPECT_NE(run.err.str().find("lies outside the time constants drawn (1e-06 to 100 s): its "
                                 "curve and the T-max marks are left out\n"),
              std::string::npos)
        << run.err.str();
    const std::string document = run.Document();
    EXPECT_EQ(document.find("nan"), std::string::npos) << window;
    EXPECT_EQ(document.find("inf"), std::string::npos) << window;
    EXPECT_EQ(document.find("\\addplot[window]"), std::string::npos) << window;
  }
}

// A ranked line whose own range lies outside --range is still drawn, out
// to the points; it was counted as drawn but not as drawable, and the
// difference wrapped round to "4294967295 of 0 lines are left out".
TEST(SignaturesRunTest, ARankedLineOutsideTheRangeIsNoLeftOutLine) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "200-300"),
      // About 40 to 60 K of its own, drawn out to the points at 230 K and more.
      Level("2", "Si", "0.10", "1E-15"),
  });
  run.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n", "--range",
                     "100:150"}),
            0);
  EXPECT_EQ(run.err.str().find("left out"), std::string::npos) << run.err.str();
  EXPECT_NE(run.err.str().find("1 of 2 selected records lie outside the range 100:150 K"),
            std::string::npos)
      << run.err.str();
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{2}));
}

TEST(SignaturesRunTest, RangeBoundsAxesPointsAndFit) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15", "200-300")});
  run.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n", "--range", "235:265"}), 0) << run.err.str();
  EXPECT_NE(run.err.str().find("dravolin-signatures: 2 of 5 measured points lie outside the range "
                               "235:265 K and are not drawn: 230 K, 270 K\n"),
            std::string::npos) << run.err.str();
  const std::string document = run.Document();
  // The axes end at the range, whatever else there is.
  const double xMin = 1000.0 / 265;
  const double xMax = 1000.0 / 235;
  EXPECT_NE(document.find("xmin=3.77358, xmax=4.25532,"), std::string::npos);
  // Of the points only those from 240 to 260 K are drawn, and the fit within the range.
  EXPECT_NE(document.find("\\addplot[measured] coordinates {(4.16667,9043.2) (4,3431.25) (3.84615,1406.08) }"),
            std::string::npos);
  const std::regex fit("\\\\addplot\\[fit\\] coordinates \\{\\(([^,]+),[^)]*\\) \\(([^,]+),");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(document, match, fit));
  EXPECT_GE(std::stod(match[1]), xMin - 1e-5);
  EXPECT_LE(std::stod(match[2]), xMax + 1e-5);
}

TEST(SignaturesRunTest, KeyShowsStoredAndUsedSigmaPeakAndMasses) {
  SignaturesFixture run;
  // Stored for a hole mass of 0.45; GaAs has 0.5, so sigma becomes 9.0E-15.
  const LibraryRecord rescaled =
      MakeRecord({{1, "1"}, {2, "1"}, {6, "GaAs"}, {7, "P"}, {14, "0.52"}, {16, "*1.0E-14"},
                  {18, "0.45"}, {20, "220-300"}, {21, "268.3"}, {22, "5.0E-03"}, {27, "0"},
                  {29, "0"}});
  run.dos.files["LIB.DBF"] = LibraryFile({rescaled, Level("2", "Si", "0.30", ">1.0E-15")});
  ASSERT_EQ(run.Run({}), 0) << run.err.str();
  const std::string document = run.Document();
  EXPECT_NE(document.find("& 1-001 & GaAs & p & 0.520 & *1.0E-14 & 9.00E-15 & 0.5 & 220--300 & "),
            std::string::npos)
      << document;
  EXPECT_NE(document.find(" & 268.3 at 5\\,ms \\\\\n"), std::string::npos);
  EXPECT_NE(document.find("& 2-001 & Si & n & 0.300 & $>$1.0E-15 &  & 1.08 &  & "),
            std::string::npos);
  // One pass of pdflatex: no table that needs a second.
  EXPECT_EQ(document.find("longtable"), std::string::npos);
}

TEST(SignaturesRunTest, ColouredLinesAreTheBestRankedAndTheRestGrey) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.30", "1E-15", "200-300"),
      Level("2", "Si", "0.52", "3E-15", "200-300"),
      Level("3", "Si", "0.50", "1E-15", "200-300"),
  });
  run.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n", "--lines", "1"}), 0) << run.err.str();
  // Record 1 lies decades below the points and their candidates: with
  // points the axes are theirs, and the grey cloud is cut to them.
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{3, 2}));
  const std::string document = run.Document();
  EXPECT_NE(document.find("% 1: record 3\n\\draw[signature"), std::string::npos);
  EXPECT_NE(document.find("% 2: record 2\n\\draw[cloud]"), std::string::npos);
  EXPECT_NE(document.find("{3-001 Si};"), std::string::npos);
  EXPECT_EQ(document.find("{2-001 Si};"), std::string::npos);  // grey lines have no label
  EXPECT_NE(document.find("The coloured lines are the best-ranked records, listed below;"),
            std::string::npos);
}

// A shallow grey level far from the points no longer stretches the axes:
// the candidates of a trap at 230 to 270 K keep the width of the plot.
TEST(SignaturesRunTest, WithPointsTheAxesAreThePointsAndTheirCandidates) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "200-300"),
      Level("2", "Si", "0.08", "1E-15", "30-60"),  // grey with --lines 1
  });
  run.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(run.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n", "--lines", "1"}), 0)
      << run.err.str();
  const std::string document = run.Document();
  const std::smatch axis = [&document] {
    std::smatch m;
    std::regex_search(document, m, std::regex("xmin=([0-9.]+), xmax=([0-9.]+)"));
    return m;
  }();
  ASSERT_EQ(axis.size(), 3u);
  EXPECT_GT(std::stod(axis[1]), 1000.0 / 320.0);
  EXPECT_LT(std::stod(axis[2]), 1000.0 / 190.0);
  EXPECT_EQ(run.DrawnRecords(), (std::vector<int>{1}));
  // Without points the whole library sets them.
  SignaturesFixture plain;
  plain.dos.files["LIB.DBF"] = run.dos.files["LIB.DBF"];
  ASSERT_EQ(plain.Run({"--lines", "1"}), 0) << plain.err.str();
  EXPECT_NE(plain.Document().find("% 2: record 2\n\\draw[cloud]"), std::string::npos);
}

// The spectra span the temperatures where a curve shows, not the margin
// of an axis of 1/T, which reaches far above the highest line.
TEST(SignaturesRunTest, SpectraSpanTheirCurves) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "200-300"),
      Level("2", "Si", "0.08", "1E-15", "30-60"),
  });
  ASSERT_EQ(run.Run({"--spectrum"}), 0) << run.err.str();
  const std::string document = run.Document();
  std::smatch axis;
  ASSERT_TRUE(std::regex_search(document, axis,
                                std::regex("xmin=([0-9.]+), xmax=([0-9.]+), ymin=0")));
  EXPECT_GT(std::stod(axis[1]), 20.0);
  EXPECT_LT(std::stod(axis[2]), 320.0) << axis[0];
}

TEST(SignaturesRunTest, AScanGoesWithTheSpectrum) {
  const char* const scan = "T,signal\n260,0.1\n268,1.0\n276,0.1\n";
  SignaturesFixture plain;
  plain.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15", "200-300")});
  plain.dos.files["S.CSV"] = scan;
  ASSERT_EQ(plain.Run({"--points", "S.CSV"}), 1);
  EXPECT_EQ(plain.err.str(), "dravolin-signatures: points file 'S.CSV' holds a measured scan "
                             "(T,signal): it goes with --spectrum or --spectrum-only\n");
  EXPECT_EQ(plain.dos.files.count("SIGNATURES.TEX"), 0u);

  SignaturesFixture spectrum;
  spectrum.dos.files["LIB.DBF"] = plain.dos.files["LIB.DBF"];
  spectrum.dos.files["S.CSV"] = scan;
  ASSERT_EQ(spectrum.Run({"--points", "S.CSV", "--spectrum", "--lock-in", "0.05"}), 0)
      << spectrum.err.str();
  EXPECT_EQ(spectrum.out.str(), "");  // a scan is not ranked
  const std::string document = spectrum.Document();
  EXPECT_NE(document.find("semilogyaxis"), std::string::npos);
  EXPECT_NE(document.find("lock-in, period 50 ms"), std::string::npos);
  EXPECT_NE(document.find("\\addplot[scan] coordinates {(260,"), std::string::npos);
}

TEST(SignaturesRunTest, CheckListsThePeaksOffTheirSignature) {
  SignaturesFixture run;
  run.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "", "268.2", "1.0E-02"),  // agrees
      Level("2", "Si", "0.50", "1E-15", "", "288.2", "1.0E-02"),  // 20 K off
      Level("3", "Si", "0.50", "1E-15", "", "271.2", "1.0E-02"),  // 3 K off
      Level("4", "Si", "0.50", "1E-15"),                          // no peak
  });
  ASSERT_EQ(run.Run({"--check"}), 0) << run.err.str();
  EXPECT_EQ(run.out.str(),
            "identifier  material  stored peak (K)  at tau (s)  computed (K)  difference (K)\n"
            "2-001       Si                  288.2    1.00E-02         268.2           -20.0\n"
            "1 of 3 selected records with a stored peak are more than 5 K off their computed "
            "T-max\n");
  EXPECT_EQ(run.dos.files.count("SIGNATURES.TEX"), 0u);

  // Every stored peak is counted: one without its time constant is
  // computed at the window, apart and marked; one without a signature is
  // named as not checked.
  SignaturesFixture skipped;
  skipped.dos.files["LIB.DBF"] = LibraryFile({
      Level("1", "Si", "0.50", "1E-15", "", "268.2", "1.0E-02"),
      Level("2", "Si", "0.50", "1E-15", "", "400.0"),   // no time constant
      Level("3", "Si", "", "1E-15", "", "300.0", "1.0E-02"),  // no energy
      Level("4", "Si", "0.50", "1E-15", "", "268.2"),   // no time constant, agrees at the window
  });
  ASSERT_EQ(skipped.Run({"--check"}), 0) << skipped.err.str();
  EXPECT_EQ(skipped.out.str(),
            "stored peaks without a time constant, computed at the window of 1.00E-02 s:\n"
            "identifier  material  stored peak (K)  window (s)  computed (K)  difference (K)\n"
            "2-001       Si                  400.0   1.00E-02*         268.2          -131.8\n"
            "4-001       Si                  268.2   1.00E-02*         268.2             0.0\n"
            "1 of 4 selected records with a stored peak are more than 5 K off their computed "
            "T-max, 1 of them at the window (marked *: no stored time constant); 1 have no "
            "valid energy or cross-section and are not checked\n");

  // A control byte of the library reaches the terminal as its code.
  SignaturesFixture escaped;
  escaped.dos.files["LIB.DBF"] =
      LibraryFile({Level("1", "S\x1b[2Ji", "0.50", "1E-15", "", "288.2", "1.0E-02")});
  ASSERT_EQ(escaped.Run({"--check"}), 0) << escaped.err.str();
  EXPECT_NE(escaped.out.str().find("\n1-001       S\\x1b[2Ji"), std::string::npos) << escaped.out.str();

  SignaturesFixture tight;
  tight.dos.files["LIB.DBF"] = run.dos.files["LIB.DBF"];
  ASSERT_EQ(tight.Run({"--check", "--tol", "2"}), 0);
  EXPECT_NE(tight.out.str().find("3-001       Si                  271.2    1.00E-02         268.2"
                                 "            -3.0\n"
                                 "2 of 3 selected records"),
            std::string::npos)
      << tight.out.str();
}

TEST(SignaturesRunTest, AtMostAThousandLinesAndTheBestRankedKept) {
  std::vector<LibraryRecord> records(kMaxPlotLines + 4, Level("1", "Si", "0.30", "1E-15", "200-300"));
  records.push_back(Level("9", "Si", "0.50", "1E-15", "200-300"));
  const std::string library = LibraryFile(records);

  SignaturesFixture plain;
  plain.dos.files["LIB.DBF"] = library;
  ASSERT_EQ(plain.Run({}), 0);
  EXPECT_EQ(plain.err.str(),
            "dravolin-signatures: 5 of 1005 lines are left out: a plot holds at most 1000 (the "
            "first in the library are drawn)\n");
  const std::vector<int> drawn = plain.DrawnRecords();
  ASSERT_EQ(drawn.size(), kMaxPlotLines);
  EXPECT_EQ(drawn.back(), 1000);

  SignaturesFixture ranked;
  ranked.dos.files["LIB.DBF"] = library;
  ranked.dos.files["P.CSV"] = kPoints;
  ASSERT_EQ(ranked.Run({"--points", "P.CSV", "--material", "Si", "--carrier", "n"}), 0);
  EXPECT_NE(ranked.err.str().find("5 of 1005 lines are left out: a plot holds at most 1000 (the "
                                  "best-ranked are drawn)"),
            std::string::npos);
  ASSERT_EQ(ranked.DrawnRecords().size(), kMaxPlotLines);
  EXPECT_EQ(ranked.DrawnRecords().front(), 1005);
}

TEST(SignaturesRunTest, FailuresSayWhatAndWriteNoDocument) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string points;
    int status;
    std::string message;
  } cases[] = {
      {"bad usage", {"--points"}, "", 2,
       "option '--points' needs a value (see dravolin-signatures --help)"},
      {"malformed point", {"--points", "P.CSV"}, "T,tau\n300,0.01\n310,x\n", 1,
       "points file 'P.CSV' line 3: 'x' is not a number"},
      {"point beyond a measurement", {"--points", "P.CSV"}, "T,tau\n300,0.01\n1E-300,1E308\n", 1,
       "points file 'P.CSV' line 3: the temperature 1E-300 is not from 1 to 3000 K"},
      {"fit beyond every number",
       {"--points", "P.CSV", "--material", "Si", "--carrier", "n"},
       "T,tau\n1,1E-12\n1.0001,1E12\n", 1,
       "points file 'P.CSV': the straight line through the points leaves the range of numbers "
       "(E = -47.6246 eV, log10 sigma = -240034): they are not the signature of a trap"},
      {"missing points", {"--points", "NONE.CSV"}, "", 1,
       "cannot open points file 'NONE.CSV': file not found"},
      {"missing configuration", {"--config", "NONE.CON"}, "", 1,
       "cannot open configuration file 'NONE.CON': file not found"},
      {"missing library", {"--library", "NONE.DBF"}, "", 1,
       "cannot open library file 'NONE.DBF': file not found"},
      {"output over the library", {"--output", "LIB.DBF"}, "", 1,
       "output file 'LIB.DBF' is the library of this run; it was not overwritten"},
      {"output over the points", {"--output", "P.CSV", "--points", "P.CSV"}, kPoints, 1,
       "output file 'P.CSV' is the points file of this run; it was not overwritten"},
  };
  for (const Case& c : cases) {
    SignaturesFixture run;
    const std::string library = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
    run.dos.files["LIB.DBF"] = library;
    if (!c.points.empty()) run.dos.files["P.CSV"] = c.points;
    EXPECT_EQ(run.Run(c.arguments), c.status) << c.what;
    EXPECT_EQ(run.err.str(), "dravolin-signatures: " + c.message + "\n") << c.what;
    EXPECT_EQ(run.dos.files.count("SIGNATURES.TEX"), 0u) << c.what;
    EXPECT_EQ(run.dos.files["LIB.DBF"], library) << c.what;
    EXPECT_EQ(run.out.str(), "") << c.what;
  }
}

// The layout and the table that the configuration names are the
// converter's: an --output naming either was written over them.
TEST(SignaturesRunTest, TheTablesLayoutAndOutputAreNeverReplaced) {
  struct Case {
    const char* output;
    const char* message;
  } cases[] = {
      {"T.LAY", "output file 'T.LAY' is the table's layout that the configuration names; it "
                "was not overwritten"},
      {"OUT.TEX", "output file 'OUT.TEX' is the table's output that the configuration names; it "
                  "was not overwritten"},
  };
  for (const Case& c : cases) {
    SignaturesFixture run;
    run.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
    run.dos.files["T.LAY"] = "the layout";
    run.dos.files["OUT.TEX"] = "the table";
    EXPECT_EQ(run.Run({"--output", c.output}), 1) << c.output;
    EXPECT_EQ(run.err.str(), "dravolin-signatures: " + std::string(c.message) + "\n");
    EXPECT_EQ(run.dos.files["T.LAY"], "the layout");
    EXPECT_EQ(run.dos.files["OUT.TEX"], "the table");
  }
}

TEST(SignaturesRunTest, FullDiskAndShortLibraryFail) {
  // The plot of an earlier run outlives a disk that fills up.
  SignaturesFixture full;
  full.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")});
  full.dos.files["SIGNATURES.TEX"] = "the plot before";
  full.dos.diskSpace = 100;
  EXPECT_EQ(full.Run({}), 1);
  EXPECT_EQ(full.err.str(),
            "dravolin-signatures: cannot write output file 'SIGNATURES.TEX': " + ErrorCodeText(29) +
                "; 'SIGNATURES.TEX' is as it was\n");
  EXPECT_EQ(full.dos.files["SIGNATURES.TEX"], "the plot before");
  EXPECT_EQ(full.dos.files.size(), 3u) << "no file left beside it";

  // A device is written where it stands.
  SignaturesFixture device;
  device.dos.files["LIB.DBF"] = full.dos.files["LIB.DBF"];
  device.dos.files["/dev/tty"] = "";
  device.dos.devices.insert("/dev/tty");
  ASSERT_EQ(device.Run({"--output", "/dev/tty"}), 0) << device.err.str();
  EXPECT_NE(device.dos.files["/dev/tty"].find("\\end{document}"), std::string::npos);
  EXPECT_EQ(device.dos.files.size(), 3u);

  SignaturesFixture shortLibrary;
  shortLibrary.dos.files["LIB.DBF"] = LibraryFile({Level("1", "Si", "0.50", "1E-15")}, 3);
  EXPECT_EQ(shortLibrary.Run({}), 1);
  EXPECT_EQ(shortLibrary.err.str(),
            "dravolin-signatures: library file 'LIB.DBF' ends after 1 of 3 records\n");
  EXPECT_EQ(shortLibrary.DrawnRecords(), (std::vector<int>{1}));
}

TEST(SignaturesRunTest, HelpAndVersionOpenNoFile) {
  SignaturesFixture help;
  EXPECT_EQ(help.Run({"--help"}), 0);
  EXPECT_EQ(help.out.str().rfind("Usage: dravolin-signatures [OPTION]...\n", 0), 0u);
  EXPECT_TRUE(help.dos.log.empty());
  SignaturesFixture version;
  EXPECT_EQ(version.Run({"--version"}), 0);
  EXPECT_EQ(version.out.str(), "dravolin-signatures 1.0\n" + std::string(kLicenceLines));
  EXPECT_TRUE(version.dos.log.empty());
}

}  // namespace
}  // namespace dravolin

// Whole runs of the built program on the largest library (65,535 made-up
// records): every output mode, every column and a spread of rate windows
// and temperatures, each output compared by its length and checksum with
// what the program wrote before its row and cell path was made faster.
//
// The expected sums were made by the build of commit fa1da1e running these
// very cases: DRAVOLIN_IDENTITY_PROGRAM=<that build> DRAVOLIN_IDENTITY_PRINT=1
// prints the table below instead of checking it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

// FNV-1a, 64 bits: enough to tell two outputs apart, and the same everywhere.
std::uint64_t Checksum(const std::string& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// A configuration file: the example's settings, changed line by line.
class Configuration {
 public:
  Configuration() {
    const char* values[] = {
        "Whole-run comparison", "", "TEX.LAY", "LIB.DBF", "OUT.TXT", "1", "Y", "3", "12", "20",
        "20", "30", "27", "N", "N", "Y", "Y", "1", "Y", "Y", "Y", "2", "0", "0", "ALL", "0",
        "65535", "65535", "0", "0", "65535", "65535", "0", "300.0", "0.01", "Y"};
    for (int line = 1; line <= 36; ++line) lines_[line] = values[line - 1];
    // Titles as they stand, TeX markup and all.
    for (int n = 1; n <= 37; ++n) {
      lines_[36 + n] = n % 3 == 0 ? "$c_{" + std::to_string(n) + "}$" : "Column " + std::to_string(n);
    }
    lines_[74] = "Columns:";
  }
  Configuration& Set(int line, std::string value) {
    lines_[line] = std::move(value);
    return *this;
  }
  Configuration& Columns(const std::vector<int>& columns) {
    columns_ = columns;
    return *this;
  }
  std::string Text() const {
    std::string text;
    for (int line = 1; line <= 74; ++line) text += lines_.at(line) + "\r\n";
    text += std::to_string(columns_.size()) + "\r\n";
    for (int column : columns_) text += std::to_string(column) + "\r\n";
    return text;
  }

 private:
  std::map<int, std::string> lines_;
  std::vector<int> columns_;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> columns;
  for (int n = first; first <= last ? n <= last : n >= last; n += first <= last ? 1 : -1) {
    columns.push_back(n);
  }
  return columns;
}

struct Case {
  std::string name;
  Configuration configuration;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The computed columns with the numbers they come from.
const std::vector<int> kComputed = {36, 14, 15, 16, 17, 18, 31, 34, 35};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const auto add = [&cases](std::string name, Configuration c) {
    cases.push_back({std::move(name), std::move(c)});
  };
  add("TexTables", Configuration().Columns(Range(1, 37)));
  std::vector<int> outside = {0, 38};
  for (int n : Range(37, 3)) outside.push_back(n);
  add("TexRows", Configuration()
                     .Set(3, "TEXROWS.LAY").Set(6, "0").Set(8, "0").Set(10, "20").Set(14, "Y")
                     .Set(15, "Y").Set(18, "2").Set(19, "N").Set(20, "N").Set(21, "N")
                     .Set(22, "1").Set(34, "77").Set(35, "1E-3").Set(36, "N")
                     .Columns(outside));
  add("Framed", Configuration()
                    .Set(3, "FRAMED.LAY").Set(6, "2").Set(8, "1").Set(9, "5").Set(16, "N")
                    .Set(17, "N").Set(18, "0").Set(22, "0").Set(34, "450").Set(35, "1.0")
                    .Set(36, "N").Columns(Range(37, 1)));
  add("Plain", Configuration()
                   .Set(3, "PLAIN.LAY").Set(6, "3").Set(8, "2").Set(14, "Y").Set(34, "600")
                   .Set(35, "100").Columns(Range(1, 37)));
  add("TexTableBreaks", Configuration()
                            .Set(3, "BREAKS.LAY").Set(8, "0").Set(10, "12").Set(12, "60")
                            .Set(15, "Y").Set(16, "N").Set(17, "N").Set(34, "77.3")
                            .Set(35, "2.5E-6").Set(36, "N").Columns(Range(1, 37)));
  add("Selection", Configuration()
                       .Set(3, "PLAIN.LAY").Set(6, "3").Set(25, "GAAS")
                       .Set(26, "1").Set(27, "5").Set(28, "3").Set(29, "2").Set(31, "1013")
                       .Set(32, "255").Set(33, "257").Columns(Range(29, 37)));
  add("OtherMaterials", Configuration()
                            .Set(3, "PLAIN.LAY").Set(6, "3").Set(25, "I n p").Set(26, "2")
                            .Columns(kComputed));
  // Rate windows and temperatures from none at all to far beyond the table.
  const std::pair<const char*, const char*> points[] = {
      {"0", "0"},        {"1E-99", "1"},  {"1E-9", "12"}, {"1E-5", "50.5"},
      {"1E-3", "77"},    {"0.05", "200"}, {"5", "450"},   {"1E4", "1E4"},
  };
  int i = 0;
  for (const auto& [window, temperature] : points) {
    add("Window" + std::to_string(i++),
        Configuration().Set(3, "PLAIN.LAY").Set(6, "3").Set(34, temperature).Set(35, window)
            .Columns(kComputed));
  }
  return cases;
}

// The example's mode 1 layout with a rule after every row, none between the
// columns, and short tables that repeat their header row.
std::string BreaksLayout() {
  std::string layout = ReadFile(kExamples + "/TEX.LAY");
  const char* lines[] = {"<&>", "40", "25", "Y", "N", "Y"};
  std::size_t start = 0;
  for (int line = 1; line < 3; ++line) start = layout.find("\r\n", start) + 2;
  for (const char* value : lines) {
    std::size_t end = layout.find("\r\n", start);
    layout.replace(start, end - start, value);
    start = layout.find("\r\n", start) + 2;
  }
  return layout;
}

struct Expected {
  const char* name;
  std::size_t size;
  std::uint64_t checksum;
};

// Made as the comment at the top of this file says.
const Expected kExpected[] = {
#include "data/whole_run_sums.inc"
};

// The library is made once for all the cases of a test program.
class WholeRunIdentity : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    directory_ = std::make_unique<TemporaryDirectory>();
    ProgramResult made = RunProgram(DRAVOLIN_SYNTHLIB, {"LIB.DBF"}, directory_->path());
    ASSERT_EQ(made.status, 0) << made.standardError;
    for (const char* name : {"TEX.LAY", "TEXROWS.LAY", "FRAMED.LAY", "PLAIN.LAY"}) {
      WriteFile(directory_->Path(name), ReadFile(kExamples + "/" + name));
    }
    WriteFile(directory_->Path("BREAKS.LAY"), BreaksLayout());
  }
  static void TearDownTestSuite() { directory_.reset(); }

 protected:
  static std::unique_ptr<TemporaryDirectory> directory_;
};
std::unique_ptr<TemporaryDirectory> WholeRunIdentity::directory_;

TEST_P(WholeRunIdentity, OutputIsTheSameAsBefore) {
  const Case& c = GetParam();
  const std::string config = c.name + ".CON";
  const std::string output = c.name + ".OUT";
  WriteFile(directory_->Path(config), Configuration(c.configuration).Set(5, output).Text());
  const char* other = std::getenv("DRAVOLIN_IDENTITY_PROGRAM");
  const std::string program = other != nullptr ? other : DRAVOLIN_PROGRAM;
  ProgramResult result = RunProgram(program, {config}, directory_->path());
  EXPECT_EQ(result.status, 0) << result.standardError;
  // Values no user means are read as ever, with a warning that changes
  // nothing else.
  std::string warnings;
  if (c.name == "TexRows") {
    warnings =
        "dravolin: configuration file 'TexRows.CON' line 76: '0' is no column number (1 to 37); "
        "read as 0\n"
        "dravolin: configuration file 'TexRows.CON' line 77: '38' is no column number (1 to 37); "
        "read as 38\n";
  } else if (c.name == "Window0") {
    warnings =
        "dravolin: configuration file 'Window0.CON' line 34: '0' is not above 0; read as 0\n"
        "dravolin: configuration file 'Window0.CON' line 35: '0' is not above 0; read as 0\n";
  }
  EXPECT_EQ(result.standardError, warnings);
  const std::string bytes = ReadFile(directory_->Path(output));
  std::remove(directory_->Path(output).c_str());

  if (std::getenv("DRAVOLIN_IDENTITY_PRINT") != nullptr) {
    std::printf("    {\"%s\", %zu, 0x%016llXULL},\n", c.name.c_str(), bytes.size(),
                static_cast<unsigned long long>(Checksum(bytes)));
    return;
  }
  const Expected* expected = nullptr;
  for (const Expected& e : kExpected) {
    if (c.name == e.name) expected = &e;
  }
  ASSERT_NE(expected, nullptr) << "no sum for " << c.name;
  EXPECT_EQ(bytes.size(), expected->size);
  EXPECT_EQ(Checksum(bytes), expected->checksum);
}

INSTANTIATE_TEST_SUITE_P(LargestLibrary, WholeRunIdentity, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace dravolin::testing

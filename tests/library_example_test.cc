// The sample library: the tool rebuilds examples/LIBRARY.DBF from its text
// source byte for byte, refuses a bad source line by its number, and an
// independent dBASE reader finds in the file what the source says.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kSourceDir = DRAVOLIN_SOURCE_DIR;

// Runs the tool; its exit status, with what it said on standard error in `output`.
int RunTool(const std::vector<std::string>& arguments, std::string& output) {
  ProgramResult result = RunProgram(DRAVOLIN_CSV2DBF, arguments, kSourceDir);
  output = result.standardError;
  return result.status;
}

TEST(SampleLibrary, ToolRebuildsTheCommittedFileByteForByte) {
  TemporaryDirectory scratch;
  std::string built = scratch.Path("LIBRARY.DBF");
  std::string output;
  ASSERT_EQ(RunTool({kSourceDir + "/examples/library.csv", built}, output), 0) << output;
  std::string committed = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  ASSERT_FALSE(committed.empty());
  EXPECT_TRUE(ReadFile(built) == committed)
      << "examples/LIBRARY.DBF differs from what dravolin-csv2dbf makes of examples/library.csv";
}

TEST(SampleLibrary, ToolRefusesABadSourceLineByItsNumber) {
  std::string head =
      "# comment\n"
      "UPDATED,19990815\n"
      "MARK,A1,A2,A3,A4,A5,A6,A7,A8,A9,A10,A11,A12,A13,A14,A15,A16,A17,A18,A19,A20,A21,A22,"
      "A23,A24,A25,A26,A27,A28,A29,A30,A31,A32\n";
  // A record line of 33 values: the mark and fields 1 to 32, blank but for `set`.
  auto line = [](std::initializer_list<std::pair<int, std::string>> set) {
    std::string values[33];
    values[1] = "1";
    values[2] = "2";
    values[6] = "GaAs";
    values[10] = "19970506";
    values[14] = "0.825";
    values[16] = "1.2E-13";
    for (const auto& [at, value] : set) values[at] = value;
    std::string text = values[0];
    for (int i = 1; i < 33; ++i) text += "," + values[i];
    return text;
  };
  std::string good = line({}) + "\n";
  struct Case {
    std::string record;
    std::string message;
  } cases[] = {
      {line({{14, "0.8255"}}), "field 14: '0.8255' is not a number"},
      {line({{1, "1000"}}), "field 1: '1000' is not a number"},
      {line({{10, "19970230"}}), "field 10: '19970230' is not a date"},
      {line({{6, "GaAs too long"}}), "field 6: 'GaAs too long' is longer"},
      {line({{0, "xy"}}), "the mark is empty, \"*\" or one other byte"},
      // Empty cells after the last are a spreadsheet's; any other is one too many.
      {line({}) + ",x", "a record has 33 values (the mark and 32 fields), not 34"},
      {",\"1,2", "a quoted value does not end"},
  };
  TemporaryDirectory scratch;
  for (const Case& c : cases) {
    std::string source = scratch.Path("bad.csv");
    WriteFile(source, head + good + c.record + "\n" + good);
    std::string output;
    EXPECT_EQ(RunTool({source, scratch.Path("OUT.DBF")}, output), 1) << c.record;
    EXPECT_NE(output.find(source + ":5: " + c.message), std::string::npos)
        << c.record << "\n" << output;
  }

  // The field-name line: a cell may state a field's type and decimals, never
  // another length.
  struct NameCase {
    std::string cell;
    std::string message;
  } nameCases[] = {
      {"A1,N,4", ":3: field 1: the length is 3 in every defect library, not 4"},
      {"A1,X,3", ":3: field 1: X,3,0: the types are C, N, F and D"},
      {"A1,N", ":3: field 1: 'A1,N' is not NAME,TYPE,LENGTH[,DECIMALS]"},
      {"a1", ":3: field 1: 'a1' is not a dBASE field name"},
      {"A1,C,3,0", ""},
  };
  for (const NameCase& c : nameCases) {
    std::string named = head;
    named.replace(named.find(",A1,"), 4, ",\"" + c.cell + "\",");
    std::string source = scratch.Path("named.csv");
    WriteFile(source, named + line({{1, "abc"}}) + "\n");
    std::string output;
    EXPECT_EQ(RunTool({source, scratch.Path("OUT.DBF")}, output), c.message.empty() ? 0 : 1)
        << c.cell << "\n" << output;
    if (!c.message.empty()) {
      EXPECT_NE(output.find(source + c.message), std::string::npos) << c.cell << "\n" << output;
    }
  }

  std::string output;
  WriteFile(scratch.Path("good.csv"), head + good);
  EXPECT_EQ(RunTool({scratch.Path("good.csv"), scratch.Path("GOOD.DBF")}, output), 0) << output;
  EXPECT_EQ(ReadFile(scratch.Path("GOOD.DBF")).size(), 1057U + 512U + 1U);
}
TEST(SampleLibrary, IndependentReaderAgreesWithTheSource) {
  if (RunProgram("/usr/bin/python3", {"-c", "import dbfread"}, kSourceDir).status != 0) {
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread (Debian package python3-dbfread); "
                    "the sample library is not checked by an independent reader";
  }
  ProgramResult check = RunProgram("/usr/bin/python3",
                                   {kSourceDir + "/tests/check_library.py",
                                    kSourceDir + "/examples/LIBRARY.DBF",
                                    kSourceDir + "/examples/library.csv"},
                                   kSourceDir);
  EXPECT_EQ(check.status, 0) << check.standardOutput << check.standardError;
}

}  // namespace
}  // namespace dravolin::testing

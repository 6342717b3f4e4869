// The output files of whole runs, byte for byte against the files stored
// beside the tests: every output mode of the test configurations, and every
// example configuration. The Windows build runs these tests too, so both
// systems are held to the same bytes from the same files.
#include <gtest/gtest.h>

#include <string>

#include "program_helpers.h"
#include "run_directory.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";
const std::string kExpected = std::string(DRAVOLIN_SOURCE_DIR) + "/tests/data/expected/examples";

TEST(OutputBytes, EveryExampleConfigurationGivesTheStoredBytes) {
  struct Case {
    std::string configuration;
    std::string output;
  } cases[] = {
      {"", "VORTAB.TEX"},  // DRAVOLIN.CON, the default
      {"FRAMED.CON", "FRAMED.TXT"},
      {"PLAIN.CON", "PLAIN.TXT"},
      {"ROWS.CON", "ROWS.TEX"},
  };
  TemporaryDirectory directory;
  ASSERT_FALSE(directory.path().empty());
  for (std::string name : {"DRAVOLIN.CON", "FRAMED.CON", "PLAIN.CON", "ROWS.CON", "TEX.LAY",
                           "FRAMED.LAY", "PLAIN.LAY", "TEXROWS.LAY", "LIBRARY.DBF"}) {
    WriteFile(directory.Path(name), ReadFile(kExamples + "/" + name));
  }
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    if (!c.configuration.empty()) arguments.push_back(c.configuration);
    ProgramResult run = RunProgram(DRAVOLIN_PROGRAM, arguments, directory.path());
    EXPECT_EQ(run.status, 0) << c.output << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << c.output;
    const std::string expected = ReadFile(kExpected + "/" + c.output);
    ASSERT_FALSE(expected.empty()) << c.output;
    EXPECT_TRUE(ReadFile(directory.Path(c.output)) == expected) << c.output << " differs";
  }
}

TEST(OutputBytes, EveryModeWritesTheHandCheckedOutput) {
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    RunDirectory directory;
    std::string output = "OUT" + std::to_string(mode) + ".TXT";
    ProgramResult result =
        RunProgram(DRAVOLIN_PROGRAM, {"RUN" + std::to_string(mode) + ".CON"}, directory.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadFile(directory.Path(output)), ReadFile(kData + "/expected/" + output));
  }
}

}  // namespace
}  // namespace dravolin::testing

// The directory of a whole-program test run: the test configurations,
// layouts and the small library built from its text source.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_helpers.h"

namespace dravolin::testing {

inline const std::string kData = std::string(DRAVOLIN_SOURCE_DIR) + "/tests/data";

// A directory holding the test configurations, layouts and the small
// library built from its text source.
class RunDirectory : public TemporaryDirectory {
 public:
  RunDirectory() {
    for (std::string name : {"RUN0.CON", "RUN1.CON", "RUN2.CON", "RUN3.CON", "L0.LAY", "L1.LAY",
                             "L2.LAY", "L3.LAY"}) {
      WriteFile(Path(name), ReadFile(kData + "/" + name));
    }
    ProgramResult made =
        RunProgram(DRAVOLIN_CSV2DBF, {kData + "/small.csv", Path("SMALL.DBF")}, path());
    if (made.status != 0) ADD_FAILURE() << "dravolin-csv2dbf: " << made.standardError;
  }

  // A copy of RUN1.CON under another name with lines 4 and 5, the names of
  // the library and the output, replaced.
  std::string ConfigurationNaming(const std::string& library, const std::string& output,
                                  const std::string& name) {
    std::string config = ReadFile(Path("RUN1.CON"));
    size_t line4 = 0;
    for (int line = 1; line < 4; ++line) line4 = config.find("\r\n", line4) + 2;
    size_t line6 = config.find("\r\n", config.find("\r\n", line4) + 2) + 2;
    config.replace(line4, line6 - line4, library + "\r\n" + output + "\r\n");
    WriteFile(Path(name), config);
    return name;
  }
};

}  // namespace dravolin::testing

// The bundled example does its whole job: run without parameters in a copy
// of examples/, it writes VORTAB.TEX, a LaTeX document that compiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

TEST(ExampleDocument, CompilesWithPdflatex) {
  TemporaryDirectory directory;
  for (std::string name : {"DRAVOLIN.CON", "TEX.LAY", "LIBRARY.DBF"}) {
    WriteFile(directory.Path(name), ReadFile(kExamples + "/" + name));
  }
  ProgramResult run = RunProgram(DRAVOLIN_PROGRAM, {}, directory.path());
  ASSERT_EQ(run.status, 0) << run.standardError;
  std::string document = ReadFile(directory.Path("VORTAB.TEX"));
  ASSERT_NE(document.find("\\end{document}"), std::string::npos);
  // The computed columns are there: every data row ends with its reference,
  // so look for a peak temperature and a time constant in exponent form.
  EXPECT_NE(document.find("E-0"), std::string::npos);

  if (std::system("pdflatex --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdflatex is not installed (Debian: texlive-latex-base, "
                    "texlive-latex-recommended)";
  }
  ProgramResult latex = RunProgram(
      "pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "VORTAB.TEX"}, directory.path());
  EXPECT_EQ(latex.status, 0) << latex.standardOutput;
  std::string log = ReadFile(directory.Path("VORTAB.log"));
  EXPECT_EQ(log.find("\n! "), std::string::npos) << log;
  EXPECT_TRUE(FileExists(directory.Path("VORTAB.pdf")));
}

TEST(ExampleDocument, LineFeedFilesGiveTheSameOutput) {
  // The example's line files as an editor on Unix writes them: LF alone.
  const std::vector<std::string> configurations = {"DRAVOLIN.CON", "ROWS.CON", "FRAMED.CON",
                                                   "PLAIN.CON"};
  const std::vector<std::string> layouts = {"TEX.LAY", "TEXROWS.LAY", "FRAMED.LAY", "PLAIN.LAY"};
  TemporaryDirectory crLf;
  TemporaryDirectory lf;
  std::vector<std::string> inputs = configurations;
  inputs.insert(inputs.end(), layouts.begin(), layouts.end());
  for (const std::string& name : inputs) {
    std::string bytes = ReadFile(kExamples + "/" + name);
    WriteFile(crLf.Path(name), bytes);
    std::string unix;
    for (char ch : bytes) {
      if (ch != '\r') unix += ch;
    }
    ASSERT_NE(unix, bytes) << name;
    WriteFile(lf.Path(name), unix);
  }
  for (TemporaryDirectory* directory : {&crLf, &lf}) {
    WriteFile(directory->Path("LIBRARY.DBF"), ReadFile(kExamples + "/LIBRARY.DBF"));
  }
  for (const std::string& configuration : configurations) {
    SCOPED_TRACE(configuration);
    ProgramResult original = RunProgram(DRAVOLIN_PROGRAM, {configuration}, crLf.path());
    ProgramResult unix = RunProgram(DRAVOLIN_PROGRAM, {configuration}, lf.path());
    EXPECT_EQ(original.status, 0) << original.standardError;
    EXPECT_EQ(unix.status, 0) << unix.standardError;
    EXPECT_EQ(unix.standardError, "");
  }
  // Every output, by whatever name its configuration gives it.
  int outputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(crLf.path())) {
    std::string name = entry.path().filename().string();
    if (std::find(inputs.begin(), inputs.end(), name) != inputs.end() || name == "LIBRARY.DBF") {
      continue;
    }
    SCOPED_TRACE(name);
    ++outputs;
    std::string expected = ReadFile(crLf.Path(name));
    EXPECT_NE(expected.find("\r\n"), std::string::npos);
    EXPECT_TRUE(ReadFile(lf.Path(name)) == expected) << name << " differs";
  }
  EXPECT_EQ(outputs, 4);
}

}  // namespace
}  // namespace dravolin::testing

// The bundled example does its whole job: run without parameters in a copy
// of examples/, it writes VORTAB.TEX, a LaTeX document that compiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace dravolin::testing

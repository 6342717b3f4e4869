// The signature program as a user runs it: the example's plot and ranking,
// through pdflatex and pdftoppm to a picture that is not blank, and its
// answers to a bad command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "program_helpers.h"
#include "support/licence.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

// Dark pixels of a binary PGM picture, as a share of all its pixels.
double DarkShare(const std::string& pgm) {
  std::istringstream in(pgm);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) return -1.0;
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pgm.size() < start + pixels) return -1.0;
  std::size_t dark = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    if (static_cast<unsigned char>(pgm[start + i]) < 160) ++dark;
  }
  return static_cast<double>(dark) / static_cast<double>(pixels);
}

TEST(SignaturesProgram, ExamplePlotCompilesToAPicture) {
  TemporaryDirectory directory;
  for (std::string name : {"DRAVOLIN.CON", "MEASURED.CSV"}) {
    WriteFile(directory.Path(name), ReadFile(kExamples + "/" + name));
  }
  // A material of TeX's special characters in the first selected record
  // (record 5): the document must still compile.
  std::string library = ReadFile(kExamples + "/LIBRARY.DBF");
  const std::size_t header = static_cast<unsigned char>(library[8]) |
                             (static_cast<unsigned char>(library[9]) << 8);
  library.replace(header + 4 * 512 + 28, 8, "G&a_#%$~");
  WriteFile(directory.Path("LIBRARY.DBF"), library);

  ProgramResult run = RunProgram(
      DRAVOLIN_SIGNATURES,
      {"--points", "MEASURED.CSV", "--material", "Si", "--carrier", "n", "--spectrum"},
      directory.path());
  ASSERT_EQ(run.status, 0) << run.standardError;
  // The record the points were made from comes first.
  EXPECT_NE(run.standardOutput.find("\n   1  30-001      Si        n   0.550"), std::string::npos)
      << run.standardOutput;
  const std::string document = ReadFile(directory.Path("SIGNATURES.TEX"));
  EXPECT_NE(document.find("G\\&a\\_\\#\\%\\$\\~{}"), std::string::npos);

  if (std::system("pdflatex --version >/dev/null 2>&1") != 0 ||
      std::system("kpsewhich pgfplots.sty >/dev/null 2>&1") != 0 ||
      std::system("pdftoppm -v >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdflatex with pgfplots, or pdftoppm, is not installed (Debian: "
                    "texlive-latex-base, texlive-latex-recommended, texlive-pictures, "
                    "poppler-utils)";
  }
  ProgramResult latex = RunProgram(
      "pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "SIGNATURES.TEX"},
      directory.path());
  ASSERT_EQ(latex.status, 0) << latex.standardOutput;
  // One pass makes the whole document: nothing asks for another.
  EXPECT_EQ(latex.standardOutput.find("Rerun"), std::string::npos) << latex.standardOutput;
  // The plot with its key, then the spectra.
  EXPECT_NE(latex.standardOutput.find("(2 pages"), std::string::npos) << latex.standardOutput;
  ProgramResult picture = RunProgram(
      "pdftoppm", {"-gray", "-r", "40", "-singlefile", "SIGNATURES.pdf", "SIGNATURES"},
      directory.path());
  ASSERT_EQ(picture.status, 0) << picture.standardError;
  const double dark = DarkShare(ReadFile(directory.Path("SIGNATURES.pgm")));
  // Text, axis, grid and lines: a few per cent of an A4 page, far from none
  // and far from all.
  EXPECT_GT(dark, 0.01);
  EXPECT_LT(dark, 0.5);
}

TEST(SignaturesProgram, CommandLineAnswers) {
  TemporaryDirectory directory;
  ProgramResult version = RunProgram(DRAVOLIN_SIGNATURES, {"--version"}, directory.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standardOutput, "dravolin-signatures 1.0\n" + std::string(kLicenceLines));

  ProgramResult help = RunProgram(DRAVOLIN_SIGNATURES, {"--help"}, directory.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.standardOutput.find("--points FILE"), std::string::npos);

  ProgramResult bad = RunProgram(DRAVOLIN_SIGNATURES, {"--window", "x"}, directory.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.standardError,
            "dravolin-signatures: --window 'x': the rate window must be a time constant in s "
            "above 0 (see dravolin-signatures --help)\n");
  EXPECT_EQ(bad.standardOutput, "");

  ProgramResult missing = RunProgram(DRAVOLIN_SIGNATURES, {}, directory.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.standardError,
            "dravolin-signatures: cannot open configuration file 'DRAVOLIN.CON': file not "
            "found\n");
}

}  // namespace
}  // namespace dravolin::testing

// The bundled example does its whole job: run in a copy of examples/, each
// TeX configuration writes a LaTeX document that compiles, and texts kept in
// a DOS code page come back from the PDF's text layer with their letters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kExamples = std::string(DRAVOLIN_SOURCE_DIR) + "/examples";

void CopyExamples(const TemporaryDirectory& directory) {
  for (std::string name :
       {"DRAVOLIN.CON", "ROWS.CON", "TEX.LAY", "TEXROWS.LAY", "LIBRARY.DBF", "library.csv"}) {
    WriteFile(directory.Path(name), ReadFile(kExamples + "/" + name));
  }
}

bool HavePdflatex() { return std::system("pdflatex --version >/dev/null 2>&1") == 0; }

// Compiles name.TEX in the directory; a failure, with the log, fails the test.
void Compile(const TemporaryDirectory& directory, const std::string& name) {
  ProgramResult latex = RunProgram(
      "pdflatex", {"-interaction=nonstopmode", "-halt-on-error", name + ".TEX"}, directory.path());
  EXPECT_EQ(latex.status, 0) << latex.standardOutput;
  std::string log = ReadFile(directory.Path(name + ".log"));
  EXPECT_EQ(log.find("\n! "), std::string::npos) << log;
  EXPECT_TRUE(FileExists(directory.Path(name + ".pdf")));
}

TEST(ExampleDocument, CompilesWithPdflatex) {
  TemporaryDirectory directory;
  CopyExamples(directory);
  for (std::string run : {"DRAVOLIN", "ROWS"}) {
    ProgramResult result = RunProgram(DRAVOLIN_PROGRAM, {run + ".CON"}, directory.path());
    ASSERT_EQ(result.status, 0) << result.standardError;
  }
  for (std::string output : {"VORTAB", "ROWS"}) {
    std::string document = ReadFile(directory.Path(output + ".TEX"));
    ASSERT_NE(document.find("\\end{document}"), std::string::npos) << output;
    // The computed columns are there: look for a time constant in exponent form.
    EXPECT_NE(document.find("E-0"), std::string::npos) << output;
  }

  if (!HavePdflatex()) {
    GTEST_SKIP() << "pdflatex is not installed (Debian: texlive-latex-base, "
                    "texlive-latex-recommended)";
  }
  Compile(directory, "VORTAB");
  Compile(directory, "ROWS");
}

// A row and a cell far beyond what a row and a cell once held (1,024 and
// 512 characters): five notes of 240 characters in one row, and a note whose
// escaping makes it 1,320 characters. Both are written whole and compile.
TEST(ExampleDocument, LongRowsAndCellsAreWrittenWholeAndCompile) {
  TemporaryDirectory directory;
  CopyExamples(directory);
  std::string longNote;
  for (int i = 1; longNote.size() + 5 <= 240; ++i) {
    longNote += (longNote.empty() ? "w" : "-w") + std::to_string(1000 + i).substr(1);
  }
  std::string carets;
  for (int i = 0; i < 120; ++i) carets += "x^";
  std::string escapedCarets;
  for (int i = 0; i < 120; ++i) escapedCarets += "x$\\uparrow$";
  std::string source = ReadFile(directory.Path("library.csv"));
  for (const std::string& note : {longNote, carets}) {
    source += ",1,99,U1,,,GaAs,N,1,Long (1999),19990101,1,,,0.500,,1.0E-14,,,,,,,1,1,2,3,0,1999,"
              "0," + note + ",,\n";
  }
  WriteFile(directory.Path("library.csv"), source);
  ProgramResult made =
      RunProgram(DRAVOLIN_CSV2DBF, {"library.csv", "LIBRARY.DBF"}, directory.path());
  ASSERT_EQ(made.status, 0) << made.standardError;

  // Column 30 at its full width, five times after the running number.
  std::string config = ReadFile(directory.Path("DRAVOLIN.CON"));
  std::string lines;
  std::size_t start = 0;
  for (int line = 1; line <= 74; ++line) {
    const std::size_t end = config.find("\r\n", start);
    std::string text = config.substr(start, end - start);
    if (line == 12) text = "240";
    if (line == 17) text = "N";
    lines += text + "\r\n";
    start = end + 2;
  }
  lines += "6\r\n37\r\n30\r\n30\r\n30\r\n30\r\n30\r\n";
  WriteFile(directory.Path("DRAVOLIN.CON"), lines);

  ProgramResult run = RunProgram(DRAVOLIN_PROGRAM, {}, directory.path());
  ASSERT_EQ(run.status, 0) << run.standardError;
  const std::string document = ReadFile(directory.Path("VORTAB.TEX"));
  for (const std::string& cell : {longNote, escapedCarets}) {
    std::string cells;
    for (int k = 0; k < 5; ++k) cells += " & " + cell;
    EXPECT_NE(document.find(cells + " \\\\\r\n"), std::string::npos)
        << "every cell of the row, whole, and the row's end: " << cell.substr(0, 40);
  }
  if (!HavePdflatex()) {
    GTEST_SKIP() << "pdflatex is not installed (Debian: texlive-latex-base, "
                    "texlive-latex-recommended)";
  }
  Compile(directory, "VORTAB");
}

// A library from DOS holds ü as byte 0x81, ö as 0x94, ä as 0x84 and ß as
// 0xE1 (code page 850). Two routes take the letters into the PDF, each
// compiled and its text layer searched: the example layout declares that
// code page, or the output is asked for in UTF-8 and the layout declares
// utf8. The fonts carry a Unicode map, so the letters can be copied and
// searched.
TEST(ExampleDocument, CodePageLettersComeBackFromThePdf) {
  if (!HavePdflatex() || std::system("pdftotext -v >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdflatex or pdftotext is not installed (Debian: texlive-latex-base, "
                    "texlive-latex-recommended, poppler-utils)";
  }
  struct Route {
    std::string what;
    std::string encoding;  // DRAVOLIN_ENCODING, or none
    std::string inputenc;  // the layout's inputenc option
    std::string row;       // what the document holds of the row
  };
  for (const Route& route :
       std::vector<Route>{{"the library's code page", "", "cp850",
                           "& M\x81ller (1999) & Gr\x94\xE1"
                           "e und K\x84"
                           "fer \\\\"},
                          {"UTF-8", "850", "utf8", "& Müller (1999) & Größe und Käfer \\\\"}}) {
    SCOPED_TRACE(route.what);
    TemporaryDirectory directory;
    CopyExamples(directory);
    std::string source = ReadFile(directory.Path("library.csv"));
    source +=
        ",1,99,U1,,,GaAs,N,1,\"M\x81ller, K\x84"
        "fer (1999)\",19990101,1,,,0.500,,1.0E-14,,,,,"
        ",,1,1,2,3,0,1999,0,Gr\x94\xE1"
        "e und K\x84"
        "fer,,\n";
    WriteFile(directory.Path("library.csv"), source);
    ProgramResult made =
        RunProgram(DRAVOLIN_CSV2DBF, {"library.csv", "LIBRARY.DBF"}, directory.path());
    ASSERT_EQ(made.status, 0) << made.standardError;
    // The remark, column 30, after the reference.
    std::string config = ReadFile(directory.Path("DRAVOLIN.CON"));
    std::string count = "10     * number of columns";
    std::string reference = "9      * column 9: reference (line 8)\r\n";
    ASSERT_NE(config.find(count), std::string::npos);
    ASSERT_NE(config.find(reference), std::string::npos);
    config.replace(config.find(count), 2, "11");
    config.insert(config.find(reference) + reference.size(), "30\r\n");
    WriteFile(directory.Path("DRAVOLIN.CON"), config);
    std::string layout = ReadFile(directory.Path("TEX.LAY"));
    std::string cp850 = "\\usepackage[cp850]{inputenc}";
    ASSERT_NE(layout.find(cp850), std::string::npos);
    layout.replace(layout.find(cp850), cp850.size(),
                   "\\usepackage[" + route.inputenc + "]{inputenc}");
    WriteFile(directory.Path("TEX.LAY"), layout);

    std::vector<std::string> command = {DRAVOLIN_PROGRAM};
    if (!route.encoding.empty())
      command.insert(command.begin(), "DRAVOLIN_ENCODING=" + route.encoding);
    ProgramResult run = RunProgram("/usr/bin/env", command, directory.path());
    ASSERT_EQ(run.status, 0) << run.standardError;
    std::string document = ReadFile(directory.Path("VORTAB.TEX"));
    ASSERT_NE(document.find(route.row), std::string::npos) << document;
    Compile(directory, "VORTAB");
    ProgramResult text =
        RunProgram("pdftotext", {"-enc", "UTF-8", "VORTAB.pdf", "-"}, directory.path());
    ASSERT_EQ(text.status, 0) << text.standardError;
    for (std::string word : {"Müller", "Größe", "Käfer"}) {
      EXPECT_NE(text.standardOutput.find(word), std::string::npos) << word << " in\n"
                                                                   << text.standardOutput;
    }
  }
}

}  // namespace
}  // namespace dravolin::testing

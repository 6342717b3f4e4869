// The installed program: cmake --install into a temporary DESTDIR, then the
// installed program on a copy of the installed examples and the installed
// tools on the installed library; the manual pages as the linters see them;
// and the Debian package's metadata and file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_helpers.h"
#include "support/licence.h"

namespace dravolin::testing {
namespace {

const std::string kSourceDir = DRAVOLIN_SOURCE_DIR;
const std::string kBinaryDir = DRAVOLIN_BINARY_DIR;

bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The tree below root, files only, as "usr/bin/dravolin" lines in order.
std::vector<std::string> FilesBelow(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) {
      files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What an install into /usr holds; every file, so a stray one shows too.
// The documents of doc/ are installed as the source holds them.
const std::vector<std::string> kInstalledBesideTheDocuments = {
    "usr/bin/dravolin",
    "usr/bin/dravolin-csv2dbf",
    "usr/bin/dravolin-dbf2csv",
    "usr/bin/dravolin-signatures",
    "usr/share/doc/dravolin/README.md",
    "usr/share/doc/dravolin/changelog.gz",
    "usr/share/doc/dravolin/copyright",
    "usr/share/doc/dravolin/examples/DRAVOLIN.CON",
    "usr/share/doc/dravolin/examples/FRAMED.CON",
    "usr/share/doc/dravolin/examples/FRAMED.LAY",
    "usr/share/doc/dravolin/examples/LIBRARY.DBF",
    "usr/share/doc/dravolin/examples/MEASURED.CSV",
    "usr/share/doc/dravolin/examples/PLAIN.CON",
    "usr/share/doc/dravolin/examples/PLAIN.LAY",
    "usr/share/doc/dravolin/examples/ROWS.CON",
    "usr/share/doc/dravolin/examples/SIGNATURES.png",
    "usr/share/doc/dravolin/examples/TEX.LAY",
    "usr/share/doc/dravolin/examples/TEXROWS.LAY",
    "usr/share/doc/dravolin/examples/library.csv",
    "usr/share/man/man1/dravolin-csv2dbf.1.gz",
    "usr/share/man/man1/dravolin-dbf2csv.1.gz",
    "usr/share/man/man1/dravolin-signatures.1.gz",
    "usr/share/man/man1/dravolin.1.gz",
};

std::vector<std::string> InstalledFiles() {
  std::vector<std::string> files = kInstalledBesideTheDocuments;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/doc")) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".md") || name.ends_with(".png")) {
      files.push_back("usr/share/doc/dravolin/doc/" + name);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Installs the build into root with the prefix /usr.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramResult install = RunProgram(
        "/usr/bin/env",
        {"DESTDIR=" + root_.path(), DRAVOLIN_CMAKE, "--install", kBinaryDir, "--prefix", "/usr"},
        root_.path());
    ASSERT_EQ(install.status, 0) << install.standardOutput << install.standardError;
  }
  std::string Path(const std::string& relative) { return root_.Path(relative); }

  TemporaryDirectory root_;
};

TEST_F(Installed, EveryFileInItsPlace) {
  EXPECT_EQ(FilesBelow(root_.path()), InstalledFiles());
  std::string examples = Path("usr/share/doc/dravolin/examples");
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/examples")) {
    std::string name = entry.path().filename().string();
    if (FileExists(examples + "/" + name)) {
      EXPECT_TRUE(ReadFile(examples + "/" + name) == ReadFile(entry.path().string())) << name;
    }
  }
  // The licence in Debian's machine-readable form: every line of LICENSE's
  // terms, indented, an empty line as " .".
  std::string copyright = ReadFile(Path("usr/share/doc/dravolin/copyright"));
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                            "copyright-format/1.0/\n",
                            0),
            0U);
  EXPECT_NE(copyright.find("\nCopyright: 2026 The Dravolin developers\nLicense: Expat\n"),
            std::string::npos);
  std::istringstream licence(ReadFile(kSourceDir + "/LICENSE"));
  bool terms = false;
  for (std::string line; std::getline(licence, line);) {
    terms = terms || line.starts_with("Permission is hereby granted");
    if (terms) {
      EXPECT_NE(copyright.find("\n " + (line.empty() ? "." : line) + "\n"), std::string::npos)
          << line;
    }
  }
  EXPECT_TRUE(terms);
}

// The installed program in a copy of the installed examples writes the
// document that the built program writes from the source's examples.
TEST_F(Installed, ProgramAndToolsRunOnTheInstalledExamples) {
  TemporaryDirectory installedRun;
  TemporaryDirectory builtRun;
  std::filesystem::copy(Path("usr/share/doc/dravolin/examples"), installedRun.path());
  std::filesystem::copy(kSourceDir + "/examples", builtRun.path());
  std::filesystem::remove(builtRun.Path("VORTAB.TEX"));

  ProgramResult installed = RunProgram(Path("usr/bin/dravolin"), {}, installedRun.path());
  EXPECT_EQ(installed.status, 0) << installed.standardError;
  ProgramResult built = RunProgram(DRAVOLIN_PROGRAM, {}, builtRun.path());
  ASSERT_EQ(built.status, 0) << built.standardError;
  std::string document = ReadFile(installedRun.Path("VORTAB.TEX"));
  EXPECT_NE(document.find("\\end{document}"), std::string::npos);
  EXPECT_TRUE(document == ReadFile(builtRun.Path("VORTAB.TEX")));

  ProgramResult version = RunProgram(Path("usr/bin/dravolin"), {"--version"}, installedRun.path());
  EXPECT_EQ(version.standardOutput.rfind("dravolin 4.0\n", 0), 0U) << version.standardOutput;
  // Each installed program names its licence.
  for (std::string program :
       {"dravolin", "dravolin-csv2dbf", "dravolin-dbf2csv", "dravolin-signatures"}) {
    ProgramResult answer =
        RunProgram(Path("usr/bin/" + program), {"--version"}, installedRun.path());
    EXPECT_EQ(answer.status, 0) << program;
    EXPECT_TRUE(answer.standardOutput.ends_with(kLicenceLines)) << answer.standardOutput;
  }

  ProgramResult out = RunProgram(Path("usr/bin/dravolin-dbf2csv"), {"LIBRARY.DBF", "LIBRARY.CSV"},
                                 installedRun.path());
  ProgramResult in = RunProgram(Path("usr/bin/dravolin-csv2dbf"), {"LIBRARY.CSV", "AGAIN.DBF"},
                                installedRun.path());
  EXPECT_EQ(out.status + in.status, 0) << out.standardError << in.standardError;
  EXPECT_TRUE(ReadFile(installedRun.Path("AGAIN.DBF")) ==
              ReadFile(installedRun.Path("LIBRARY.DBF")));
}

// The installed pages, as a manual reader gets them, without a warning.
TEST_F(Installed, ManualPagesPassTheLinter) {
  std::vector<std::string> linter;
  if (Have("mandoc")) {
    linter = {"mandoc", "-T", "lint", "-W", "warning"};
  } else if (Have("groff")) {
    linter = {"groff", "-man", "-ww", "-z"};
  } else {
    GTEST_SKIP() << "neither mandoc nor groff is installed (Debian: mandoc)";
  }
  for (std::string page : {"dravolin.1", "dravolin-csv2dbf.1", "dravolin-signatures.1"}) {
    SCOPED_TRACE(page);
    ProgramResult unpacked =
        RunProgram("gzip", {"-dc", Path("usr/share/man/man1/" + page + ".gz")}, root_.path());
    ASSERT_EQ(unpacked.status, 0);
    std::string text = unpacked.standardOutput;
    WriteFile(Path(page), text);
    std::vector<std::string> arguments(linter.begin() + 1, linter.end());
    arguments.push_back(Path(page));
    ProgramResult lint = RunProgram(linter[0], arguments, root_.path());
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.standardOutput + lint.standardError, "");
    // The page names where the commented configuration is, for this prefix.
    EXPECT_NE(text.find("/usr/share/doc/dravolin/examples"), std::string::npos);
  }
  std::string page = ReadFile(Path("dravolin.1"));
  for (std::string section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH EXIT STATUS",
                              ".SH ENVIRONMENT", ".SH EXAMPLES"}) {
    EXPECT_NE(page.find("\n" + section + "\n"), std::string::npos) << section;
  }
}

// Field `name` of the package's control file.
std::string ControlField(const std::string& package, const std::string& name) {
  ProgramResult field = RunProgram("dpkg-deb", {"-f", package, name}, "/");
  std::string value = field.standardOutput;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

TEST(Package, DebianPackageHoldsTheInstallWithItsMetadata) {
  if (!Have("dpkg-deb") || !Have("dpkg-shlibdeps")) {
    GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps are needed (Debian: dpkg-dev)";
  }
  TemporaryDirectory scratch;
  ProgramResult cpack = RunProgram(
      DRAVOLIN_CPACK, {"-G", "DEB", "--config", kBinaryDir + "/CPackConfig.cmake", "-B",
                       scratch.path()},
      scratch.path());
  ASSERT_EQ(cpack.status, 0) << cpack.standardOutput << cpack.standardError;
  ProgramResult architecture = RunProgram("dpkg", {"--print-architecture"}, "/");
  std::string arch = architecture.standardOutput.substr(0, architecture.standardOutput.find('\n'));
  std::string package = scratch.Path("dravolin_4.0_" + arch + ".deb");
  ASSERT_TRUE(FileExists(package)) << cpack.standardOutput;

  EXPECT_EQ(ControlField(package, "Package"), "dravolin");
  EXPECT_EQ(ControlField(package, "Version"), "4.0");
  EXPECT_EQ(ControlField(package, "Architecture"), arch);
  std::string depends = ControlField(package, "Depends");
  for (std::string library : {"libc6 (>= ", "libstdc++6 (>= "}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  std::string description = ControlField(package, "Description");
  EXPECT_EQ(description.rfind("convert a library of deep levels into TeX or text tables\n "
                              "Dravolin converts",
                              0),
            0U)
      << description;
  // Every package that the example documents and the signature plot need to compile.
  EXPECT_EQ(ControlField(package, "Suggests"),
            "texlive-latex-recommended, lmodern, texlive-pictures");
  // A maintainer with an address outside this machine (lintian refuses localhost),
  // who also signs the changelog's entry for this version.
  std::string maintainer = ControlField(package, "Maintainer");
  EXPECT_NE(maintainer.find('@'), std::string::npos) << maintainer;
  EXPECT_EQ(maintainer.find("localhost"), std::string::npos) << maintainer;
  ProgramResult changelog =
      RunProgram("/bin/sh",
                 {"-c", "dpkg-deb --fsys-tarfile '" + package +
                            "' | tar -xOf - ./usr/share/doc/dravolin/changelog.gz | gzip -dc"},
                 "/");
  EXPECT_EQ(changelog.standardOutput.rfind("dravolin (4.0) unstable; urgency=medium\n", 0), 0U)
      << changelog.standardOutput;
  EXPECT_NE(changelog.standardOutput.find("\n -- " + maintainer + "  "), std::string::npos)
      << changelog.standardOutput;

  ProgramResult contents = RunProgram("dpkg-deb", {"--fsys-tarfile", package}, "/");
  WriteFile(scratch.Path("files.tar"), contents.standardOutput);
  ProgramResult list = RunProgram("tar", {"-tf", scratch.Path("files.tar")}, "/");
  std::vector<std::string> files;
  std::istringstream lines(list.standardOutput);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() != '/') files.push_back(line.substr(line.find("usr/")));
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, InstalledFiles());
}

}  // namespace
}  // namespace dravolin::testing

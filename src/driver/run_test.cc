// The whole run on a machine of fakes: the console lines, the exit status,
// the one-line messages, the table breaks and the selection.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/code_pages.h"
#include "testing/fake_machine.h"
#include "testing/library_image.h"
#include "testing/positional_file.h"

namespace dravolin {
namespace {

// A fake machine together with its configuration and layout as maps from line number to text. A
// case edits the maps first; WriteFiles then turns them into files, so a later change to a map has
// no effect on the run. As they stand, the settings give one column, number 36, and select each
// record that NumberedRecords makes.
struct RunFixture {
  FakeMachine fake;
  // The keys are line numbers of the configuration: 3 names the layout, 4 the library and 5 the
  // output, 25 is the material asked for, 75 the number of columns, and the column numbers follow
  // from 76 on.
  std::map<int, std::string> config = {
      {3, "T.LAY"},   {4, "LIB.DBF"}, {5, "OUT.TEX"}, {6, "1"},     {7, "N"},
      {24, "0"},      {25, "ALL"},    {26, "0"},      {27, "255"},  {28, "255"},
      {29, "0"},      {30, "0"},      {31, "65535"},  {32, "65535"}, {33, "0"},
      {34, "300"},    {35, "0.01"},   {36, "N"},      {75, "1"},    {76, "36"},
  };
  std::map<int, std::string> layout = {
      {3, "<|>"}, {4, "40"}, {5, "40"}, {6, "N"}, {7, "Y"}, {8, "Y"}, {13, "0"}, {14, "0"},
  };

  // The tail is one typed command line, blank in front included, which the run has to split into
  // parameters itself. The other constructor hands over arguments that are already separate, so
  // blanks, commas and slashes inside them stay part of a name.
  explicit RunFixture(std::string tail = "") : fake(std::move(tail)) {}
  explicit RunFixture(std::vector<std::string> arguments) : fake(std::move(arguments)) {}

  void Columns(const std::vector<int>& columns) {
    config[75] = std::to_string(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) config[76 + static_cast<int>(k)] = std::to_string(columns[k]);
  }

  // Replaces the three input files under their fixed names. Files that a case has added under
  // other names stay, which lets it prepare a second library or configuration. A recordCount above
  // the number of records makes a library that promises more than it holds.
  void WriteFiles(const std::vector<LibraryRecord>& records, std::int64_t recordCount = -1) {
    // The search for the last line starts at 75, so the column count is inside the file even with
    // no columns. Two columns make it 77.
    int last = 75;
    for (const auto& [line, text] : config) last = std::max(last, line);
    fake.dos.files["DRAVOLIN.CON"] = PositionalFile(config, last);
    fake.dos.files["T.LAY"] = PositionalFile(layout, 14);
    fake.dos.files["LIB.DBF"] = LibraryFile(records, recordCount);
  }

  // Writes the files and runs with an empty environment. Cases that copy the written files,
  // compare them with a later state or set an environment call WriteFiles and RunConversion
  // themselves, because the files must exist in between.
  int Run(const std::vector<LibraryRecord>& records, std::int64_t recordCount = -1) {
    WriteFiles(records, recordCount);
    return RunConversion(fake.machine);
  }

  // The lookup adds an empty OUT.TEX when there is none. A check that no output was created
  // therefore has to count the files without calling this first.
  std::string Output() { return fake.dos.files["OUT.TEX"]; }
  std::string Row(int row) { return fake.video.Row(row); }
};

// Screen rows come filled up with blanks to their full width. Only blanks at the end are removed,
// so a row that was not written compares equal to the empty string while an indent would still
// show.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Field 2 holds the number of the record, counted from 1; material, carrier and defect kind are
// the same in all of them and pass the fixture's settings. A count of 0 gives an empty library.
std::vector<LibraryRecord> NumberedRecords(int count) {
  std::vector<LibraryRecord> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back(MakeRecord({{2, std::to_string(i)}, {6, "Si"}, {7, "N"}, {27, "0"}}));
  }
  return records;
}

TEST(Run, CompleteRunShowsFourLinesAndEndsWithStatusZero) {
  RunFixture run;
  EXPECT_EQ(run.Run(NumberedRecords(2)), 0);
  EXPECT_EQ(Trimmed(run.Row(1)), "Dravolin, Version 4.0, 06.05.1997, Zelwarnik");
  EXPECT_EQ(Trimmed(run.Row(2)), "Config  file name : DRAVOLIN.CON");
  EXPECT_EQ(Trimmed(run.Row(3)), "Library file name : LIB.DBF");
  EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OUT.TEX");
  EXPECT_EQ(Trimmed(run.Row(5)), "");
  EXPECT_TRUE(run.fake.video.CursorVisible());
  EXPECT_EQ(run.fake.diagnostics.str(), "");
  // With no header or footer lines in the layout, the output is just the table. The double \hline
  // sets off the header row, the record number is right-aligned in five places, each line ends in
  // CR LF, and an empty line follows the table.
  EXPECT_EQ(run.Output(),
            "\\begin{tabular}{|r|}\\hline\r\n"
            " Record \\\\ \\hline\\hline\r\n"
            "    1 \\\\\r\n"
            "    2 \\\\\r\n"
            " \\hline\r\n"
            "\\end{tabular}\r\n"
            "\r\n");
  // Configuration, layout, library and output must all have been closed by the time the run
  // returns.
  EXPECT_EQ(run.fake.dos.OpenHandleCount(), 0u);
}

// Both spellings of the request count, with and without the slash. No file is written to the fake
// here, so a run that went on to the configuration would fail with status 1.
TEST(Run, HelpTextOpensNoFile) {
  for (std::string tail : {" ?", " /?"}) {
    RunFixture run(tail);
    EXPECT_EQ(RunConversion(run.fake.machine), 0) << tail;
    EXPECT_EQ(Trimmed(run.Row(2)), "This program converts the DBASE-library in a TEX-file") << tail;
    EXPECT_EQ(Trimmed(run.Row(10)), "the possibilities for the configuration") << tail;
    EXPECT_EQ(Trimmed(run.Row(11)), "") << tail;
    // The log records the calls for files, so an empty one shows that not even an attempt to open
    // something was made.
    EXPECT_TRUE(run.fake.dos.log.empty()) << tail;
    EXPECT_TRUE(run.fake.video.CursorVisible()) << tail;
  }
}

// None of the files exists, so each run stops at the configuration. The name on the screen and the
// name in the message then show which one was taken from the command line.
TEST(Run, ConfigurationNameFromTheCommandLine) {
  struct Case {
    std::string tail;
    std::string shown;
  } cases[] = {
      {"", "DRAVOLIN.CON"},
      {" x", "DRAVOLIN.CON"},     // one character counts as missing
      {" -?", "-?"},              // a file name, not the help text
      {" MY.CON", "MY.CON"},
  };
  for (const Case& c : cases) {
    RunFixture run(c.tail);
    EXPECT_EQ(RunConversion(run.fake.machine), 1) << c.tail;  // no such file in the fake
    EXPECT_EQ(Trimmed(run.Row(2)), "Config  file name : " + c.shown) << c.tail;
    EXPECT_EQ(Trimmed(run.Row(3)), "") << c.tail;
    // The hint depends on the first character of the name alone. Of the four cases only "-?" gets
    // it.
    const std::string hint = c.shown[0] == '-' ? " (try 'dravolin --help')" : "";
    EXPECT_EQ(run.fake.diagnostics.str(),
              "dravolin: cannot open configuration file '" + c.shown + "': file not found" + hint +
                  "\n")
        << c.tail;
  }
}

TEST(Run, NamesFromTheCommandLineAndTheConfiguration) {
  RunFixture run(" DRAVOLIN.CON OTHER.DBF OTHER.TEX");
  run.config[4] = "x";  // one character: the command line's name stays
  run.config[5] = "";
  // WriteFiles makes only LIB.DBF, so the library named on the command line has to be added by
  // hand. Run leaves it in place.
  run.fake.dos.files["OTHER.DBF"] = LibraryFile(NumberedRecords(1));
  EXPECT_EQ(run.Run({}), 0);
  EXPECT_EQ(Trimmed(run.Row(3)), "Library file name : OTHER.DBF");
  EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OTHER.TEX");
  EXPECT_EQ(run.fake.dos.files.count("OTHER.TEX"), 1u);

  RunFixture replaced(" DRAVOLIN.CON OTHER.DBF OTHER.TEX");
  EXPECT_EQ(replaced.Run(NumberedRecords(1)), 0);
  EXPECT_EQ(Trimmed(replaced.Row(3)), "Library file name : LIB.DBF");
  EXPECT_EQ(Trimmed(replaced.Row(4)), "Output  file name : OUT.TEX");
}

// Blank, comma, semicolon and slash separate parameters on a typed line. In front of the third one
// they are skipped, so ";, / OTHER.TEX" gives OTHER.TEX; from its first other character on, the
// rest of the line is the name, as in "a b/c".
TEST(Run, TheThirdParameterIsANameWithoutTheSeparatorsInFrontOfIt) {
  struct Case {
    std::string tail;
    std::string output;
  } cases[] = {
      {" DRAVOLIN.CON OTHER.DBF OTHER.TEX", "OTHER.TEX"},
      {" DRAVOLIN.CON,OTHER.DBF,OTHER.TEX", "OTHER.TEX"},
      {" DRAVOLIN.CON/OTHER.DBF/OTHER.TEX", "OTHER.TEX"},
      {" DRAVOLIN.CON OTHER.DBF ;, / OTHER.TEX", "OTHER.TEX"},
      // Separators after its first character are part of the name.
      {" DRAVOLIN.CON OTHER.DBF a b/c", "a b/c"},
  };
  for (const Case& c : cases) {
    RunFixture run(c.tail);
    run.config[4] = "";
    run.config[5] = "";
    run.fake.dos.files["OTHER.DBF"] = LibraryFile(NumberedRecords(1));
    EXPECT_EQ(run.Run({}), 0) << c.tail;
    EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : " + c.output) << c.tail;
    EXPECT_EQ(run.fake.dos.files.count(c.output), 1u) << c.tail;
  }
}

// The names a run opened and created, in order, as one text.
std::string FilesTouched(const MemoryDos& dos) {
  std::string touched;
  for (const std::string& call : dos.log) {
    // A logged open has something after the name, so the name runs from position 5 to the last
    // blank. Searching from the end keeps a name such as "dir with space/B.CON" whole. A logged
    // create ends with its name, and there the whole rest is taken.
    if (call.rfind("open ", 0) == 0) touched += "<" + call.substr(5, call.rfind(' ') - 5) + "> ";
    if (call.rfind("create ", 0) == 0) touched += ">" + call.substr(7) + "< ";
  }
  return touched;
}

TEST(Run, ArgumentListOpensEachArgumentWhole) {
  // 4091 characters and the four of ".CON" make 4095, the longest name taken from an argument
  // list. One more character stops the run before anything is opened.
  const std::string long4095 = std::string(4091, 'c') + ".CON";
  struct Case {
    std::vector<std::string> arguments;
    std::string touched;  // <opened> >created<
    int status;
    std::string message;
  } cases[] = {
      {{}, "<DRAVOLIN.CON> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0, ""},
      {{""}, "<DRAVOLIN.CON> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0, ""},
      // A path is one parameter, "/" and all; no name is replaced by the default.
      {{"./B.CON"}, "<./B.CON> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0, ""},
      {{"/data/B.CON"}, "</data/B.CON> ", 1,
       "cannot open configuration file '/data/B.CON': file not found"},
      {{"../err/B.CON", "MY.DBF"}, "<../err/B.CON> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0,
       "line 4 of '../err/B.CON' names the library 'LIB.DBF'; 'MY.DBF' from the command line is "
       "not used"},
      {{"."}, "<.> ", 1, "cannot open configuration file '.': file not found"},
      {{"dir with space/B.CON", "x"}, "<dir with space/B.CON> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0,
       "line 4 of 'dir with space/B.CON' names the library 'LIB.DBF'; 'x' from the command line "
       "is not used"},
      // Names the configuration leaves to the command line.
      {{"N.CON", "a,b;c.DBF", "/home/u/OUT 1.TEX"},
       "<N.CON> <T.LAY> <a,b;c.DBF> >/home/u/OUT 1.TEX< ", 0, ""},
      // As long as the system takes, and no longer.
      {{long4095}, "<" + long4095 + "> <T.LAY> <LIB.DBF> >OUT.TEX< ", 0, ""},
      {{long4095 + "x"}, "", 1,
       "configuration file name '" + std::string(30, 'c') + "\u2026' is longer than 4095 characters"},
      // A fourth argument stops the run before any file is opened.
      {{"A.CON", "B.DBF", "C.TEX", "D"}, "", 1,
       "too many parameters: 'D' after the output file; the command line takes a configuration, "
       "a library and an output file"},
      {{"A.CON", "B.DBF", "C.TEX", "D E", "F", "G"}, "", 1,
       "too many parameters: 'D E' and 2 more after the output file; the command line takes a "
       "configuration, a library and an output file"},
      // The help text either way; opens nothing.
      {{"?"}, "", 0, ""},
      {{"/?"}, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    RunFixture run(c.arguments);
    run.WriteFiles(NumberedRecords(1));
    // These names become copies of the normal configuration or library. "/data/B.CON" and "." are
    // left out on purpose, so that the runs naming them end in "file not found" with exactly that
    // name.
    for (const std::string name : {"./B.CON", "../err/B.CON", "dir with space/B.CON", "N.CON",
                                   "a,b;c.DBF"}) {
      run.fake.dos.files[name] = run.fake.dos.files[name.ends_with(".DBF") ? "LIB.DBF"
                                                                           : "DRAVOLIN.CON"];
    }
    run.fake.dos.files[long4095] = run.fake.dos.files["DRAVOLIN.CON"];
    std::map<int, std::string> noNames = run.config;
    noNames[4] = "";
    noNames[5] = "";
    run.fake.dos.files["N.CON"] = PositionalFile(noNames, 76);
    // Emptied after all files are in place, so that the list of touched names holds the calls of
    // the run only.
    run.fake.dos.log.clear();
    EXPECT_EQ(RunConversion(run.fake.machine), c.status);
    EXPECT_EQ(FilesTouched(run.fake.dos), c.touched);
    // A message does not imply a failure: a library name that the configuration replaces is
    // reported while the status stays 0.
    EXPECT_EQ(run.fake.diagnostics.str(), c.message.empty() ? "" : "dravolin: " + c.message + "\n");
  }
}

// Replacing a name is a notice, not an error, so each case completes with status 0. The notice
// about the library comes before the one about the output. Giving the same name in both places
// says nothing, and a remark after an asterisk is not part of the name that is compared.
TEST(Run, ANameThatTheConfigurationReplacesIsSaid) {
  const std::string said4 =
      "dravolin: line 4 of 'DRAVOLIN.CON' names the library 'LIB.DBF'; 'MY.DBF' from the "
      "command line is not used\n";
  const std::string said5 =
      "dravolin: line 5 of 'DRAVOLIN.CON' names the output 'OUT.TEX'; 'MY.TEX' from the command "
      "line is not used\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string line4, line5;
    std::string said;
  } cases[] = {
      {{"DRAVOLIN.CON", "MY.DBF", "MY.TEX"}, "LIB.DBF", "OUT.TEX", said4 + said5},
      {{"DRAVOLIN.CON", "MY.DBF"}, "LIB.DBF  * the library", "OUT.TEX", said4},
      {{"", "", "MY.TEX"}, "LIB.DBF", "OUT.TEX", said5},
      // Nothing replaced: no name given, the same name, a line too short to count.
      {{}, "LIB.DBF", "OUT.TEX", ""},
      {{"DRAVOLIN.CON", "LIB.DBF", "OUT.TEX"}, "LIB.DBF", "OUT.TEX", ""},
      {{"DRAVOLIN.CON", "LIB.DBF", "OUT.TEX"}, "L", "  * none", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line4 + " " + c.line5);
    RunFixture run(c.arguments);
    run.config[4] = c.line4;
    run.config[5] = c.line5;
    EXPECT_EQ(run.Run(NumberedRecords(1)), 0);
    EXPECT_EQ(run.fake.diagnostics.str(), c.said);
    EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OUT.TEX");
  }
}

// The hint belongs to the failed open, not to the minus sign: a name with a minus in front is
// tried as a file first. "hepl" fails without a hint, and "-x.con", which exists, runs without any
// message.
TEST(Run, AFirstParameterLikeAnOptionGetsAHint) {
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{"--hepl"}, "cannot open configuration file '--hepl': file not found (try 'dravolin --help')"},
      {{"-h"}, "cannot open configuration file '-h': file not found (try 'dravolin --help')"},
      {{"-dir/x.con"},
       "cannot open configuration file '-dir/x.con': file not found (try 'dravolin --help')"},
      {{"hepl"}, "cannot open configuration file 'hepl': file not found"},
      // A file of that name is a configuration like any other.
      {{"-x.con"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    RunFixture run(c.arguments);
    run.WriteFiles(NumberedRecords(1));
    // Present in each case, but only the last one names it. The others still fail because they ask
    // for different names.
    run.fake.dos.files["-x.con"] = run.fake.dos.files["DRAVOLIN.CON"];
    EXPECT_EQ(RunConversion(run.fake.machine), c.said.empty() ? 0 : 1);
    EXPECT_EQ(run.fake.diagnostics.str(), c.said.empty() ? "" : "dravolin: " + c.said + "\n");
  }
}

TEST(Run, OutputNamedMinusIsStandardOutput) {
  for (bool onTheCommandLine : {true, false}) {
    SCOPED_TRACE(onTheCommandLine ? "command line" : "line 5");
    RunFixture run(onTheCommandLine ? std::vector<std::string>{"DRAVOLIN.CON", "LIB.DBF", "-"}
                                    : std::vector<std::string>{});
    run.config[5] = onTheCommandLine ? "" : "-  * to standard output";
    RunFixture toFile;
    EXPECT_EQ(toFile.Run(NumberedRecords(3)), 0);
    EXPECT_EQ(run.Run(NumberedRecords(3)), 0);
    EXPECT_EQ(run.fake.diagnostics.str(), "");
    // The fake keeps standard output under a key of its own. It has to hold the same bytes as a
    // run into a file, and no file called "-" may appear beside it.
    EXPECT_EQ(run.fake.dos.files[MemoryDos::kStandardOutput], toFile.Output());
    EXPECT_EQ(run.fake.dos.files.count("-"), 0U);
    EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : -");
  }
}

// An empty result is still a complete run, hence status 0 with a message. It makes no difference
// whether the material matched nothing or the library had no records. "SI" finds the records with
// "Si", since case does not matter in the comparison.
TEST(Run, ARunThatSelectsNoRecordSaysSoAtTheEnd) {
  struct Case {
    std::string material;
    int records;
    std::string said;
  } cases[] = {
      {"XYZ", 3, "dravolin: no record of 'LIB.DBF' was selected\n"},
      {"ALL", 0, "dravolin: no record of 'LIB.DBF' was selected\n"},
      {"SI", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    RunFixture run;
    run.config[25] = c.material;
    EXPECT_EQ(run.Run(NumberedRecords(c.records)), 0);
    EXPECT_EQ(run.fake.diagnostics.str(), c.said);
    EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OUT.TEX");
  }
}

// A command-line name longer than a configuration line holds is shown as
// far as it fits the screen's line; one that a line holds, as it always was.
TEST(Run, ALongNameShowsWhatFitsTheLine) {
  // The label in front of the name takes 20 of the 80 columns, which leaves 60 for the first 60 of
  // these 204 characters.
  const std::string config = std::string(200, 'c') + ".CON";
  // 74 and 4 characters make 78, the longest name a configuration line holds. After the label, 59
  // characters reach column 79 and the remaining 19 all fall on column 80, where the final "X" of
  // ".TEX" is left.
  const std::string output78 = std::string(74, 'o') + ".TEX";
  RunFixture run(std::vector<std::string>{config, "LIB.DBF", output78});
  run.config[4] = "";
  run.config[5] = "";
  run.WriteFiles(NumberedRecords(1));
  run.fake.dos.files[config] = run.fake.dos.files["DRAVOLIN.CON"];
  EXPECT_EQ(RunConversion(run.fake.machine), 0) << run.fake.diagnostics.str();
  EXPECT_EQ(run.Row(2), "Config  file name : " + config.substr(0, 60));
  // Characters past the 80th column all land in it, the last one staying.
  EXPECT_EQ(run.Row(4), "Output  file name : " + output78.substr(0, 59) + "X");
}

// A name has a limit according to where it comes from: 78 characters in a configuration line, 259
// on a typed command line. It is checked when its turn comes, so the number of rows on the screen
// shows how far the run got. Messages quote the first 30 characters and an ellipsis.
TEST(Run, NamesThatDoNotFitStopTheRunWhereTheyWouldBeUsed) {
  // With "_SUFFIX.TXT" behind it this makes 81 characters, three over the limit for a
  // configuration line. The same name on the command line does no harm when the configuration
  // replaces it.
  const std::string o70(70, 'O');
  const std::string l78(78, 'L');
  struct Case {
    std::string what;
    std::string tail;
    std::map<int, std::string> lines;  // configuration lines replaced
    int rows;                          // screen rows written
    std::string message;               // empty: the run completes
  } cases[] = {
      {"layout name of 79 characters", "", {{3, std::string(79, 'T') + "  * layout"}}, 3,
       "layout file name '" + std::string(30, 'T') + "\u2026' is longer than 78 characters"},
      {"library name of 79 characters", "", {{4, l78 + "L"}}, 3,
       "library file name '" + std::string(30, 'L') + "\u2026' is longer than 78 characters"},
      {"output name of 81 characters", "", {{5, o70 + "_SUFFIX.TXT"}}, 3,
       "output file name '" + std::string(30, 'O') + "\u2026' is longer than 78 characters"},
      {"library name of 78 characters", "", {{4, l78 + "   * library"}}, 4, ""},
      // A command-line name may be as long as the system takes: 259
      // characters on a typed line.
      {"configuration name of 260 characters", " " + std::string(260, 'C'), {}, 2,
       "configuration file name '" + std::string(30, 'C') + "\u2026' is longer than 259 characters"},
      {"output name of 260 characters", " DRAVOLIN.CON LIB.DBF " + std::string(260, 'O'),
       {{4, ""}, {5, ""}}, 3,
       "output file name '" + std::string(30, 'O') + "\u2026' is longer than 259 characters"},
      {"output name of 259 characters", " DRAVOLIN.CON LIB.DBF " + std::string(259, 'O'),
       {{4, ""}, {5, ""}}, 4, ""},
      {"library name of 200 characters", " DRAVOLIN.CON " + std::string(200, 'L'),
       {{4, ""}, {5, "OUT.TEX"}}, 3,
       "cannot open library file '" + std::string(200, 'L') + "': file not found"},
      {"a long command line whose names the configuration replaces",
       " DRAVOLIN.CON LIB.DBF " + o70 + "_SUFFIX.TXT", {}, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture run(c.tail);
    for (const auto& [line, text] : c.lines) run.config[line] = text;
    run.WriteFiles(NumberedRecords(1));
    // Files of the names cut to 78 exist: only the length of a name stops a run.
    run.fake.dos.files[l78] = LibraryFile(NumberedRecords(1));
    run.fake.dos.files[std::string(78, 'C')] = run.fake.dos.files["DRAVOLIN.CON"];
    run.fake.dos.files[std::string(78, 'T')] = run.fake.dos.files["T.LAY"];
    // Taken after the last file is prepared, so a higher count afterwards can only come from the
    // run.
    const std::size_t filesBefore = run.fake.dos.files.size();
    const int status = RunConversion(run.fake.machine);
    // The two checks together fix the row at which the run stopped: the given row is written and
    // the next one is blank. With 3 rows, the library line was shown and the output line was not.
    EXPECT_EQ(Trimmed(run.Row(c.rows + 1)), "");
    EXPECT_NE(Trimmed(run.Row(c.rows)), "");
    // Cases without a message run to the end and create their output, so the checks for status 1
    // and an unchanged number of files do not apply to them.
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << run.fake.diagnostics.str();
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(run.fake.diagnostics.str(), "dravolin: " + c.message + "\n");
    EXPECT_EQ(run.fake.dos.files.size(), filesBefore) << "a file was created";
  }
}

// The library line is shown before the library is opened, so the screen names the file that
// failed. The output comes later in the order and must not exist yet.
TEST(Run, MissingLibraryStopsAfterTheLibraryLine) {
  RunFixture run;
  run.config[4] = "NONE.DBF";
  EXPECT_EQ(run.Run({}), 1);
  EXPECT_EQ(Trimmed(run.Row(3)), "Library file name : NONE.DBF");
  EXPECT_EQ(Trimmed(run.Row(4)), "");
  EXPECT_EQ(run.fake.dos.files.count("OUT.TEX"), 0u);
  EXPECT_EQ(run.fake.diagnostics.str(),
            "dravolin: cannot open library file 'NONE.DBF': file not found\n");
  EXPECT_TRUE(run.fake.video.CursorVisible());
}

// A terminal would act on raw ESC and BEL bytes in a message. Each control byte is written as a
// backslash, an x and two hex digits instead, while the printable characters around it stay as
// they are.
TEST(Run, ControlBytesOfANameReachTheMessageAsEscapes) {
  RunFixture run;
  run.config[4] = "\x1b]0;pwned\x07\x1b[2J NOPE.DBF";
  EXPECT_EQ(run.Run({}), 1);
  EXPECT_EQ(run.fake.diagnostics.str(),
            "dravolin: cannot open library file '\\x1b]0;pwned\\x07\\x1b[2J NOPE.DBF': file not found\n");
}

// The output line appears only once the file has been created, which is why row 4 stays blank. The
// reason after the colon is left open and only the start of the message is compared.
TEST(Run, OutputThatCannotBeCreated) {
  RunFixture run;
  run.fake.dos.writeProtected = true;
  EXPECT_EQ(run.Run(NumberedRecords(1)), 1);
  EXPECT_EQ(Trimmed(run.Row(3)), "Library file name : LIB.DBF");
  EXPECT_EQ(Trimmed(run.Row(4)), "");
  EXPECT_EQ(run.fake.diagnostics.str().rfind("dravolin: cannot create output file 'OUT.TEX': ", 0), 0u)
      << run.fake.diagnostics.str();
}

// Creating a file empties it, so the comparison with the run's inputs has to come before the
// create call. The name is compared without the blanks around it, but the message quotes it as
// written: " LIB.DBF" is refused as the library.
TEST(Run, OutputNamedLikeAnInputLeavesThatInputAlone) {
  struct Case {
    std::string output;
    std::string role;
  } cases[] = {
      {"DRAVOLIN.CON", "configuration"},
      {"T.LAY", "layout"},
      {" LIB.DBF", "library"},  // blanks around a name are no part of it
  };
  for (const Case& c : cases) {
    RunFixture run;
    run.config[5] = c.output;
    run.WriteFiles(NumberedRecords(1));
    // A full copy of names and contents, taken before the run. Comparing the number of files first
    // ensures that the lookups by name below do not hide an added file.
    std::map<std::string, std::string> before = run.fake.dos.files;
    EXPECT_EQ(RunConversion(run.fake.machine), 1) << c.output;
    EXPECT_EQ(run.fake.dos.files.size(), before.size()) << c.output;
    for (const auto& [name, bytes] : before) {
      EXPECT_TRUE(run.fake.dos.files[name] == bytes) << name << " changed, output " << c.output;
    }
    EXPECT_EQ(Trimmed(run.Row(3)), "Library file name : LIB.DBF") << c.output;
    EXPECT_EQ(Trimmed(run.Row(4)), "") << c.output;
    EXPECT_EQ(run.fake.diagnostics.str(), "dravolin: output file '" + c.output + "' is the " +
                                              c.role + " of this run; it was not overwritten\n");
    // Unchanged bytes alone would not be enough: no create call may have been made for any file.
    for (const std::string& call : run.fake.dos.log) EXPECT_NE(call.rfind("create", 0), 0u) << call;
  }
}

TEST(Run, OutputThatCannotBeWrittenCompletely) {
  RunFixture run;
  // The first two lines of the output take 28 and 25 bytes, together 53, so 40 bytes run out
  // before the first record's row. Creating the file succeeds, and the output line is therefore on
  // the screen.
  run.fake.dos.diskSpace = 40;
  EXPECT_EQ(run.Run(NumberedRecords(5)), 1);
  EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OUT.TEX");
  EXPECT_EQ(run.fake.diagnostics.str().rfind("dravolin: cannot write output file 'OUT.TEX': ", 0), 0u)
      << run.fake.diagnostics.str();
}

// With an encoding named, every byte of the output leaves as the UTF-8 of
// what it stands for in that code page, the layout's lines as the library's
// texts, and nothing else changes: read back into the code page, the output
// is the one written without it. Unset or empty, nothing is converted.
TEST(Run, EncodingWritesTheOutputAsUtf8OfTheCodePage) {
  std::string everyHighByte;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int code = 128; code < 256; ++code) everyHighByte += static_cast<char>(code);
  // Builds a new machine for each call, so the outputs differ by the encoding alone. The status is
  // returned and the text goes into the second parameter; a message of any kind fails the case.
  auto run = [&](std::optional<std::string> encoding, std::string& output) {
    RunFixture fixture;
    fixture.config[6] = "2";  // framed text: every byte as it stands
    fixture.layout[9] = "|";
    fixture.layout[10] = "|";
    fixture.layout[11] = "----";
    fixture.layout[12] = "----";
    fixture.config[7] = "Y";
    fixture.config[12] = "240";  // the width of column 30
    fixture.Columns({30, 36});
    fixture.layout[13] = "1";
    // The literal is split after \x84 because a hex escape takes in as many hex digits as follow,
    // and the "f" and "e" of "fer" would become part of it.
    fixture.layout[14] =
        "K\x84"
        "fer";
    fixture.layout[15] = "0";
    fixture.WriteFiles(
        {MakeRecord({{2, "1"}, {6, "Si"}, {7, "N"}, {27, "0"}, {30, everyHighByte}})});
    int status = RunConversion(fixture.fake.machine, RunEnvironment{std::move(encoding), std::nullopt});
    EXPECT_EQ(fixture.fake.diagnostics.str(), "");
    output = fixture.Output();
    return status;
  };
  std::string plain;
  ASSERT_EQ(run(std::nullopt, plain), 0);
  // The round trip below proves something only if all 128 high bytes really reach the unconverted
  // output, in order and unaltered.
  ASSERT_NE(plain.find(everyHighByte), std::string::npos) << plain;
  std::string same;
  EXPECT_EQ(run("", same), 0);
  EXPECT_EQ(same, plain);

  struct Case {
    std::string name;
    CodePage page;
  };
  // The page may be given as a bare number or with "cp" in front, in either case of letters.
  for (const Case& c : std::vector<Case>{{"850", CodePage::k850},
                                         {"cp850", CodePage::k850},
                                         {"CP437", CodePage::k437},
                                         {"1252", CodePage::k1252}}) {
    SCOPED_TRACE(c.name);
    std::string utf8;
    ASSERT_EQ(run(c.name, utf8), 0);
    // Converting back has to reproduce the plain output exactly. If a sequence has no place in the
    // code page, the position where it stopped is shown.
    std::string back;
    std::size_t at = 0;
    ASSERT_TRUE(AppendFromUtf8(c.page, utf8, back, at)) << "at " << at;
    EXPECT_EQ(back, plain);
    // Two bytes for each of the 128, CR LF and the ASCII as they are.
    EXPECT_GE(utf8.size(), plain.size() + 128);
    std::string expected;
    AppendUtf8(c.page, everyHighByte, expected);
    EXPECT_NE(utf8.find(expected), std::string::npos);
    // The layout's header line, a-umlaut in the OEM code pages.
    std::string header = "K";
    // The expected first line is built with the page of the case, because byte 0x84 is an a-umlaut
    // in 437 and 850 but a low quotation mark in 1252. The last check below confirms that
    // difference.
    AppendUtf8(c.page, "\x84", header);
    EXPECT_EQ(utf8.rfind(header + "fer\r\n", 0), 0U);
    EXPECT_EQ(header == "K\xC3\xA4", c.page != CodePage::k1252);
  }
}

// A name of no code page stops the run before any file is opened, and says
// which name it was and which it takes.
TEST(Run, ThreadsSettingChangesNothingButSaysWhenItIsNoNumber) {
  // Enough records for workers to start wherever they are asked for.
  const std::vector<LibraryRecord> records = NumberedRecords(1500);
  // Runs the same 1500 records on a new machine with only the thread setting changed. The status
  // must be 0 each time, even for a value that is not a number.
  const auto run = [&](std::optional<std::string> threads, std::string& diagnostics) {
    RunFixture fixture;
    fixture.Columns({36, 2, 34, 35});
    fixture.WriteFiles(records);
    RunEnvironment environment;
    environment.threads = std::move(threads);
    EXPECT_EQ(RunConversion(fixture.fake.machine, environment), 0);
    diagnostics = fixture.fake.diagnostics.str();
    return fixture.Output();
  };
  std::string said;
  // With 0 there are no workers, which makes this output the standard for the others: rows made
  // ahead must come out in the same order and with the same bytes.
  const std::string alone = run("0", said);
  EXPECT_EQ(said, "");
  // Looks for the row of the last record, so that equal outputs below cannot merely be equally
  // short ones.
  ASSERT_NE(alone.find(" 1500 & "), std::string::npos) << "every row";
  for (const char* threads : {"1", "4"}) {
    EXPECT_EQ(run(threads, said), alone) << threads;
    EXPECT_EQ(said, "") << threads;
  }
  EXPECT_EQ(run(std::nullopt, said), alone);
  EXPECT_EQ(said, "");
  // An unusable value leads to the default with a notice, unlike an unusable encoding, which stops
  // the run.
  EXPECT_EQ(run("many", said), alone);
  EXPECT_EQ(said,
            "dravolin: DRAVOLIN_THREADS 'many' is not a number of worker threads from 0 to 64; "
            "the default is taken\n");
}

// The name has to match exactly: a blank in front, "cp" without a number and a page outside the
// three are all refused. The input files are in place, so nothing but the name can be what stops
// the run.
TEST(Run, EncodingOfNoCodePageIsRefusedBeforeAnyFile) {
  for (std::string name : {"utf8", "852", "cp", " 850", "850\x1b"}) {
    SCOPED_TRACE(name);
    RunFixture fixture;
    fixture.WriteFiles(NumberedRecords(1));
    EXPECT_EQ(RunConversion(fixture.fake.machine, RunEnvironment{name, std::nullopt}), 1);
    // Start and end of the message are checked separately because the quoted name between them may
    // differ from the given one: the ESC in the last case must not appear as a raw byte.
    EXPECT_EQ(fixture.fake.diagnostics.str().rfind("dravolin: DRAVOLIN_ENCODING '", 0), 0U);
    EXPECT_NE(fixture.fake.diagnostics.str().find(
                  "' names no code page the output can be converted from; it takes 437, 850 or "
                  "1252 (cp437, cp850, cp1252)\n"),
              std::string::npos)
        << fixture.fake.diagnostics.str();
    EXPECT_EQ(fixture.fake.diagnostics.str().find('\x1b'), std::string::npos);
    EXPECT_TRUE(fixture.fake.dos.log.empty());
    EXPECT_EQ(fixture.fake.dos.files.count("OUT.TEX"), 0U);
    EXPECT_TRUE(fixture.fake.video.CursorVisible());
  }
}

// The library announces 5 records and holds 3. The table is still closed properly after the third
// row, so the output is usable, but the status is 1 and the message gives both numbers.
TEST(Run, ShortLibraryEndsTheTableAndSaysSo) {
  RunFixture run;
  EXPECT_EQ(run.Run(NumberedRecords(3), 5), 1);
  EXPECT_EQ(run.Output(),
            "\\begin{tabular}{|r|}\\hline\r\n"
            " Record \\\\ \\hline\\hline\r\n"
            "    1 \\\\\r\n"
            "    2 \\\\\r\n"
            "    3 \\\\\r\n"
            " \\hline\r\n"
            "\\end{tabular}\r\n"
            "\r\n");
  EXPECT_EQ(Trimmed(run.Row(4)), "Output  file name : OUT.TEX");
  EXPECT_EQ(run.fake.diagnostics.str(), "dravolin: library file 'LIB.DBF' ends after 3 of 5 records\n");
}

// A read fault in the middle of a file is said as such, with the file: it
// is neither the end of the file nor a setting of 0.
TEST(Run, ReadFaultInTheMiddleOfAFileStopsTheRun) {
  struct Case {
    const char* file;
    std::size_t read;  // the fault meets this read of the file, counted from 1
    const char* said;
    bool libraryLine, output;
  } cases[] = {
      {"DRAVOLIN.CON", 40, "dravolin: cannot read configuration file 'DRAVOLIN.CON': read fault\n",
       false, false},
      {"T.LAY", 10, "dravolin: cannot read layout file 'T.LAY': read fault\n", true, false},
      // Header, 32 descriptors and the terminator, then the second record.
      {"LIB.DBF", 36, "dravolin: cannot read library file 'LIB.DBF': read fault\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The fake places a fault by the number of the call over all files. A run without a fault
    // comes first to find which call is the wanted read of the wanted file; the faulty run uses
    // the same input and so makes the same calls up to that point.
    RunFixture clean;
    ASSERT_EQ(clean.Run(NumberedRecords(3)), 0);
    std::size_t call = 0;  // the number of the read, counted over all calls
    // Reads are counted only if the call belongs to the file, since the increment comes last in
    // the condition. The log index starts at 0 and calls at 1, hence k + 1. For the library, 1
    // header, 32 descriptors and 1 terminator make 34 reads, and the second record is number 36.
    for (std::size_t k = 0, reads = 0; k < clean.fake.dos.log.size() && call == 0; ++k) {
      if (clean.fake.dos.callFiles[k] == c.file && clean.fake.dos.log[k].starts_with("read ") &&
          ++reads == c.read) {
        call = k + 1;
      }
    }
    // Without a match no fault would be set off and the second run would simply succeed.
    ASSERT_NE(call, 0u);

    RunFixture run;
    run.fake.dos.faultOnCall = MemoryDos::CallFault{call, MemoryDos::CallFault::kCritical, 11};
    EXPECT_EQ(run.Run(NumberedRecords(3)), 1);
    EXPECT_EQ(run.fake.diagnostics.str(), c.said);
    // The library line is shown before the layout is read, so a fault in the layout comes after it
    // and one in the configuration before it. The output exists only in the last case, as it is
    // created before the records are read.
    EXPECT_EQ(Trimmed(run.Row(3)) == "Library file name : LIB.DBF", c.libraryLine);
    EXPECT_EQ(run.fake.dos.files.count("OUT.TEX"), c.output ? 1u : 0u);
    if (c.output) {
      // The table ends after the one record read.
      EXPECT_NE(run.Output().find("    1 \\\\\r\n \\hline"), std::string::npos) << run.Output();
    }
  }
}

// Data rows of each table, in order, in mode 1 with one column.
std::vector<int> DataRowsPerTable(const std::string& output, std::vector<bool>* headerRows = nullptr) {
  std::vector<int> tables;
  size_t at = 0;
  while ((at = output.find("\\begin{tabular}", at)) != std::string::npos) {
    size_t end = output.find("\\end{tabular}", at);
    std::string table = output.substr(at, end - at);
    int rows = 0;
    // Only a header row is followed by the double \hline, so finding it tells whether this table
    // has one.
    bool header = table.find("\\hline\\hline") != std::string::npos;
    size_t line = 0;
    // Counts the row ends that are directly followed by CR LF. The header row has its \hline pair
    // between the two backslashes and the line end and is therefore not counted. Going on one
    // character further prevents the same match from being found again.
    while ((line = table.find(" \\\\\r\n", line)) != std::string::npos) {
      ++rows;
      ++line;
    }
    tables.push_back(rows);
    if (headerRows) headerRows->push_back(header);
    at = end;
  }
  return tables;
}

// A header row takes one place of the limit: with 40, a table with a header holds 39 records and
// one without holds 40, so 100 records give 39, 40 and 21 when the header is not repeated. The
// break follows directly on the record that fills the table, before it is known whether another
// comes, which is how a last table without rows arises.
TEST(Run, TableBreaks) {
  struct Case {
    const char* first;
    const char* next;
    const char* repeat;
    int records;
    std::vector<int> rows;
    std::vector<bool> headers;
  } cases[] = {
      {"40", "40", "Y", 100, {39, 39, 22}, {true, true, true}},
      {"40", "40", "N", 100, {39, 40, 21}, {true, false, false}},
      // The last record fills the table: a last table with no rows follows.
      {"40", "40", "Y", 39, {39, 0}, {true, true}},
      // Limits 0 and 1: the first table ends after the first record.
      {"0", "3", "Y", 5, {1, 2, 2, 0}, {true, true, true, true}},
      {"1", "3", "N", 4, {1, 3, 0}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "/" << c.next << "/" << c.repeat << " x" << c.records);
    RunFixture run;
    // The limits for the first table and for the later ones are separate lines; in the case 0/3
    // the first ends after 1 record and the next ones after 2 records and a header.
    run.layout[4] = c.first;
    run.layout[5] = c.next;
    run.layout[8] = c.repeat;
    ASSERT_EQ(run.Run(NumberedRecords(c.records)), 0);
    std::vector<bool> headers;
    EXPECT_EQ(DataRowsPerTable(run.Output(), &headers), c.rows);
    EXPECT_EQ(headers, c.headers);
  }
}

TEST(Run, DeletedRecordsCountInTheRecordNumberOnly) {
  RunFixture run;
  run.Columns({36, 37});
  std::vector<LibraryRecord> records = NumberedRecords(4);
  // An asterisk in the first byte marks a dBASE record as deleted. Here it is the second of four.
  records[1].bytes[0] = '*';
  ASSERT_EQ(run.Run(records), 0);
  // Column 36 gives the position in the library, deleted records included, and column 37 counts
  // the rows written. After the gap they show 3 and 2, then 4 and 3.
  EXPECT_NE(run.Output().find("    1 &    1 \\\\\r\n    3 &    2 \\\\\r\n    4 &    3 \\\\\r\n"),
            std::string::npos)
      << run.Output();
}

// No columns is a valid setting: the table has an empty column description, and the selected
// record still gets a row of its own with nothing in it.
TEST(Run, ColumnCountZeroGivesBareRows) {
  RunFixture run;
  run.Columns({});
  ASSERT_EQ(run.Run(NumberedRecords(1)), 0);
  EXPECT_EQ(run.Output(),
            "\\begin{tabular}{||}\\hline\r\n"
            "  \\\\ \\hline\\hline\r\n"
            "  \\\\\r\n"
            " \\hline\r\n"
            "\\end{tabular}\r\n"
            "\r\n");
}

// One record against one changed setting: selected or not.
TEST(Run, SelectionTests) {
  struct Case {
    const char* what;
    std::map<int, std::string> settings;
    // These fields replace those of a record that passes the fixture's settings, so the changed
    // setting and field alone decide. For the id, test 1 also lets a record with 0 in field 1
    // through, while test 2 does not.
    std::vector<std::pair<std::uint16_t, std::string_view>> fields;
    bool selected;
  } cases[] = {
      {"nothing asked", {}, {}, true},
      {"id test off", {{23, "5"}, {24, "0"}}, {{1, "7"}}, true},
      {"id test 1, field 1 zero", {{23, "5"}, {24, "1"}}, {{1, "0"}}, true},
      {"id test 1, other value", {{23, "5"}, {24, "1"}}, {{1, "7"}}, false},
      {"id test 1, same value", {{23, "5"}, {24, "1"}}, {{1, "5"}}, true},
      {"id test 2, field 1 zero", {{23, "5"}, {24, "2"}}, {{1, "0"}}, false},
      {"electrons only, electron", {{26, "1"}}, {{7, "n"}}, true},
      {"electrons only, hole", {{26, "1"}}, {{7, "P"}}, false},
      {"holes only, hole", {{26, "2"}}, {{7, "P"}}, true},
      {"carrier 3", {{26, "3"}}, {{7, "P"}}, false},
      {"material GAAS, G a A s", {{25, "GaAs"}}, {{6, "G a A s"}}, true},
      {"material GAAS, gaas", {{25, "gaas     * note"}}, {{6, "  gaas"}}, true},
      {"material GAAS, InP", {{25, "GaAs"}}, {{6, "InP"}}, false},
      {"material A L L", {{25, "A L L"}}, {{6, "InP"}}, true},
      {"asterisk in column 6", {{25, "GaAs *x"}}, {{6, "GaAs"}}, false},
      {"field 23 above the limit", {{27, "3"}}, {{23, "4"}}, false},
      {"field 23 at the limit", {{27, "3"}}, {{23, "3"}}, true},
      {"relation above the limit", {{28, "2"}}, {{24, "3"}}, false},
      {"technique below the limit", {{29, "2"}}, {{25, "1"}}, false},
      {"technique at the limit", {{29, "2"}}, {{25, "2"}}, true},
      {"method required", {{30, "4"}}, {{26, "4"}}, true},
      {"method other", {{30, "4"}}, {{26, "3"}}, false},
      {"defect kind not in the set", {{31, "5"}}, {{27, "1"}}, false},
      {"defect kind in the set", {{31, "5"}}, {{27, "2"}}, true},
      {"defect kind set 0", {{31, "0"}}, {{27, "0"}}, false},
      {"defect kind letter", {{31, "65535"}}, {{27, "A"}}, true},
      {"defect kind 16 or more", {{31, "65535"}}, {{27, "G"}}, false},
      {"treatments: bit of the number required", {{32, "8"}}, {{29, "3"}}, true},
      {"treatments: bit of the number missing", {{32, "8"}}, {{29, "2"}}, false},
      {"treatments: 16 or more never required", {{32, "65535"}}, {{29, "16"}}, false},
      {"treatments: bit of the number excluded", {{33, "4"}}, {{29, "2"}}, false},
      {"treatments: other bit excluded", {{33, "4"}}, {{29, "3"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture run;
    for (const auto& [line, value] : c.settings) run.config[line] = value;
    LibraryRecord raw = MakeRecord({{6, "Si"}, {7, "N"}, {23, "0"}, {24, "1"}, {25, "2"},
                                    {26, "0"}, {27, "0"}, {29, "0"}});
    for (const auto& [field, text] : c.fields) {
      FieldPlace place = FieldPlaceOf(field);
      // Fills the field over its whole length, with blanks after the text, so that nothing of the
      // earlier value is left. A text longer than the field is cut off.
      for (std::size_t i = 0; i < place.length; ++i) {
        raw.bytes[place.offset + i] = i < text.size() ? text[i] : ' ';
      }
    }
    ASSERT_EQ(run.Run({raw}), 0);
    // Column 36 is the only one, so the row of the single record is present exactly when the
    // record was selected. The status is 0 in both cases.
    EXPECT_EQ(run.Output().find("    1 \\\\\r\n") != std::string::npos, c.selected) << run.Output();
  }
}

}  // namespace
}  // namespace dravolin

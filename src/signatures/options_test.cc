// The signature program's command line: what it accepts and every way it
// refuses one.
#include "signatures/options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/diagnostics.h"
#include "platform/command_tail.h"

namespace dravolin {
namespace {

// Lets a test write its command line as a braced list of literals: the vector is made for the call
// and handed on as a span. The views only point at the text, so the strings behind them have to
// last until the call returns. The result is the error text, empty when the line was accepted.
std::string Parse(std::vector<std::string_view> arguments, SignatureOptions& options) {
  return ParseSignatureOptions(arguments, options);
}

// Three command lines that succeed, then one with names at the length limit. Each is parsed into
// an options object of its own, so a value seen in one block can't be left over from the block
// before.
TEST(SignatureOptionsTest, ValuesAfterTheNameOrAnEqualsSignAndAbbreviations) {
  SignatureOptions options;
  // Both ways of giving a value are mixed here on purpose. --lib and --win are abbreviations:
  // --lines and --lock-in also begin with --li or --l, but only --library begins with --lib.
  ASSERT_EQ(Parse({"--config", "A.CON", "--lib=L.DBF", "--output", "O.TEX", "--points=P.CSV",
                   "--win", "2e-2", "--range", "100:250.5"},
                  options),
            "");
  EXPECT_EQ(options.configName, "A.CON");
  EXPECT_EQ(options.libraryName, "L.DBF");
  EXPECT_EQ(options.outputName, "O.TEX");
  EXPECT_EQ(options.pointsName, "P.CSV");
  // The numbers are compared exactly, which holds because "2e-2" and the literal 0.02 round to the
  // same double. An optional without a value equals no number, so these lines also show that the
  // option was set at all.
  EXPECT_EQ(options.window, 0.02);
  EXPECT_EQ(options.rangeLow, 100.0);
  EXPECT_EQ(options.rangeHigh, 250.5);
  EXPECT_FALSE(options.check);

  SignatureOptions plot;
  // --spectrum is a whole name and at the same time the beginning of --spectrum-only. It has to be
  // taken as the exact name, not refused as ambiguous in the way --spec is further down.
  ASSERT_EQ(Parse({"--tau-range", "1e-3:10", "--lines=3", "--spectrum", "--gates", "0.001:0.004"},
                  plot),
            "");
  EXPECT_EQ(plot.tauLow, 1e-3);
  EXPECT_EQ(plot.tauHigh, 10.0);
  EXPECT_EQ(plot.colouredLines, 3u);
  EXPECT_TRUE(plot.spectrum);
  EXPECT_FALSE(plot.spectrumOnly);
  EXPECT_EQ(plot.gateFirst, 0.001);
  EXPECT_EQ(plot.gateSecond, 0.004);
  SignatureOptions lockIn;
  // The lock-in is tried with --spectrum-only and the gates above with --spectrum, since gates and
  // lock-in exclude each other and so do the two spectrum options.
  ASSERT_EQ(Parse({"--spectrum-only", "--lock-in", "0.05", "--lines", "0"}, lockIn), "");
  EXPECT_TRUE(lockIn.spectrumOnly);
  EXPECT_EQ(lockIn.lockInPeriod, 0.05);
  // 0 is the least number of lines allowed. It must arrive as a value of 0 and not as an empty
  // optional, which would mean the plot's default.
  EXPECT_EQ(lockIn.colouredLines, 0u);

  SignatureOptions check;
  ASSERT_EQ(Parse({"--check", "--tolerance=0.5"}, check), "");
  EXPECT_TRUE(check.check);
  EXPECT_EQ(check.tolerance, 0.5);
  // Options that were not named keep their initial values: the default configuration name, an
  // empty library name and a window without a value.
  EXPECT_EQ(check.configName, "DRAVOLIN.CON");
  EXPECT_TRUE(check.libraryName.empty());
  EXPECT_FALSE(check.window.has_value());

  // A name as long as a name may be is taken whole.
  const std::string longest(kArgumentNameLimit - 4, 'n');
  // With its four-character ending each name has exactly kArgumentNameLimit characters. The joined
  // strings are temporaries that are gone after the parse, but the options keep their names as
  // std::string, so they can still be compared below.
  SignatureOptions named;
  ASSERT_EQ(Parse({"--output", longest + ".TEX", "--library", longest + ".DBF", "--config",
                   longest + ".CON", "--points", longest + ".CSV"},
                  named),
            "");
  EXPECT_EQ(named.outputName, longest + ".TEX");
  EXPECT_EQ(named.libraryName, longest + ".DBF");
  EXPECT_EQ(named.configName, longest + ".CON");
  EXPECT_EQ(named.pointsName, longest + ".CSV");
}

// Whole messages are compared, so a change of wording in the parser has to be made here too. Some
// cases sit at a limit: 37 is one past the 36 coloured lines allowed, and 1e400 is beyond the
// range of a double. Others, 10ms and 2x, start as a number but have text left over. The -1 after
// --tolerance shows that a value may begin with a dash. The last group has options that are well
// formed one by one and refused together.
TEST(SignatureOptionsTest, RefusedCommandLines) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  } cases[] = {
      {{"LIBRARY.DBF"}, "unexpected argument 'LIBRARY.DBF'; every setting is an option"},
      {{"-c"}, "unexpected argument '-c'; every setting is an option"},
      {{"--colour"}, "unknown option '--colour'"},
      // --c could be --config or --check.
      {{"--c"}, "option '--c' is ambiguous"},
      {{"--points"}, "option '--points' needs a value"},
      // An empty name is no file: it would stand for the default, or for no points.
      {{"--output", ""}, "--output '': a file name is needed"},
      {{"--points="}, "--points '': a file name is needed"},
      {{"--library", "  "}, "--library '  ': a file name is needed"},
      {{"--config", ""}, "--config '': a file name is needed"},
      {{"--check=yes"}, "option '--check' takes no value"},
      {{"--window", "0"}, "--window '0': the rate window must be a time constant in s above 0"},
      {{"--window", "1e400"},
       "--window '1e400': the rate window must be a time constant in s above 0"},
      {{"--window", "10ms"}, "--window '10ms': the rate window must be a time constant in s above 0"},
      {{"--range", "300"},
       "--range '300': the range must be TMIN:TMAX in K, from 1 to 1000, TMIN below TMAX"},
      {{"--range", "300:200"},
       "--range '300:200': the range must be TMIN:TMAX in K, from 1 to 1000, TMIN below TMAX"},
      {{"--range", "0.5:200"},
       "--range '0.5:200': the range must be TMIN:TMAX in K, from 1 to 1000, TMIN below TMAX"},
      {{"--check", "--tolerance", "-1"},
       "--tolerance '-1': the tolerance must be a temperature in K, 0 or more"},
      {{"--tolerance", "3"}, "--tolerance goes with --check only"},
      {{"--material", "Si"}, "--material, --carrier and --match-within go with --points only"},
      {{"--points", "P", "--material", "   "},
       "--material '   ': a material name has 1 to 8 characters besides blanks"},
      {{"--points", "P", "--material", "AlGaAs InP"},
       "--material 'AlGaAs InP': a material name has 1 to 8 characters besides blanks"},
      {{"--points", "P", "--carrier", "x"},
       "--carrier 'x': the carrier must be n (electrons) or p (holes)"},
      {{"--points", "P", "--match-within", "0"},
       "--match-within '0': the limit must be a temperature in K above 0"},
      {{"--points", "P", "--mat", "Si"}, "option '--mat' is ambiguous"},
      {{"--tau-range", "1:0.1"},
       "--tau-range '1:0.1': the band must be TAUMIN:TAUMAX in s, both above 0, TAUMIN below "
       "TAUMAX"},
      {{"--tau-range", "0:1"},
       "--tau-range '0:1': the band must be TAUMIN:TAUMAX in s, both above 0, TAUMIN below "
       "TAUMAX"},
      {{"--lines", "37"}, "--lines '37': the number of coloured lines must be 0 to 36"},
      {{"--lines", "-1"}, "--lines '-1': the number of coloured lines must be 0 to 36"},
      {{"--lines", "2x"}, "--lines '2x': the number of coloured lines must be 0 to 36"},
      {{"--spectrum", "--gates", "0.02:0.01"},
       "--gates '0.02:0.01': the gates must be T1:T2 in s, both above 0, T1 before T2"},
      {{"--spectrum", "--lock-in", "0"}, "--lock-in '0': the period must be a time in s above 0"},
      {{"--gates", "0.01:0.02"}, "--gates goes with --spectrum or --spectrum-only"},
      {{"--lock-in", "0.1"}, "--lock-in goes with --spectrum or --spectrum-only"},
      {{"--spectrum", "--spectrum-only"}, "--spectrum and --spectrum-only do not go together"},
      {{"--spectrum", "--gates", "1:2", "--lock-in", "1"},
       "--gates and --lock-in do not go together: a spectrum is of a boxcar or of a lock-in"},
      // --spec could be --spectrum or --spectrum-only.
      {{"--spec"}, "option '--spec' is ambiguous"},
      {{"--check", "--lines", "3"},
       "--check writes no plot: --output, --points, --window, --range, --tau-range, --lines "
       "and the spectrum's options do not go with it"},
      {{"--check", "--points", "P.CSV"},
       "--check writes no plot: --output, --points, --window, --range, --tau-range, --lines "
       "and the spectrum's options do not go with it"},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that no option set by an earlier line can make a later one
    // fail or pass.
    SignatureOptions options;
    // The first argument labels a failure, so every case needs at least one. Cases that begin with
    // the same option share their label, and the expected text tells them apart.
    EXPECT_EQ(Parse(c.arguments, options), c.error) << c.arguments.front();
  }
}

// A name longer than any the system takes is refused, never cut to another.
TEST(SignatureOptionsTest, NamesTooLongAreRefused) {
  // One character over the limit: kArgumentNameLimit - 3 letters and the four of ".TEX".
  const std::string tooLong = std::string(kArgumentNameLimit - 3, 'n') + ".TEX";
  // The message quotes only the first kQuotedName characters and marks the cut with an ellipsis
  // inside the quotes.
  const std::string shown = "'" + tooLong.substr(0, kQuotedName) + "\u2026'";
  for (auto [option, what] : {std::pair{"--output", "output file"},
                              std::pair{"--library", "library file"},
                              std::pair{"--config", "configuration file"},
                              std::pair{"--points", "points file"}}) {
    SignatureOptions options;
    EXPECT_EQ(Parse({option, tooLong}, options),
              std::string(what) + " name " + shown + " is longer than " +
                  std::to_string(kArgumentNameLimit) + " characters");
  }
}

}  // namespace
}  // namespace dravolin

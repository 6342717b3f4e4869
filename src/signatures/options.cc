// Parsing the signature program's command line.
#include "signatures/options.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>
#include <string>
#include <tuple>

#include "driver/diagnostics.h"
#include "platform/command_tail.h"
#include "signatures/measured_points.h"
#include "signatures/signature_plot.h"

namespace dravolin {
namespace {

// Fills a SignatureOptions from the words of the command line, or gives the text of the first
// problem met. ParseSignatureOptions walks the words once, lets FindOption look each name up in
// kOptions, sets the plain switches itself and hands options with a value to TakeValue, which
// checks the value before storing it. Rules between several options wait until all words are read,
// so they hold in whatever order the options come. Settings stored before an error stay in place,
// so the result counts only when the returned text is empty.
enum class Option { kHelp, kVersion, kConfig, kLibrary, kOutput, kPoints, kWindow, kRange,
                    kCheck, kTolerance, kMaterial, kCarrier, kMatchWithin, kTauRange, kLines,
                    kSpectrum, kSpectrumOnly, kGates, kLockIn };

// takesValue decides whether an option written without "=" consumes the next word of the command
// line.
struct OptionName {
  std::string_view name;
  Option option;
  bool takesValue;
};

// The order of the entries does not affect which option is found, because an exact name wins
// wherever it stands. The size is written out and has to grow with the table.
constexpr std::array<OptionName, 19> kOptions = {{
    {"help", Option::kHelp, false},
    {"version", Option::kVersion, false},
    {"config", Option::kConfig, true},
    {"library", Option::kLibrary, true},
    {"output", Option::kOutput, true},
    {"points", Option::kPoints, true},
    {"window", Option::kWindow, true},
    {"range", Option::kRange, true},
    {"tau-range", Option::kTauRange, true},
    {"lines", Option::kLines, true},
    {"spectrum", Option::kSpectrum, false},
    {"spectrum-only", Option::kSpectrumOnly, false},
    {"gates", Option::kGates, true},
    {"lock-in", Option::kLockIn, true},
    {"check", Option::kCheck, false},
    {"tolerance", Option::kTolerance, true},
    {"material", Option::kMaterial, true},
    {"carrier", Option::kCarrier, true},
    {"match-within", Option::kMatchWithin, true},
}};

// The option the name stands for: its exact name or the one option it
// begins. An error text when it names none or several.
std::string FindOption(std::string_view name, const OptionName*& found) {
  // The result points into kOptions, so it stays valid after the call; it is null whenever an
  // error text is returned.
  found = nullptr;
  int matches = 0;
  for (const OptionName& o : kOptions) {
    // An exact name ends the search at once, since one name may begin another: "--spectrum" is
    // found although "spectrum-only" starts with it too, while "--spec" counts two matches and is
    // ambiguous.
    if (o.name == name) {
      found = &o;
      return "";
    }
    // An empty name, as in "--=x", begins every entry and so ends up ambiguous.
    if (o.name.starts_with(name)) {
      found = &o;
      ++matches;
    }
  }
  if (matches == 1) return "";
  // The loop left its last candidate here, which is the right one only when it was the sole match.
  found = nullptr;
  if (matches == 0) return "unknown option " + Quoted("--" + std::string(name));
  return "option " + Quoted("--" + std::string(name)) + " is ambiguous";
}

// Two numbers A:B.
bool ParsePair(std::string_view value, double& a, double& b) {
  // The cut is at the first colon, so "1:2:3" leaves "2:3", which ParseDecimal refuses, as it does
  // blanks around a number. The first number may be written even when the second fails, so callers
  // pass local variables and copy them after their own checks.
  const std::size_t colon = value.find(':');
  return colon != std::string_view::npos && ParseDecimal(value.substr(0, colon), a) &&
         ParseDecimal(value.substr(colon + 1), b);
}

// The lowest and highest temperatures of a plot, each 1 K or more.
constexpr double kLowestTemperature = 1.0;
// The error text of --range spells out 1 and 1000, so it has to change together with these two
// limits.
constexpr double kHighestTemperature = 1000.0;
// The characters of a record's material field.
constexpr std::size_t kMaterialNameLength = 8;

// Each setting is written only after its value has passed every check, so a refused value leaves
// the earlier setting alone. An option given twice keeps the last value.
std::string TakeValue(Option option, std::string_view value, SignatureOptions& options) {
  double number = 0.0;
  // A name is taken whole, or refused: a cut name would be another file.
  for (auto [named, what, optionName] :
       {std::tuple{Option::kConfig, "configuration file", "--config"},
        std::tuple{Option::kLibrary, "library file", "--library"},
        std::tuple{Option::kOutput, "output file", "--output"},
        std::tuple{Option::kPoints, "points file", "--points"}}) {
    // This loop only checks the four file names; the switch below stores them.
    if (option != named) continue;
    // An empty name would quietly stand for the default file, or for none.
    if (value.find_first_not_of(' ') == std::string_view::npos) {
      return std::string(optionName) + " " + Quoted(value) + ": a file name is needed";
    }
    if (std::string refusal = NameTooLong(what, value, kArgumentNameLimit); !refusal.empty()) {
      return refusal;
    }
  }
  switch (option) {
    case Option::kConfig:
      options.configName = value;
      break;
    case Option::kLibrary:
      options.libraryName = value;
      break;
    case Option::kOutput:
      options.outputName = value;
      break;
    case Option::kPoints:
      options.pointsName = value;
      break;
    case Option::kWindow:
      // ParseDecimal has already refused nan and infinity. That matters for the comparison, which
      // would be false for a nan and let it through.
      if (!ParseDecimal(value, number) || number <= 0.0) {
        return "--window " + Quoted(value) + ": the rate window must be a time constant in s above 0";
      }
      options.window = number;
      break;
    case Option::kTolerance:
      if (!ParseDecimal(value, number) || number < 0.0) {
        return "--tolerance " + Quoted(value) + ": the tolerance must be a temperature in K, 0 or more";
      }
      options.tolerance = number;
      break;
    case Option::kMaterial: {
      // Compared as the selection compares it: without blanks, upper-cased,
      // in the 8 characters a record's material field holds.
      std::size_t letters = 0;
      // Only the count leaves the blanks out: "Al Ga As" counts 6 characters and passes, and is
      // then stored as typed, blanks and case included.
      for (char c : value) letters += c != ' ' ? 1 : 0;
      if (letters == 0 || letters > kMaterialNameLength) {
        return "--material " + Quoted(value) + ": a material name has 1 to " +
               std::to_string(kMaterialNameLength) + " characters besides blanks";
      }
      options.material = std::string(value);
      break;
    }
    case Option::kCarrier: {
      std::string word;
      // Lower-casing first lets "N" and "Holes" through as well. The digits 1 and 2 are accepted
      // because they are also the codes stored for electrons and holes.
      for (char c : value) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (word == "n" || word == "1" || word == "electrons") {
        options.carrier = 1;
      } else if (word == "p" || word == "2" || word == "holes") {
        options.carrier = 2;
      } else {
        return "--carrier " + Quoted(value) + ": the carrier must be n (electrons) or p (holes)";
      }
      break;
    }
    case Option::kMatchWithin:
      if (!ParseDecimal(value, number) || number <= 0.0) {
        return "--match-within " + Quoted(value) + ": the limit must be a temperature in K above 0";
      }
      options.matchWithin = number;
      break;
    case Option::kRange: {
      const std::size_t colon = value.find(':');
      double low = 0.0;
      double high = 0.0;
      // The tests run from left to right, so substr is reached only with a colon found, and low
      // and high are compared only once both are parsed. With low below high, one limit on each
      // side keeps both within 1 to 1000: 1:1000 passes, 300:300 does not.
      if (colon == std::string_view::npos || !ParseDecimal(value.substr(0, colon), low) ||
          !ParseDecimal(value.substr(colon + 1), high) || low < kLowestTemperature ||
          high > kHighestTemperature || low >= high) {
        return "--range " + Quoted(value) +
               ": the range must be TMIN:TMAX in K, from 1 to 1000, TMIN below TMAX";
      }
      options.rangeLow = low;
      options.rangeHigh = high;
      break;
    }
    case Option::kTauRange: {
      double low = 0.0;
      double high = 0.0;
      // Testing low alone against 0 is enough, as high must lie above it.
      if (!ParsePair(value, low, high) || low <= 0.0 || low >= high) {
        return "--tau-range " + Quoted(value) +
               ": the band must be TAUMIN:TAUMAX in s, both above 0, TAUMIN below TAUMAX";
      }
      options.tauLow = low;
      options.tauHigh = high;
      break;
    }
    case Option::kGates: {
      double first = 0.0;
      double second = 0.0;
      if (!ParsePair(value, first, second) || first <= 0.0 || first >= second) {
        return "--gates " + Quoted(value) +
               ": the gates must be T1:T2 in s, both above 0, T1 before T2";
      }
      // The two gates are set together, which is why ParseSignatureOptions can test gateFirst
      // alone to learn whether --gates was given.
      options.gateFirst = first;
      options.gateSecond = second;
      break;
    }
    case Option::kLockIn:
      if (!ParseDecimal(value, number) || number <= 0.0) {
        return "--lock-in " + Quoted(value) + ": the period must be a time in s above 0";
      }
      options.lockInPeriod = number;
      break;
    case Option::kLines: {
      std::uint32_t lines = 0;
      // Parsing into an unsigned type refuses "-1", a number too large for 32 bits sets error, and
      // "12x" stops before the end. 0 is a valid count.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), lines);
      if (error != std::errc() || end != value.data() + value.size() || value.empty() ||
          lines > kMostColouredLines) {
        return "--lines " + Quoted(value) + ": the number of coloured lines must be 0 to " +
               std::to_string(kMostColouredLines);
      }
      options.colouredLines = lines;
      break;
    }
    // An option that takes a value but has no case above would land here and be accepted with its
    // value dropped, so a new entry in kOptions with takesValue set needs its own case.
    default:
      break;
  }
  return "";
}

}  // namespace

// The words must come without the program's name, since the first one is already read as an
// option. Settings that no option names keep what the caller put into options.
std::string ParseSignatureOptions(std::span<const std::string_view> arguments,
                                  SignatureOptions& options) {
  // These flags record that an option was given, which its value cannot always show: --tolerance 5
  // equals the default that the usage text names.
  bool toleranceGiven = false;
  bool plotOptionGiven = false;
  bool sampleOptionGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A single dash as in "-h" is refused here, and so is a bare "--", which does not end the
    // options.
    if (!argument.starts_with("--") || argument == "--") {
      return "unexpected argument " + Quoted(argument) + "; every setting is an option";
    }
    std::string_view name = argument.substr(2);
    // Being optional, it tells "--output=", an empty value that TakeValue refuses, from
    // "--output", which takes the next word.
    std::optional<std::string_view> value;
    // Only the first "=" separates, so a value may hold more of them: "--output=a=b.tex" names the
    // file "a=b.tex".
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionName* found = nullptr;
    if (std::string error = FindOption(name, found); !error.empty()) return error;
    // Errors show the full name even when the user shortened it: "--spectrum-o=1" is reported as
    // "--spectrum-only".
    const std::string optionText = "--" + std::string(found->name);
    if (!found->takesValue) {
      if (value) return "option " + Quoted(optionText) + " takes no value";
    } else if (!value) {
      if (i + 1 == arguments.size()) return "option " + Quoted(optionText) + " needs a value";
      // The next word is taken whatever it begins with, so "--tolerance -1" gets the message about
      // the tolerance rather than one about an unexpected argument. The increment keeps the loop
      // from reading it again as an option.
      value = arguments[++i];
    }

    switch (found->option) {
      case Option::kHelp:
        // Reading goes on after --help and --version, so a bad word later on still gives an error.
        options.help = true;
        break;
      case Option::kVersion:
        options.version = true;
        break;
      case Option::kCheck:
        options.check = true;
        break;
      case Option::kSpectrum:
        options.spectrum = true;
        break;
      case Option::kSpectrumOnly:
        options.spectrumOnly = true;
        break;
      default:
        // The cases above are exactly the options without a value, so value is set whenever this
        // is reached.
        if (std::string error = TakeValue(found->option, *value, options); !error.empty()) {
          return error;
        }
        break;
    }
    if (found->option == Option::kTolerance) toleranceGiven = true;
    if (found->option == Option::kMaterial || found->option == Option::kCarrier ||
        found->option == Option::kMatchWithin) {
      sampleOptionGiven = true;
    }
    // The options that --check refuses. A new plot option has to be added here, or --check would
    // accept it without a word.
    if (found->option == Option::kOutput || found->option == Option::kPoints ||
        found->option == Option::kWindow || found->option == Option::kRange ||
        found->option == Option::kTauRange || found->option == Option::kLines ||
        found->option == Option::kSpectrum || found->option == Option::kSpectrumOnly ||
        found->option == Option::kGates || found->option == Option::kLockIn) {
      plotOptionGiven = true;
    }
  }
  if (toleranceGiven && !options.check) return "--tolerance goes with --check only";
  // The sample options are not among those counted as plot options, yet --check cannot be combined
  // with them: without --points they fail here, and with it the next test refuses the --points.
  if (sampleOptionGiven && options.pointsName.empty()) {
    return "--material, --carrier and --match-within go with --points only";
  }
  if (options.check && plotOptionGiven) {
    return "--check writes no plot: --output, --points, --window, --range, --tau-range, "
           "--lines and the spectrum's options do not go with it";
  }
  if (options.spectrum && options.spectrumOnly) {
    return "--spectrum and --spectrum-only do not go together";
  }
  // If both are given without a spectrum, the message names --lock-in; their conflict with each
  // other is reported only once a spectrum is asked for.
  if ((options.gateFirst || options.lockInPeriod) && !options.spectrum && !options.spectrumOnly) {
    return std::string(options.lockInPeriod ? "--lock-in" : "--gates") +
           " goes with --spectrum or --spectrum-only";
  }
  if (options.gateFirst && options.lockInPeriod) {
    return "--gates and --lock-in do not go together: a spectrum is of a boxcar or of a lock-in";
  }
  return "";
}

// The numbers in this text are typed in. The error for --lines takes its limit from
// kMostColouredLines, but "at most 36" here does not, so a change of that constant, of a default
// or of the option table needs an edit here as well.
std::string SignatureUsage() {
  return "Usage: dravolin-signatures [OPTION]...\n"
         "Draws the signatures of the library's defect levels that the configuration\n"
         "selects as an Arrhenius plot (a LaTeX document with a pgfplots axis), ranks\n"
         "them against measured points, or checks their stored peak temperatures.\n"
         "\n"
         "  --config FILE        the configuration file (default DRAVOLIN.CON); its\n"
         "                       line 4 names the library\n"
         "  --library FILE       the library, in place of line 4\n"
         "  --output FILE        the LaTeX document (default SIGNATURES.TEX; line 5\n"
         "                       names the table's output, not this one's)\n"
         "  --points FILE        measured points of an unknown trap, lines of T,tau\n"
         "                       in K and s (or T,rate in K and 1/s under a header\n"
         "                       line T,rate), separated by , ; a tab or blanks: drawn\n"
         "                       over the lines, fitted, and the records of the sample's\n"
         "                       material and carrier ranked by how well they match;\n"
         "                       with the spectra, a measured scan (T,signal)\n"
         "  --material NAME      the sample's material (default: line 25, unless ALL)\n"
         "  --carrier n|p        the carrier of the trap, electrons or holes\n"
         "                       (default: line 26, unless 0)\n"
         "  --match-within KELVIN  the best record matches the points when the RMS\n"
         "                       of its temperature differences is within this\n"
         "                       (default 3)\n"
         "  --window SECONDS     the rate window, in place of line 35\n"
         "  --range TMIN:TMAX    draw the plot from TMIN to TMAX kelvin only: the axes,\n"
         "                       the lines, the points and the fit\n"
         "  --tau-range MIN:MAX  draw each line only where its time constant lies\n"
         "                       from MIN to MAX seconds (default 1E-6:100)\n"
         "  --lines N            draw the N best-ranked lines, or without points the\n"
         "                       first N, in colour with labels and in the key, the\n"
         "                       others thin and grey (default 12, at most 36)\n"
         "  --spectrum           add the DLTS spectra the coloured lines would give\n"
         "  --spectrum-only      write the spectra in place of the Arrhenius plot\n"
         "  --gates T1:T2        the boxcar's gates in s (default: the rate window\n"
         "                       times ln 2, and twice that)\n"
         "  --lock-in PERIOD     a lock-in of this period in s in place of the boxcar\n"
         "  --check              list the records whose measured peak temperature is\n"
         "                       more than the tolerance off the computed one\n"
         "  --tolerance KELVIN   the tolerance of --check (default 5)\n"
         "  --help               this text\n"
         "  --version            the version\n"
         "\n"
         "Exit status: 0 when the work is done, 1 when a file cannot be read or\n"
         "written, 2 for a command line that cannot be used (also when points are\n"
         "given and neither an option nor the configuration names the sample's\n"
         "material or carrier).\n";
}

}  // namespace dravolin

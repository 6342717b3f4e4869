// The table of the configuration and layout lines and their checks.
#include "driver/configuration_lines.h"

#include <sstream>
#include <string>

#include "driver/diagnostics.h"
#include "support/number_text.h"
#include "support/path_file.h"
#include "support/text_utilities.h"

namespace dravolin {
namespace {

using enum LineCheck;
// Short names for the two files, so that each row of the table below fits on one line.
constexpr LineFile kConfig = LineFile::kConfiguration;
constexpr LineFile kLayout = LineFile::kLayout;

// One row a line, in line order within each file.
constexpr LineRule kRules[] = {
    // Configuration file. Lines 3 to 5 are the names, read with their own rules.
    {kConfig, 3, "layout file name", {}, kFileName},
    {kConfig, 4, "library file name", {}, kFileName},
    {kConfig, 5, "output file name", {}, kFileName},
    {kConfig, 6, "output mode", &Settings::outputMode, kNumber, 0, 3},
    {kConfig, 7, "header and footer switch", &Settings::writeHeaderFooter, kYesNo},
    {kConfig, 8, "column 9 mode", &Settings::column9Mode, kNumber},
    {kConfig, 9, "column 9 limit", &Settings::column9Limit, kNumber},
    {kConfig, 10, "column 9 width", &Settings::column9Width, kNumber},
    {kConfig, 11, "column 12 width", &Settings::column12Width, kNumber},
    {kConfig, 12, "column 30 width", &Settings::column30Width, kNumber},
    {kConfig, 13, "column 13 width", &Settings::column13Width, kNumber},
    {kConfig, 14, "trailing blanks switch", &Settings::keepTrailingBlanks, kYesNo},
    {kConfig, 15, "column 9 cut switch", &Settings::column9CutAtSeparator, kYesNo},
    {kConfig, 16, "column 12 cut switch", &Settings::column12CutAtSeparator, kYesNo},
    {kConfig, 17, "column 30 cut switch", &Settings::column30CutAtSeparator, kYesNo},
    {kConfig, 18, "energy mark", &Settings::energyMarkMode, kNumber, 0, 2},
    {kConfig, 19, "relation words switch", &Settings::relationWords, kYesNo},
    {kConfig, 20, "technique words switch", &Settings::techniqueWords, kYesNo},
    {kConfig, 21, "defect kind words switch", &Settings::defectKindWords, kYesNo},
    {kConfig, 22, "treatment style", &Settings::treatmentStyle, kNumber},
    {kConfig, 23, "field 1 value", &Settings::idSubValue, kNumber},
    {kConfig, 24, "field 1 test", &Settings::idSubTest, kNumber},
    {kConfig, 25, "material", &Settings::materialFilter, kMaterial},
    {kConfig, 26, "carrier", &Settings::carrierFilter, kNumber, 0, 2},
    {kConfig, 27, "highest field 23 code", &Settings::maxCode23, kNumber},
    {kConfig, 28, "highest relation code", &Settings::maxRelation, kNumber},
    {kConfig, 29, "lowest technique code", &Settings::minTechnique, kNumber},
    {kConfig, 30, "method code", &Settings::methodFilter, kNumber},
    {kConfig, 31, "defect kinds", &Settings::defectKindSet, kNumber},
    {kConfig, 32, "treatments required", &Settings::treatmentsRequired, kNumber},
    {kConfig, 33, "treatments excluded", &Settings::treatmentsExcluded, kNumber},
    {kConfig, 34, "tau temperature", &Settings::tauTemperature, kPositive},
    {kConfig, 35, "T-max time constant", &Settings::tmaxTimeConstant, kPositive},
    {kConfig, 36, "titles switch", &Settings::titlesFromConfig, kYesNo},
    {kConfig, 75, "column count", {}, kNumber, 0, 65535},
    {kConfig, 76, "column number", {}, kNumber, 1, kColumnNumbers},
    // Layout file.
    {kLayout, 3, "separator", &Settings::separator, kNone},
    {kLayout, 4, "rows of the first table", &Settings::firstTableRows, kNumber},
    {kLayout, 5, "rows of later tables", &Settings::nextTableRows, kNumber},
    {kLayout, 6, "row rules switch", &Settings::rowRules, kYesNo},
    {kLayout, 7, "column rules switch", &Settings::columnRules, kYesNo},
    {kLayout, 8, "header row switch", &Settings::repeatHeaderRow, kYesNo},
    {kLayout, 9, "row prefix", &Settings::rowPrefix, kNone},
    {kLayout, 10, "row suffix", &Settings::rowSuffix, kNone},
    {kLayout, 11, "table start line", &Settings::tableStartLine, kNone},
    {kLayout, 12, "table end line", &Settings::tableEndLine, kNone},
    {kLayout, 13, "header line count", {}, kNumber},
    {kLayout, 14, "footer line count", {}, kNumber},
};

constexpr std::size_t kLayoutStart = [] {
  std::size_t i = 0;
  while (kRules[i].file == kConfig) ++i;
  return i;
}();

// Strips blanks only, not tabs, and returns a view into the argument, so the text must outlive the
// result. "  65536 " has its first digit at 2 and its last at 6, which gives a length of 6 + 1 - 2
// = 5.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The empty text is not "all digits": without the first test find_first_not_of would return npos
// for it and the answer would be true.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Returns the middle part of a warning, or the empty text when the number is fine. The conversion
// is asked first. Only when it refuses does AllDigits separate a value that is too large ("70000")
// from text that is no number ("12abc", "-5").
std::string NumberProblem(const LineRule& rule, std::string_view text) {
  std::uint16_t n = 0;
  bool ok = false;
  TextToCard(text, n, ok);
  if (!ok) return AllDigits(Trimmed(text)) ? "is more than 65535" : "is no number";
  // With the default range of 0 to 65535 this can't be true for a 16-bit number, so only rows that
  // give their own limits get here. Output mode 7 against 0 to 3 becomes "is no output mode (0 to
  // 3)".
  if (n < rule.least || n > rule.most) {
    return "is no " + std::string(rule.what) + " (" + std::to_string(rule.least) + " to " +
           std::to_string(rule.most) + ")";
  }
  return {};
}

std::string PositiveProblem(std::string_view text) {
  double x = 0.0;
  bool ok = false;
  TextToReal(text, x, ok);
  // A comma in a refused number is most likely a decimal comma, as in "0,02", so the warning names
  // the mark that is expected.
  if (!ok) return Trimmed(text).find(',') != std::string_view::npos
                      ? "is no number (the decimal mark is a point)"
                      : "is no number";
  // Written as a negated comparison so that a NaN, for which every ordered comparison is false, is
  // reported too.
  if (!(x > 0.0)) return "is not above 0";
  return {};
}

std::string YesNoProblem(std::string_view text) {
  const std::string_view word = Trimmed(text);
  // front() on an empty view is undefined, so the empty word has to leave first.
  if (word.empty()) return {};
  // Only the first letter counts: "Yes please" and " no " both pass, while "J" and "1" do not.
  const char first = word.front();
  if (first == 'Y' || first == 'y' || first == 'N' || first == 'n') return {};
  return "is neither Y nor N";
}

std::string FileNameProblem(std::string_view text) {
  const std::string_view name = Trimmed(text);
  // A blank inside the name raises suspicion and a dot anywhere lifts it: "my out.tex" passes, "my
  // own note" does not. A note of a single word can't be told from a name and passes.
  if (name.find(' ') == std::string_view::npos || name.find('.') != std::string_view::npos) {
    return {};
  }
  return "looks like a note, not a file name";
}

// Stream output in its default format, so that the warning says "0" or "-5"; std::to_string would
// give "-5.000000".
std::string Number(double x) {
  std::ostringstream text;
  text << x;
  return text.str();
}

}  // namespace

// Both spans point into the constant table and stay valid for the whole run.
std::span<const LineRule> LineRules(LineFile file) {
  const std::span<const LineRule> all(kRules);
  return file == kConfig ? all.first(kLayoutStart) : all.subspan(kLayoutStart);
}

const LineRule& RuleOfLine(LineFile file, std::uint16_t line) {
  static constexpr LineRule kUnchecked{kConfig, 0, "", {}, kNone};
  for (const LineRule& rule : LineRules(file)) {
    if (rule.line == line) return rule;
  }
  // This rule has no target and checks nothing, so ReadRuledLine reads no line for it and
  // LineProblem returns the empty text.
  return kUnchecked;
}

void ReadRuledLine(FileAccess& files, FileRecord& f, const LineRule& rule, Settings& settings,
                   std::string& written) {
  written.clear();
  // get_if gives a pointer to the member pointer held in the variant. In settings.**cardinal the
  // first two characters are the operator .* and the last star follows that pointer.
  if (auto* cardinal = std::get_if<std::uint16_t Settings::*>(&rule.target)) {
    Text<80> line;
    files.ReadCardinalLine(f, settings.**cardinal, line);
    written = line.view();
  } else if (auto* real = std::get_if<double Settings::*>(&rule.target)) {
    Text<80> line;
    files.ReadRealLine(f, settings.**real, line);
    written = line.view();
  } else if (auto* yes = std::get_if<bool Settings::*>(&rule.target)) {
    Text<80> line;
    ReadYesNo(files, f, settings.**yes, line);
    written = line.view();
  } else if (auto* material = std::get_if<Text<8> Settings::*>(&rule.target)) {
    // The first 8 characters as they stand: a comment that starts within
    // them becomes part of the filter, the rest of the line is dropped.
    Text<8> line;
    files.ReadLine(f, line);
    // The setting takes the normalized name, but written keeps the raw characters, so a warning
    // quotes what the user typed: 'GaAs *  ' read as 'GAAS*'.
    Normalize(line.view(), settings.**material);
    written = line.view();
  } else if (auto* separator = std::get_if<Text<20> Settings::*>(&rule.target)) {
    ReadCommentFreeLine(files, f, settings.**separator);
    // Here the setting itself receives the line. written is a copy, so it still holds the whole
    // text if the setting is reduced afterwards.
    written = (settings.**separator).view();
  } else if (auto* text = std::get_if<LayoutLine Settings::*>(&rule.target)) {
    ReadCommentFreeLine(files, f, settings.**text);
    written = (settings.**text).view();
  }
}

std::string LineProblem(const LineRule& rule, std::string_view written, std::string_view reading) {
  // An empty line is what a file that ends early gives too; it reads as
  // 0, N or the empty text, as it always did.
  if (Trimmed(written).empty()) return {};
  std::string problem;
  switch (rule.check) {
    case kNone:
      return {};
    case kNumber:
      problem = NumberProblem(rule, written);
      break;
    case kPositive:
      problem = PositiveProblem(written);
      break;
    case kYesNo:
      problem = YesNoProblem(written);
      break;
    case kMaterial:
      // For this check written is the raw start of the line with no comment cut off, so an
      // asterisk in it has also entered the filter.
      if (written.find('*') != std::string_view::npos) {
        problem = "holds a comment within the 8 characters of a material";
      }
      break;
    case kFileName:
      problem = FileNameProblem(written);
      break;
  }
  if (problem.empty()) return {};
  // Quoted shortens long text to its first 20 characters. The parts join to, for example, "'12abc'
  // is no number; read as 12".
  return Quoted(written, 20) + " " + problem + "; read as " + std::string(reading);
}

// Takes the value back out of the settings, so it is meaningful only after ReadRuledLine has
// stored the line.
std::string Reading(const LineRule& rule, const Settings& settings) {
  if (auto* cardinal = std::get_if<std::uint16_t Settings::*>(&rule.target)) {
    return std::to_string(settings.**cardinal);
  }
  if (auto* real = std::get_if<double Settings::*>(&rule.target)) return Number(settings.**real);
  if (auto* yes = std::get_if<bool Settings::*>(&rule.target)) return settings.**yes ? "Y" : "N";
  if (auto* material = std::get_if<Text<8> Settings::*>(&rule.target)) {
    return Quoted((settings.**material).view());
  }
  // Reached by the separator and layout text rows, whose check is kNone and needs no such text,
  // and by the rows without a target, for which the caller has to word the reading itself.
  return {};
}

}  // namespace dravolin

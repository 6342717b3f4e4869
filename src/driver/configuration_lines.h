// The lines of the configuration file and the layout file that hold one
// setting each, in one table: where each setting goes, and what text the
// line takes. A text that no user can mean (no number on a number line, a
// mode with no meaning, a note where a file name belongs) is read as it
// always was and gets one warning line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "driver/settings.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

enum class LineFile { kConfiguration, kLayout };

// What a line's text may be.
enum class LineCheck {
  kNone,
  kNumber,     // an unsigned number from least to most; an empty line is 0
  kPositive,   // a real number above 0; an empty line is 0
  kYesNo,      // a text that begins with Y or N, or nothing
  kMaterial,   // a material name: no comment that begins within its 8 characters
  kFileName,   // a file name, not a note: no blanks inside, or else a dot
};

// Where a line's setting goes; the type decides how the line is read. None
// for the lines whose reading is more than one setting's (the names, the
// counts): the configuration reader reads those itself and checks them here.
using LineTarget =
    std::variant<std::monostate, std::uint16_t Settings::*, double Settings::*, bool Settings::*,
                 Text<8> Settings::*, Text<20> Settings::*, LayoutLine Settings::*>;

struct LineRule {
  LineFile file;
  // The line number; for the column numbers, the first of them.
  std::uint16_t line;
  // What the line holds, as the warnings name it.
  std::string_view what;
  LineTarget target;
  LineCheck check;
  std::uint16_t least = 0;
  std::uint16_t most = 65535;
};

// Every rule of one file, in line order.
std::span<const LineRule> LineRules(LineFile file);
// The rule of one line of a file; a rule that checks nothing when the table has none.
const LineRule& RuleOfLine(LineFile file, std::uint16_t line);

// Reads the line of the rule into its setting, as the line has always been
// read; written := the line's text as the check takes it (its comment cut
// off where the reader cuts it). Nothing for a rule without a target.
void ReadRuledLine(FileAccess& files, FileRecord& f, const LineRule& rule, Settings& settings,
                   std::string& written);

// The warning for a line whose text the rule does not take, without the
// file and line: "'0,02' is no number; read as 0"; empty when the text is
// one the line takes. reading is how the text was read, as the warning says it.
std::string LineProblem(const LineRule& rule, std::string_view written, std::string_view reading);

// How the setting of the rule was read, as a warning says it: "0", "N", "'GAAS*'".
std::string Reading(const LineRule& rule, const Settings& settings);

}  // namespace dravolin

// The one-line messages on standard error that say what failed and with
// which file. They never go onto the text screen.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "support/dos_calls.h"

namespace dravolin {

// The name the conversion's messages begin with.
inline constexpr std::string_view kProgramName = "dravolin";

// Where the one-line messages go, and the name of the program that says
// them.
struct Diagnostics {
  // Implicit: a stream alone receives the conversion's messages.
  Diagnostics(std::ostream& to, std::string_view name = kProgramName)
      : stream(to), program(name) {}
  std::ostream& stream;
  std::string_view program;
};

// The text with each control byte in it (below 32, and 127) as \x and two
// lower-case hex digits, so that nothing of it acts on a terminal.
std::string Visible(std::string_view text);

// Writes the program's name, ": " and the line made Visible.
void Say(const Diagnostics& diagnostics, std::string_view line);

// Most characters of a refused name that its message quotes.
inline constexpr std::size_t kQuotedName = 30;

// The text between single quotes; cut to its first most characters and
// "…" when it is longer.
std::string Quoted(std::string_view text, std::size_t most = std::string_view::npos);

// The refusal of a name longer than the limit of characters a name holds:
// "library file name 'LLL…' is longer than 78 characters"; empty when the
// name fits. Blanks at its end do not count.
std::string NameTooLong(std::string_view what, std::string_view name, std::size_t limit);

// "cannot open configuration file 'DRAVOLIN.CON': file not found"
std::string FileFailure(std::string_view action, std::string_view what, std::string_view name,
                        const DosCalls& calls, std::uint16_t error);

}  // namespace dravolin

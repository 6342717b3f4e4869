// Run-time stops: a failed run-time check (or the break key) ends the
// program at once. The stop unwinds to main, which writes the reason to
// standard output and ends with the stop's status, so every owner of a
// resource (the terminal above all) gets to put it back.
#pragma once

#include <string>

namespace dravolin {

struct RunTimeStop {
  std::string reason;
  int status = 2;  // 1 for "warning" and "stopped"
};

// The text written to standard output for a stop: CR LF, "===> ", one more
// blank, the reason, CR LF.
std::string RunTimeStopText(const RunTimeStop& stop);

// Throws the stop for the break key when it has been pressed.
class BreakKey;
void CheckBreak(BreakKey& breakKey);

}  // namespace dravolin

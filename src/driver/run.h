// One run of the program: the banner, the three parameters, the help text,
// then configuration, library header, output file, header lines, records,
// footer lines, closing and the final console line, strictly in that order.
#pragma once

#include "platform/machine.h"

namespace dravolin {

// Exit statuses.
inline constexpr int kCompleteRun = 0;
inline constexpr int kFailedRun = 1;

// The whole run on the machine; gives the exit status: 0 for a complete run
// and for the help text, 1 for a run that a failed step stopped or that
// could not write or read everything it should have. A run-time stop leaves
// it as a RunTimeStop.
int RunConversion(Machine& machine);

}  // namespace dravolin

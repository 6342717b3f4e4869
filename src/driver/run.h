// One run of the program: the banner, the three parameters, the help text,
// then configuration, library header, output file, header lines, records,
// footer lines, closing and the final console line, strictly in that order.
#pragma once

#include <optional>
#include <string>

#include "platform/machine.h"

namespace dravolin {

// Exit statuses.
inline constexpr int kCompleteRun = 0;
inline constexpr int kFailedRun = 1;

// The environment variable that asks for the output file in UTF-8: it names
// the code page of the library's texts (437, 850 or 1252, also cp850).
inline constexpr char kEncodingVariable[] = "DRAVOLIN_ENCODING";
// The environment variable that sets the number of worker threads.
inline constexpr char kThreadsVariable[] = "DRAVOLIN_THREADS";

// What a run takes from its environment.
struct RunEnvironment {
  // The value of kEncodingVariable. Unset or empty, the output's bytes are
  // those of the library, the configuration and the layout as they stand.
  std::optional<std::string> encoding;
  // The value of kThreadsVariable: how many workers make rows ahead
  // (RowWorkers::ThreadsFor). Unset, as many as the processors make worth
  // it.
  std::optional<std::string> threads;
};

// The whole run on the machine; gives the exit status: 0 for a complete run
// and for the help text, 1 for a run that a failed step stopped or that
// could not write or read everything it should have (also for an encoding
// that names no code page: nothing is opened then). A run-time stop leaves
// it as a RunTimeStop.
int RunConversion(Machine& machine, const RunEnvironment& environment = {});

}  // namespace dravolin

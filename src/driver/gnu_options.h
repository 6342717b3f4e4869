// --help and --version: the two answers a user of today's systems expects,
// written to standard output before anything touches the screen.
#pragma once

#include <ostream>

#include "platform/command_tail.h"

namespace dravolin {

// TRUE when the first parameter, split as the run splits it, is exactly
// --help or --version; the answer has then been written to out. Any other
// parameter, "?" included, is left to the run.
bool AnswerGnuOption(const CommandTail& tail, std::ostream& out);

}  // namespace dravolin

// The break held back from worker threads on Windows: nothing to do. The
// console calls its break handler on a thread of its own, and the handler
// ends the waiting call of the run's thread by that thread's handle.
#include "platform/break_signals_held.h"

namespace dravolin {

BreakSignalsHeld::BreakSignalsHeld() { static_cast<void>(saved_); }

BreakSignalsHeld::~BreakSignalsHeld() = default;

}  // namespace dravolin

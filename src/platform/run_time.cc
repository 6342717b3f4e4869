// Run-time stops.
#include "platform/run_time.h"

#include "platform/break_key.h"

namespace dravolin {

std::string RunTimeStopText(const RunTimeStop& stop) { return "\r\n===>  " + stop.reason + "\r\n"; }

void CheckBreak(BreakKey& breakKey) {
  if (breakKey.Pressed()) throw RunTimeStop{"warning", 1};
}

}  // namespace dravolin

// How many processors this process may run on, for the number of threads
// worth starting.
#pragma once

namespace dravolin {

// The processors the system lets this process run on: fewer than the
// machine has when its affinity is limited (taskset, a container's set of
// processors). At least 1.
unsigned UsableProcessors();

}  // namespace dravolin

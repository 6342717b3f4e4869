// The processors of the process's affinity mask.
#include "platform/processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace dravolin {

unsigned UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    // Each set bit is one usable processor, so a mask of 0xB gives 3.
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  const unsigned count = std::thread::hardware_concurrency();
  // The library may return 0 for an unknown count; the result is still at least 1.
  return count > 0 ? count : 1;
}

}  // namespace dravolin

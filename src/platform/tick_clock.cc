// The tick counter from the system's monotonic clock.
#include "platform/tick_clock.h"

#include <chrono>
#include <cstdint>

namespace dravolin {

std::uint16_t MonotonicTickClock::ReadTickCounter() {
  using Seconds = std::chrono::duration<double>;
  const double seconds = Seconds(std::chrono::steady_clock::now() - start_).count();
  const auto ticks = static_cast<std::uint64_t>(seconds / TickLength);
  // The counter keeps the low 16 bits and wraps, as the BIOS count seen by a
  // 16-bit reader does.
  return static_cast<std::uint16_t>(ticks & 0xFFFF);
}

}  // namespace dravolin

// The real tick clock counts in ticks of the PC system clock.
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace dravolin {
namespace {

TEST(MonotonicTickClockTest, CountsTicksOfTheSystemClock) {
  MonotonicTickClock clock;
  const std::uint16_t start = clock.ReadTickCounter();
  // Three ticks of sleep are at least two whole ticks, whatever the system's
  // sleep and clock granularity; the count is read as a 16-bit difference.
  std::this_thread::sleep_for(std::chrono::duration<double>(3 * TickLength));
  const std::uint16_t elapsed = static_cast<std::uint16_t>(clock.ReadTickCounter() - start);
  EXPECT_GE(elapsed, 2);
}

}  // namespace
}  // namespace dravolin

// A tick clock for tests: every read gives the current count and then
// advances it by step, so a wait costs no time and the reads show how long
// it lasted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tick_clock.h"

namespace dravolin {

class SteppingClock final : public TickClock {
 public:
  // A step of 0 never lets a wait end.
  explicit SteppingClock(std::uint16_t start = 0, std::uint16_t step = 1)
      : now(start), step(step) {}

  std::uint16_t ReadTickCounter() override {
    std::uint16_t value = now;
    reads.push_back(value);
    now = static_cast<std::uint16_t>(now + step);  // wraps like the real counter
    return value;
  }

  std::uint16_t now;
  std::uint16_t step;
  // Every value handed out, in order.
  std::vector<std::uint16_t> reads;
};

}  // namespace dravolin

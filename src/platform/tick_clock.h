// The system clock's tick counter: one tick is TickLength seconds, and the
// counter holds the low 16 bits of the ticks, so it wraps from 65535 to 0.
#pragma once

#include <chrono>
#include <cstdint>

namespace dravolin {

inline constexpr double TickLength = 0.0549254;

class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual std::uint16_t ReadTickCounter() = 0;
};

// Ticks of a monotonic clock since an arbitrary start.
class MonotonicTickClock final : public TickClock {
 public:
  std::uint16_t ReadTickCounter() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace dravolin

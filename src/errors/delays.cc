// Waits in clock ticks and the mouse reset after a handler run.
#include "errors/delays.h"

#include <chrono>
#include <thread>

namespace dravolin {

namespace {

// Mouse driver functions.
constexpr std::uint16_t kReset = 0;
constexpr std::uint16_t kShowPointer = 1;
constexpr std::uint16_t kHidePointer = 2;
constexpr std::uint16_t kSetPosition = 4;
constexpr std::uint16_t kSetRatios = 0x0F;

}  // namespace

Delays::Delays(TickClock& clock, Mouse& mouse) : clock_(clock), mouse_(mouse) {}

void Delays::Delay(std::uint16_t ms) {
  if (ms >= 100) {
    std::uint16_t start = clock_.ReadTickCounter();
    // Up to 120 ms one tick would do by computation; two are waited, since
    // the first tick may be almost over when the wait starts.
    std::uint16_t ticks = ms <= 120 ? 2 : static_cast<std::uint16_t>(ms / 1000.0 / TickLength);
    // The difference is taken modulo 65536, so a wait across the counter's
    // wrap from 65535 to 0 ends on time.
    while (static_cast<std::uint16_t>(clock_.ReadTickCounter() - start) < ticks) {
    }
    return;
  }
  if (ms <= 1) return;
  // A tick is too coarse for these; the program itself never asks for one.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Delays::RestoreMouse() {
  MouseState& m = mouseState;
  // Only the text screen is ever written, so the pointer is the driver's own.
  if (!m.present) return;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  bool wasShown = m.pointerWanted && m.pointerShown;
  if (wasShown) mouse_.CallDriver(kHidePointer, bx, cx, dx);
  m.pointerShown = false;
  m.pointerDrawn = false;
  mouse_.CallDriver(kReset, bx, cx, dx);
  cx = m.x;
  dx = m.y;
  mouse_.CallDriver(kSetPosition, bx, cx, dx);
  if (m.ratioSetting == 2) {
    cx = m.horizontalRatio;
    dx = m.verticalRatio;
    mouse_.CallDriver(kSetRatios, bx, cx, dx);
  }
  if (wasShown) {
    if (m.pointerWanted && !m.pointerShown) mouse_.CallDriver(kShowPointer, bx, cx, dx);
    m.pointerShown = true;
  }
}

}  // namespace dravolin

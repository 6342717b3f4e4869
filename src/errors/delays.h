// Waits counted in clock ticks, which hold a notice on the screen, and the
// reset of the mouse driver after a handler has run.
#pragma once

#include <cstdint>

#include "platform/mouse.h"
#include "platform/tick_clock.h"

namespace dravolin {

// What the mouse driver is to be given back after a handler run. No run of
// this program registers a mouse, so present stays FALSE.
struct MouseState {
  bool present = false;
  bool pointerWanted = false;
  bool pointerShown = false;
  bool pointerDrawn = false;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t ratioSetting = 0;  // 2: the ratios are restored too
  std::uint16_t horizontalRatio = 0;
  std::uint16_t verticalRatio = 0;
  std::uint16_t screenKindSetting = 0;
  std::uint16_t restoreRequest = 0;  // 1: RestoreMouse after every handler run
};

class Delays {
 public:
  Delays(TickClock& clock, Mouse& mouse);

  MouseState mouseState;

  // From 100 ms on: whole ticks (at least 2), counted across the wrap of the
  // 16-bit counter; 0 and 1 return at once; 2 to 99 wait about that long.
  void Delay(std::uint16_t ms);
  // Resets the driver and puts the pointer back; nothing without a mouse.
  void RestoreMouse();

 private:
  TickClock& clock_;
  Mouse& mouse_;
};

}  // namespace dravolin

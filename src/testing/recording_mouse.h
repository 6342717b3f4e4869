// A mouse driver for tests: logs every driver call with the registers it
// was given, and answers function 3 with a settable pointer position.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mouse.h"

namespace dravolin {

struct MouseCall {
  std::uint16_t function = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;

  friend bool operator==(const MouseCall&, const MouseCall&) = default;
};

class RecordingMouse final : public Mouse {
 public:
  void CallDriver(std::uint16_t function, std::uint16_t& bx, std::uint16_t& cx,
                  std::uint16_t& dx) override {
    calls.push_back({function, bx, cx, dx});
    if (function == 3) {
      cx = pointerX;
      dx = pointerY;
    }
  }

  std::uint16_t pointerX = 0;
  std::uint16_t pointerY = 0;
  std::vector<MouseCall> calls;
};

}  // namespace dravolin

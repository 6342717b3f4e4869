// The mouse driver's functions (reset, show, hide, read and set the pointer,
// set the ratios). No run of the program registers a mouse, so the real
// driver is one that has no mouse behind it.
#pragma once

#include <cstdint>

namespace dravolin {

class Mouse {
 public:
  virtual ~Mouse() = default;
  // Calls driver function `function` with the registers BX, CX and DX.
  virtual void CallDriver(std::uint16_t function, std::uint16_t& bx, std::uint16_t& cx,
                          std::uint16_t& dx) = 0;
};

class NoMouse final : public Mouse {
 public:
  void CallDriver(std::uint16_t, std::uint16_t&, std::uint16_t&, std::uint16_t&) override {}
};

}  // namespace dravolin

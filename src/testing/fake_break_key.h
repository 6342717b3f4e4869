// A break key for tests: pressed when the test says so.
#pragma once

#include "platform/break_key.h"

namespace dravolin {

struct FakeBreakKey final : BreakKey {
  bool pressed = false;
  bool Pressed() override { return pressed; }
};

}  // namespace dravolin

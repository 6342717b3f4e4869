// The break key: Ctrl-Break, or whatever the system offers in its place.
#pragma once

namespace dravolin {

class BreakKey {
 public:
  virtual ~BreakKey() = default;
  // TRUE once the key has been pressed.
  virtual bool Pressed() = 0;
};

}  // namespace dravolin

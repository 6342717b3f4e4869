// The break key. A POSIX terminal has one interrupt key, so SIGINT and
// SIGTERM play the part of Ctrl-Break.
#pragma once

namespace dravolin {

class BreakKey {
 public:
  virtual ~BreakKey() = default;
  // TRUE once the key has been pressed.
  virtual bool Pressed() = 0;
};

// Watches SIGINT and SIGTERM from its construction on.
class SignalBreakKey final : public BreakKey {
 public:
  SignalBreakKey();
  bool Pressed() override;
};

}  // namespace dravolin

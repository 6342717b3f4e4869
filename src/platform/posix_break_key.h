// The break key on a POSIX system. A terminal has one interrupt key, so
// SIGINT and SIGTERM play the part of Ctrl-Break.
#pragma once

#include "platform/break_key.h"

namespace dravolin {

// Watches SIGINT and SIGTERM from its construction on.
class SignalBreakKey final : public BreakKey {
 public:
  SignalBreakKey();
  bool Pressed() override;
};

}  // namespace dravolin

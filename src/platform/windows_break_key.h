// The break key on the Windows console: Ctrl-Break and Ctrl-C.
#pragma once

#include "platform/break_key.h"

namespace dravolin {

// Watches Ctrl-Break and Ctrl-C from its construction on. The console calls
// its handler on a thread of its own; the run polls the flag where no file
// call is in progress.
class ConsoleBreakKey final : public BreakKey {
 public:
  ConsoleBreakKey();
  bool Pressed() override;
};

}  // namespace dravolin

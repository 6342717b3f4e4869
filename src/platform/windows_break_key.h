// The break key on the Windows console: Ctrl-Break and Ctrl-C.
#pragma once

#include "platform/break_key.h"

namespace dravolin {

// Watches Ctrl-Break and Ctrl-C from its construction on, for the thread
// that constructs it. The console calls its handler on a thread of its own;
// the handler cancels the file call the run's thread is waiting in, and the
// run polls the flag before and after every file call.
class ConsoleBreakKey final : public BreakKey {
 public:
  // Sets the console's handler for the calling thread; safe to call again,
  // the first call counts. The constructor calls it.
  static void Install();

  ConsoleBreakKey();
  bool Pressed() override;
};

}  // namespace dravolin

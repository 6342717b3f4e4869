// The break key on a POSIX system. A terminal has one interrupt key, so
// SIGINT and SIGTERM play the part of Ctrl-Break.
#pragma once

#include "platform/break_key.h"

namespace dravolin {

// Watches SIGINT and SIGTERM from its construction on.
class SignalBreakKey final : public BreakKey {
 public:
  // Sets the handlers of the break signals, lets them reach the calling
  // thread, and ignores SIGPIPE and SIGXFSZ, so that a write to a pipe
  // without a reader or past the file size limit fails instead of ending the
  // process. Safe to call again; the constructor calls it.
  static void Install();

  // Ignores SIGPIPE and SIGXFSZ alone, for a program that does not watch the
  // break key: its failed writes are its own to report.
  static void IgnoreWriteSignals();

  SignalBreakKey();
  bool Pressed() override;
};

}  // namespace dravolin

// Keeps the break key's signal from the threads that work beside the run.
#pragma once

#include <cstdint>

namespace dravolin {

// While one stands, the calling thread takes no break signal, and every
// thread started meanwhile keeps it so for its whole life: the break must
// come to the thread that makes the file calls, whose waiting call it ends.
// Start worker threads under one; the end gives the thread back its signals
// (a break that came meanwhile arrives then).
class BreakSignalsHeld {
 public:
  BreakSignalsHeld();
  ~BreakSignalsHeld();
  BreakSignalsHeld(const BreakSignalsHeld&) = delete;
  BreakSignalsHeld& operator=(const BreakSignalsHeld&) = delete;

 private:
  // The signal mask the thread had, where the system has one.
  alignas(8) unsigned char saved_[128];
};

}  // namespace dravolin

// The library's own consistency: the records whose stored peak temperature
// (field 21) is more than a tolerance off the T-max that their signature
// gives at the stored time constant (field 22).
#pragma once

#include <cstdint>
#include <vector>

#include "signatures/signature.h"

namespace dravolin {

struct PeakMismatch {
  std::uint32_t index = 0;  // into the signatures
  double computed = 0.0;    // K; 0 when no T-max is found up to 600 K
  double difference = 0.0;  // computed - measured, K; not used when computed is 0
  bool offTolerance = true;  // more than the tolerance off, or no T-max
};

struct PeakCheck {
  std::vector<PeakMismatch> mismatches;  // the largest difference first, no T-max before all
  std::uint32_t checked = 0;             // signatures with a measured peak
  // Every signature with a stored peak but no stored time constant,
  // computed at the window instead, in the same order.
  std::vector<PeakMismatch> atWindow;
};

// Checks the stored peaks against the T-max at their stored time constant;
// a peak stored without a time constant against the T-max at the window.
PeakCheck CheckPeaks(const std::vector<Signature>& signatures, SignaturePhysics& physics,
                     double tolerance, double window);

}  // namespace dravolin

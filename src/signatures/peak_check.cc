// Checking the stored peak temperatures against the signatures.
#include "signatures/peak_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin {

PeakCheck CheckPeaks(const std::vector<Signature>& signatures, SignaturePhysics& physics,
                     double tolerance) {
  PeakCheck check;
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    const Signature& s = signatures[i];
    if (!s.measuredPeak) continue;
    ++check.checked;
    physics.Select(s);
    PeakMismatch m;
    m.index = i;
    m.computed = physics.PeakTemperature(s, s.measuredTimeConstant);
    m.difference = m.computed - s.measuredTemperature;
    if (m.computed > 0.0 && std::fabs(m.difference) <= tolerance) continue;
    check.mismatches.push_back(m);
  }
  const auto size = [](const PeakMismatch& m) {
    return m.computed > 0.0 ? std::fabs(m.difference) : std::numeric_limits<double>::infinity();
  };
  std::stable_sort(check.mismatches.begin(), check.mismatches.end(),
                   [&size](const PeakMismatch& a, const PeakMismatch& b) { return size(a) > size(b); });
  return check;
}

}  // namespace dravolin

// Checking the stored peak temperatures against the signatures.
#include "signatures/peak_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin {

PeakCheck CheckPeaks(const std::vector<Signature>& signatures, SignaturePhysics& physics,
                     double tolerance, double window) {
  PeakCheck check;
  for (std::uint32_t i = 0; i < signatures.size(); ++i) {
    const Signature& s = signatures[i];
    // Only records with a stored peak of either kind go on; the rest are not counted in checked.
    if (!s.measuredPeak && !s.peakWithoutTimeConstant) continue;
    physics.Select(s);
    PeakMismatch m;
    m.index = i;
    m.computed = physics.PeakTemperature(s, s.measuredPeak ? s.measuredTimeConstant : window);
    m.difference = m.computed - s.measuredTemperature;
    // Asked as a negation so that a NaN counts as off. A difference equal to the tolerance still
    // passes: 5.0 K off at a tolerance of 5.0 is no mismatch.
    m.offTolerance = !(m.computed > 0.0 && std::fabs(m.difference) <= tolerance);
    if (s.peakWithoutTimeConstant) {
      check.atWindow.push_back(m);
      continue;
    }
    ++check.checked;
    if (m.offTolerance) check.mismatches.push_back(m);
  }
  const auto size = [](const PeakMismatch& m) {
    // Without a T-max the difference is just minus the stored temperature, so infinity puts such
    // records first. Equal sizes keep the signatures' order through the stable sort.
    return m.computed > 0.0 ? std::fabs(m.difference) : std::numeric_limits<double>::infinity();
  };
  for (std::vector<PeakMismatch>* list : {&check.mismatches, &check.atWindow}) {
    std::stable_sort(list->begin(), list->end(), [&size](const PeakMismatch& a, const PeakMismatch& b) {
      return size(a) > size(b);
    });
  }
  return check;
}

}  // namespace dravolin

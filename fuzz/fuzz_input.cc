// The fuzz targets' stop for a broken property.
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace dravolin {

void PropertyFailed(const char* what) {
  std::fprintf(stderr, "property does not hold: %s\n", what);
  std::abort();
}

}  // namespace dravolin

// Fuzzes the real texts in both directions. A real written must be a text
// of the written form that reads back as a valid number near the value (as
// near as the decimals written allow); a text read as not valid leaves 0.0,
// and one read as valid is finite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_input.h"
#include "support/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);
  // Decimals -20 to 20, negative for the exponent form.
  const auto digits = static_cast<std::int16_t>(input.Byte() % 41 - 20);
  const std::uint16_t width = input.Byte() % 40;
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= std::uint64_t{input.Byte()} << (8 * k);
  const double x = std::bit_cast<double>(bits);

  char s[128];
  const std::size_t capacity = 1 + input.Byte() % (sizeof s - 1);
  bool ok = false;
  RealToText(x, digits, width, std::span<char>(s, capacity), ok);
  if (ok) {
    const void* zero = std::memchr(s, '\0', capacity);
    std::string_view text(s, zero ? static_cast<const char*>(zero) - s : capacity);
    FUZZ_CHECK(text.find_first_not_of(" -.0123456789E+") == std::string_view::npos);
    FUZZ_CHECK(text.size() >= std::min<std::size_t>(width, capacity));
    double y = 1.0;
    bool readOk = false;
    TextToReal(text, y, readOk);
    FUZZ_CHECK(readOk);
    // The value as it is written: below the least real it is 0, above the
    // upper limit (about 1E99) it is that limit.
    double shown = std::fabs(x) < kLeastReal ? 0.0 : std::min(std::fabs(x), 1.0E99);
    shown = std::signbit(x) && shown != 0.0 ? -shown : shown;
    const double unit = digits < 0 ? std::fabs(shown) * std::pow(10.0, digits)
                                   : std::pow(10.0, -digits);
    FUZZ_CHECK(std::fabs(y - shown) <= unit + std::fabs(shown) * 1.0E-12 + 1.0E-99 * 2);
  }

  double read = 1.0;
  bool readOk = false;
  TextToReal(input.Rest(), read, readOk);
  FUZZ_CHECK(readOk ? std::isfinite(read) : read == 0.0);
  return 0;
}

// Fuzzes the whole-number texts in both directions. Every 16-bit value
// written must read back as itself; a text read as a valid number must
// write and read back as the same number; a signed value must come out as
// its decimal digits with the sign in front.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "support/number_text.h"

namespace {

std::string_view Written(const char* s, std::size_t capacity) {
  const void* end = std::memchr(s, '\0', capacity);
  return std::string_view(s, end ? static_cast<const char*>(end) - s : capacity);
}

std::string_view TrimmedFront(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);
  const std::uint16_t v = input.Word();
  const std::uint16_t width = input.Byte() % 12;

  char s[8];
  CardToText(v, s, width);
  std::uint16_t n = 1;
  bool ok = false;
  TextToCard(Written(s, sizeof s), n, ok);
  FUZZ_CHECK(ok && n == v);
  FUZZ_CHECK(Written(s, sizeof s).size() >= width || width > sizeof s);

  char signedText[8];
  const auto i = static_cast<std::int16_t>(v);
  IntToText(i, signedText, width);
  FUZZ_CHECK(TrimmedFront(Written(signedText, sizeof signedText)) == std::to_string(i));

  // The rest of the input as a text that is read.
  TextToCard(input.Rest(), n, ok);
  if (ok) {
    CardToText(n, s, 0);
    std::uint16_t again = 0;
    bool againOk = false;
    TextToCard(Written(s, sizeof s), again, againOk);
    FUZZ_CHECK(againOk && again == n);
  }
  return 0;
}

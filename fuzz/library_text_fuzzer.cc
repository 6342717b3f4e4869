// Fuzzes the library tools' two readers: the first byte chooses the way and
// the code page, the rest is the file. Whatever a library's text builds,
// the text written of it builds again, byte for byte; whatever library is
// written as text comes back from that text byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "library_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  using namespace dravolin::tools;
  FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  ToolOptions options;
  if ((choice & 6) == 2) options.encoding = CodePage::k437;
  if ((choice & 6) == 4) options.encoding = CodePage::k850;
  if ((choice & 6) == 6) options.encoding = CodePage::k1252;
  const std::string bytes(input.Rest());
  std::string error;
  if ((choice & 1) == 0) {
    std::string library;
    if (!BuildLibrary(bytes, "IN.CSV", options, library, error)) {
      FUZZ_CHECK(!error.empty());
      return 0;
    }
    std::string text;
    FUZZ_CHECK(WriteLibraryText(library, "OUT.DBF", options, text, error));
    std::string again;
    FUZZ_CHECK(BuildLibrary(text, "OUT.CSV", options, again, error));
    FUZZ_CHECK(again == library);
    return 0;
  }
  std::string text;
  if (!WriteLibraryText(bytes, "IN.DBF", options, text, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  std::string library;
  FUZZ_CHECK(BuildLibrary(text, "IN.CSV", options, library, error));
  FUZZ_CHECK(library == bytes);
  return 0;
}

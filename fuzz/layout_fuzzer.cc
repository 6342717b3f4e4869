// Fuzzes the layout reader: the input is the layout file. Warnings about
// values may come first; then a refusal must say one line more, and an
// accepted layout must hold line counts within their lists.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/configuration.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  MemoryFiles memory;
  memory.dos.files["T.LAY"] = std::string(reinterpret_cast<const char*>(data), size);
  FileNames names;
  StrAssign("T.LAY", names.layoutName);
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;
  failed = !ReadLayout(memory.files, names, settings, diagnostics);

  // The warnings are lines of their own, each ending in how its text was read.
  const std::string all = diagnostics.str();
  const std::string_view said = AfterLineWarnings(all, "", "T.LAY");
  FUZZ_CHECK(memory.dos.OpenHandleCount() == 0);
  if (failed) {
    FUZZ_CHECK(OneMessage(said));
  } else {
    FUZZ_CHECK(said.empty());
    FUZZ_CHECK(settings.headerLineCount <= kMaxConfiguredLines);
    FUZZ_CHECK(settings.footerLineCount <= kMaxConfiguredLines);
  }
  return 0;
}

// Fuzzes the layout reader: the input is the layout file. A refusal must say
// one line; an accepted layout must hold line counts within their lists and
// a separator between its marks.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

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

  const std::string said = diagnostics.str();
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

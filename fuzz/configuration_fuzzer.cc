// Fuzzes the configuration reader: the input is the configuration file, and
// a layout file of one line names nothing more. Warnings about values may
// come first; then a refusal must say one line more, and an accepted
// configuration must hold counts within their lists.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/configuration.h"
#include "fuzz_input.h"
#include "platform/screen_buffer.h"
#include "support/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  MemoryFiles memory;
  memory.dos.files["DRAVOLIN.CON"] = std::string(reinterpret_cast<const char*>(data), size);
  // Whatever layout name the input gives is not found, except this one.
  memory.dos.files["T.LAY"] = "layout\r\n";
  ScreenBuffer video;
  Console console(video);
  FileNames names;
  StrAssign("DRAVOLIN.CON", names.configName);
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;
  failed = !ReadConfiguration(memory.files, console, names, settings, diagnostics);

  // The warnings are lines of their own, each ending in how its text was read.
  const std::string all = diagnostics.str();
  const std::string_view said = AfterLineWarnings(all, "DRAVOLIN.CON", "");
  FUZZ_CHECK(!memory.files.StripComments);
  FUZZ_CHECK(memory.dos.OpenHandleCount() == 0);
  if (failed) {
    FUZZ_CHECK(OneMessage(said));
  } else {
    FUZZ_CHECK(said.empty());
    FUZZ_CHECK(settings.columnCount <= kMaxColumnCount);
    FUZZ_CHECK(settings.headerLineCount <= kMaxConfiguredLines);
    FUZZ_CHECK(settings.footerLineCount <= kMaxConfiguredLines);
  }
  return 0;
}

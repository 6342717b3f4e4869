// Fuzzes the library header reader: the input is the library file. The
// structure check must refuse with one line or accept a header whose record
// count is that of offset 4, and the file must be left closed on a refusal.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/library_header.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  MemoryFiles memory;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  memory.dos.files["LIB.DBF"] = bytes;
  FileNames names;
  StrAssign("LIB.DBF", names.libraryName);
  Settings settings;
  settings.titlesFromConfig = size > 0 && (data[0] & 1) != 0;
  FileRecord library;
  std::ostringstream diagnostics;
  bool failed = false;
  std::uint16_t recordCount = 7;
  failed = !OpenLibrary(memory.files, names, settings, library, diagnostics, recordCount);

  const std::string said = diagnostics.str();
  if (failed) {
    FUZZ_CHECK(recordCount == 7);
    FUZZ_CHECK(OneMessage(said));
    FUZZ_CHECK(memory.dos.OpenHandleCount() == 0);
  } else {
    FUZZ_CHECK(said.empty());
    FUZZ_CHECK(size >= 1057);
    FUZZ_CHECK(recordCount == (data[4] | data[5] << 8));
    FUZZ_CHECK(data[6] == 0 && data[7] == 0);
    FUZZ_CHECK(memory.dos.OpenHandleCount() == 1);
  }
  return 0;
}

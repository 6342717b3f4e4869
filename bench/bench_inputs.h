// Inputs shared by the benchmarks: the example files read from the source
// tree, a typical library record, a large library made by repeating the
// example library's records, and the settings the example configuration gives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/configuration.h"
#include "driver/settings.h"
#include "platform/screen_buffer.h"
#include "records/library_record.h"
#include "support/console.h"
#include "support/dos_calls.h"
#include "support/file_access.h"
#include "testing/fake_break_key.h"
#include "testing/library_image.h"
#include "testing/memory_dos.h"

namespace dravolin::bench {

// The bytes of examples/<name>; a missing file ends the benchmark at once,
// as every number measured without it would be meaningless.
inline std::string ExampleFile(std::string_view name) {
  const std::string path = std::string(DRAVOLIN_SOURCE_DIR) + "/examples/" + std::string(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "dravolin_bench: cannot read " << path << "\n";
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The main electron trap of the example library: every number field filled,
// coded fields in range, a long reference and note.
inline LibraryRecord TypicalRecord() {
  return MakeRecord({{1, "1"},
                     {2, "1"},
                     {3, "EL2"},
                     {4, "ET1"},
                     {5, "0/+"},
                     {6, "GaAs"},
                     {7, "N"},
                     {8, "1"},
                     {9, "Martin, Mitonneau, Mircea, El. Lett. 13 (1977)"},
                     {10, "19960514"},
                     {11, "2"},
                     {12, "As antisite related (AsGa)"},
                     {13, "LEC and VPE, n-type"},
                     {14, "0.825"},
                     {15, "0.066"},
                     {16, "1.2E-13"},
                     {18, "0.068"},
                     {20, "300-400"},
                     {21, "381.9"},
                     {22, "2.0E-02"},
                     {23, "1"},
                     {24, "1"},
                     {25, "2"},
                     {26, "3"},
                     {27, "7"},
                     {28, "1977"},
                     {29, "544"},
                     {30, "Main electron trap of melt-grown GaAs; photoquenchable."}});
}

// A library of `count` records: the example library's header with the count
// patched, and its records repeated in file order (deleted ones included).
inline std::string RepeatedLibrary(std::uint16_t count) {
  const std::string example = ExampleFile("LIBRARY.DBF");
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(example[i]); };
  const std::size_t headerLength = byteAt(8) | (byteAt(9) << 8);
  const std::size_t recordLength = byteAt(10) | (byteAt(11) << 8);
  const std::size_t exampleCount = byteAt(4) | (byteAt(5) << 8) | (byteAt(6) << 16);
  if (recordLength != kLibraryRecordLength || exampleCount == 0 ||
      headerLength + exampleCount * recordLength > example.size()) {
    std::cerr << "dravolin_bench: examples/LIBRARY.DBF is not a library of 512-byte records\n";
    std::exit(1);
  }
  std::string bytes = example.substr(0, headerLength);
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<char>((std::uint32_t{count} >> (8 * i)) & 0xFF);
  bytes.reserve(headerLength + std::size_t{count} * recordLength + 1);
  for (std::size_t r = 0; r < count; ++r) {
    bytes.append(example, headerLength + (r % exampleCount) * recordLength, recordLength);
  }
  bytes += '\x1A';
  return bytes;
}

// The settings of examples/DRAVOLIN.CON with examples/TEX.LAY, read by the
// program's own reader from files in memory.
inline Settings ExampleSettings() {
  MemoryDos dos;
  dos.files["DRAVOLIN.CON"] = ExampleFile("DRAVOLIN.CON");
  dos.files["TEX.LAY"] = ExampleFile("TEX.LAY");
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
  ScreenBuffer screen;
  Console console{screen};
  FileNames names;
  names.configName = RunFileName("DRAVOLIN.CON");
  Settings settings;
  std::ostringstream diagnostics;
  bool failed = false;
  failed = !ReadConfiguration(files, console, names, settings, diagnostics);
  if (failed) {
    std::cerr << "dravolin_bench: the example configuration was refused: " << diagnostics.str();
    std::exit(1);
  }
  return settings;
}

}  // namespace dravolin::bench

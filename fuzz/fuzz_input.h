// What the fuzz targets share: a reader of the input's bytes, and the file
// layer on files in memory for the readers that read through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/dos_calls.h"
#include "support/file_access.h"
#include "testing/fake_break_key.h"
#include "testing/memory_dos.h"

namespace dravolin {

// Takes the input apart from the front: bytes and small numbers, 0 once the
// input is used up, so that every input means something.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // The next part, up to a separator byte 0xFF or the end.
  std::string_view Part() {
    std::size_t end = rest_.find('\xFF');
    std::string_view part = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return part;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// Files in memory under the file layer, with no call log: a reader that
// reads a byte a call would otherwise spend its time on the log.
struct MemoryFiles {
  MemoryFiles() { dos.logCalls = false; }

  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
};

// One message line on standard error: "dravolin: " and a text with one line
// end, at its end.
inline bool OneMessage(std::string_view said) {
  return said.starts_with("dravolin: ") && said.find('\n') == said.size() - 1;
}

// TRUE when line, one line with its end, is a warning about the text of a
// line of the configuration file configName or the layout file layoutName
// (of any name where that is empty): it names the file and the line, and
// ends in how the text was read ("...; read as 0"). A refusal of a count
// names the file and the line too, but ends in its limit ("...; at most 10").
bool IsLineWarning(std::string_view line, std::string_view configName,
                   std::string_view layoutName);

// What said holds after the warnings about line texts in front of it.
std::string_view AfterLineWarnings(std::string_view said, std::string_view configName,
                                   std::string_view layoutName);

// Stops the fuzzer with a message when a property that must hold does not.
[[noreturn]] void PropertyFailed(const char* what);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::dravolin::PropertyFailed(#condition))

}  // namespace dravolin

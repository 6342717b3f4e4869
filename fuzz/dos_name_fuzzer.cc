// Fuzzes the DOS name rules. A translated name holds no '\'; one without a
// drive prefix has no blank at either end and translating it again changes
// nothing; resolving it against a small directory gives the name itself or
// a name of the same length that differs only in case.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/stat.h>

#include "fuzz_input.h"
#include "platform/posix_dos_name.h"

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A directory of a few entries in differing case to resolve against,
// removed when the program ends.
char scratch[] = "/tmp/dravolin-fuzz-XXXXXX";

void RemoveScratch() {
  std::error_code error;
  std::filesystem::remove_all(scratch, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
  std::atexit(RemoveScratch);
  mkdir("Data", 0700);
  mkdir("data2", 0700);
  for (const char* name : {"LIBRARY.DBF", "Data/Vortab.tex", "Data/VORTAB.TEX", "data2/run.con"}) {
    std::ofstream(name) << "x";
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string translated = TranslateDosName(name);
  FUZZ_CHECK(translated.find('\\') == std::string::npos);
  const std::size_t first = name.find_first_not_of(' ');
  const bool drive = first != std::string_view::npos && first + 1 < name.size() && name[first + 1] == ':';
  if (!drive) {
    FUZZ_CHECK(translated.empty() || (translated.front() != ' ' && translated.back() != ' '));
    FUZZ_CHECK(TranslateDosName(translated) == translated);
  }

  // Only names below the scratch directory: the fuzzer must not walk the
  // machine's own tree.
  if (translated.empty() || translated.front() == '/' || translated.find("..") != std::string::npos ||
      translated.find('\0') != std::string::npos) {
    return 0;
  }
  const std::string resolved = ResolveExisting(translated);
  FUZZ_CHECK(resolved == translated || SameIgnoringCase(resolved, translated));
  return 0;
}

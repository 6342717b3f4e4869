// Fuzzes the signature program's whole run: the input is split at 0xFF
// bytes into command-line arguments (one a line), a configuration file, a
// library and a file of measured points, and the run goes on files in
// memory. A fifth part, when there is one, makes one DOS call fail. Whatever
// the input, the run ends with status 0, 1 or 2, says each failure in one
// line, writes a document only when it says nothing went wrong, and that
// document holds no control character a library text brought in.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "signatures/signatures_run.h"
#include "testing/memory_dos.h"

namespace {

using dravolin::MemoryDos;

constexpr MemoryDos::CallFault kFaults[] = {
    {0, MemoryDos::CallFault::kError, 2},
    {0, MemoryDos::CallFault::kCritical, 2},
    {0, MemoryDos::CallFault::kShortTransfer, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);
  const std::string_view argumentPart = input.Part();
  MemoryDos dos;
  dos.logCalls = false;
  dos.files["DRAVOLIN.CON"] = std::string(input.Part());
  dos.files["LIB.DBF"] = std::string(input.Part());
  dos.files["P.CSV"] = std::string(input.Part());
  if (!input.Rest().empty()) {
    MemoryDos::CallFault fault = kFaults[input.Byte() % std::size(kFaults)];
    fault.call = 1 + input.Word();
    dos.faultOnCall = fault;
  }
  // The library and the output by name, so that most inputs get to the
  // plot; the input's own arguments come after and may name others.
  std::vector<std::string> arguments = {"--library", "LIB.DBF", "--output", "OUT.TEX"};
  std::size_t start = 0;
  while (start < argumentPart.size()) {
    const std::size_t end = std::min(argumentPart.find('\n', start), argumentPart.size());
    arguments.emplace_back(argumentPart.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());

  std::ostringstream out;
  std::ostringstream err;
  const int status = SignaturesRun(dos, out, err).Run(views);
  const std::string said = err.str();
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    FUZZ_CHECK(line.starts_with("dravolin-signatures: "));
  }
  FUZZ_CHECK(said.empty() || said.ends_with('\n'));
  if (status != 0) FUZZ_CHECK(!said.empty());
  if (status == 2) FUZZ_CHECK(out.str().empty() && dos.files.count("OUT.TEX") == 0);
  if (auto it = dos.files.find("OUT.TEX"); it != dos.files.end() && status == 0) {
    const std::string& document = it->second;
    FUZZ_CHECK(document.starts_with("% Signature plot") && document.ends_with("\\end{document}\n"));
    for (char c : document) {
      FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 32);
    }
  }
  return 0;
}

// Fuzzes the whole run: the input is split at 0xFF bytes into a
// configuration file, a layout file and a library, and the conversion runs
// on a machine of fakes. A fourth part, when there is one, makes one DOS
// call fail: a byte that chooses the fault, then two of the call number.
// Nothing an input holds may crash the program or stop it. Every line said
// is a message of the program; warnings about the texts of configuration and
// layout lines may come first. Then the run ends with status 0 and nothing
// more said but a note that no record was selected, or with status 1 and
// at least one message line more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "fuzz_input.h"
#include "testing/fake_machine.h"

namespace {

using dravolin::MemoryDos;

// The faults of the file-fault walk: DOS errors, device faults, a short write.
constexpr MemoryDos::CallFault kFaults[] = {
    {0, MemoryDos::CallFault::kError, 2},     {0, MemoryDos::CallFault::kError, 5},
    {0, MemoryDos::CallFault::kCritical, 0},  {0, MemoryDos::CallFault::kCritical, 2},
    {0, MemoryDos::CallFault::kCritical, 10}, {0, MemoryDos::CallFault::kCritical, 11},
    {0, MemoryDos::CallFault::kCritical, 12}, {0, MemoryDos::CallFault::kShortTransfer, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);
  FakeMachine fake;
  fake.dos.logCalls = false;
  fake.dos.files["DRAVOLIN.CON"] = std::string(input.Part());
  fake.dos.files["T.LAY"] = std::string(input.Part());
  fake.dos.files["LIB.DBF"] = std::string(input.Part());
  if (!input.Rest().empty()) {
    MemoryDos::CallFault fault = kFaults[input.Byte() % std::size(kFaults)];
    fault.call = input.Word();  // calls are counted from 1: 0 fails none
    fake.dos.faultOnCall = fault;
  }
  const int status = RunConversion(fake.machine);

  const std::string all = fake.diagnostics.str();
  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK(all.empty() || all.ends_with('\n'));
  for (std::size_t start = 0; start < all.size(); start = all.find('\n', start) + 1) {
    FUZZ_CHECK(std::string_view(all).substr(start).starts_with("dravolin: "));
  }
  const std::string_view said = AfterLineWarnings(all, "DRAVOLIN.CON", "");
  if (status == 0) {
    FUZZ_CHECK(said.empty() || (OneMessage(said) && said.starts_with("dravolin: no record of '") &&
                                said.ends_with("' was selected\n")));
  } else {
    FUZZ_CHECK(!said.empty());
  }
  return 0;
}

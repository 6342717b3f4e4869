// Fuzzes the whole run: the input is split into a configuration file, a
// layout file and a library, and the conversion runs on a machine of fakes.
// Nothing an input holds may crash the program or stop it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "testing/fake_machine.h"

namespace {

// The next part of the input, up to a separator byte 0xFF or the end.
std::string_view NextPart(std::string_view& input) {
  std::size_t end = input.find('\xFF');
  std::string_view part = input.substr(0, end);
  input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  dravolin::FakeMachine fake;
  fake.dos.files["DRAVOLIN.CON"] = std::string(NextPart(input));
  fake.dos.files["T.LAY"] = std::string(NextPart(input));
  fake.dos.files["LIB.DBF"] = std::string(NextPart(input));
  dravolin::RunConversion(fake.machine);
  return 0;
}

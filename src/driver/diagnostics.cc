// The one-line messages on standard error.
#include "driver/diagnostics.h"

namespace dravolin {

void Say(std::ostream& diagnostics, std::string_view line) {
  diagnostics << "dravolin: " << line << '\n';
  diagnostics.flush();
}

std::string FileFailure(std::string_view action, std::string_view what, std::string_view name,
                        const DosCalls& calls, std::uint16_t error) {
  std::string line;
  line.append(action).append(" ").append(what).append(" '").append(name).append("': ");
  line.append(calls.DescribeError(error));
  return line;
}

}  // namespace dravolin

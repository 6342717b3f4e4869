// Handler programs as Windows processes: the handler path is a DOS name,
// handed to the system as it stands, and the handler gets the error code (in
// decimal) and the error text as its two arguments, both DOS text read in
// the OEM code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handler_runner.h"

namespace dravolin {

class WindowsHandlerRunner final : public HandlerRunner {
 public:
  // ".OVL" is added to a path that holds no "."; a bare name is looked for
  // in the current directory only. The handler is started by CreateProcessW
  // with the path as its application name, no command interpreter between,
  // standard input from NUL and the program's standard output and error,
  // and is waited for. Gives 0 when it ran, whatever its exit status; 2 when
  // there is no such file; 3 when it is no program Windows can start; 4
  // when there is no memory to start it.
  std::uint16_t RunHandler(std::string_view path, std::uint16_t code,
                           std::string_view text) override;
};

// One argument quoted so that CommandLineToArgvW and the C run-time give it
// back exactly, whatever blanks, quotes and backslashes it holds.
std::string QuoteArgument(std::string_view argument);

}  // namespace dravolin

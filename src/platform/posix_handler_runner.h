// Handler programs as child processes: the handler path is a DOS name,
// translated like every file name of the program, and the handler gets the
// error code (in decimal) and the error text as its two arguments.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/handler_runner.h"

namespace dravolin {

class PosixHandlerRunner final : public HandlerRunner {
 public:
  // ".OVL" is added to a path that holds no "."; a bare name is looked for in
  // the current directory only. The handler starts without a shell, with
  // standard input from /dev/null and the program's standard output and
  // error, and is waited for. Gives 0 when it ran, whatever its exit status;
  // 2 when there is no such file; 3 when it is no program this system can
  // start; 4 when there is no memory to start it.
  std::uint16_t RunHandler(std::string_view path, std::uint16_t code,
                           std::string_view text) override;
};

}  // namespace dravolin

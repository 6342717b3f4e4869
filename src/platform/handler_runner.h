// Runs the handler program of an error report and tells whether it could be run.
#pragma once

#include <cstdint>
#include <string_view>

namespace dravolin {

// Outcome of starting a handler.
enum LoadStatus : std::uint16_t {
  kHandlerRan = 0,
  kHandlerNotDone = 1,
  kHandlerNotFound = 2,
  kHandlerBadFormat = 3,
  kHandlerNoMemory = 4,
  kHandlerWrongVersion = 5,
};

class HandlerRunner {
 public:
  virtual ~HandlerRunner() = default;
  // Finds the handler at path (".OVL" is added when the path holds no "."),
  // runs it with the error code and the error text and waits for its end.
  virtual std::uint16_t RunHandler(std::string_view path, std::uint16_t code,
                                   std::string_view text) = 0;
};

}  // namespace dravolin

// A handler runner for tests: remembers every call and answers with a
// settable load status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handler_runner.h"

namespace dravolin {

struct HandlerCall {
  std::string path;
  std::uint16_t code = 0;
  std::string text;
};

class RecordingHandlerRunner final : public HandlerRunner {
 public:
  explicit RecordingHandlerRunner(std::uint16_t status = kHandlerRan) : status(status) {}

  std::uint16_t RunHandler(std::string_view path, std::uint16_t code,
                           std::string_view text) override {
    calls.push_back({std::string(path), code, std::string(text)});
    return status;
  }

  std::uint16_t status;
  std::vector<HandlerCall> calls;
};

}  // namespace dravolin

// Tests of the quoting of a handler's command line, read back as Windows
// programs split it.
#include "platform/windows_handler_runner.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

namespace dravolin {
namespace {

// The arguments CommandLineToArgvW finds in a command line.
std::vector<std::string> SplitAsWindowsDoes(const std::string& commandLine) {
  std::wstring wide(commandLine.begin(), commandLine.end());
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(wide.c_str(), &count);
  std::vector<std::string> split;
  for (int i = 0; arguments != nullptr && i < count; ++i) {
    std::wstring argument(arguments[i]);
    split.emplace_back(argument.begin(), argument.end());
  }
  LocalFree(arguments);
  return split;
}

TEST(WindowsHandlerRunnerTest, EveryTextComesBackExactly) {
  const std::string texts[] = {
      "Si",
      "",
      "CdTe    ",
      "two words",
      "say \"hi\"",
      "\"",
      "\"\"",
      "back\\slash",
      "ends in a backslash\\",
      "\\\\\"",
      "a\\\"b",
      "tab\there",
      "  ",
      "$HOME; * % ^ & |",
  };
  for (const std::string& text : texts) {
    std::vector<std::string> split =
        SplitAsWindowsDoes("\"C:\\ERR\\TREMMATE.OVL\" 2 " + QuoteArgument(text));
    ASSERT_EQ(split.size(), 3u) << "[" << text << "] as " << QuoteArgument(text);
    EXPECT_EQ(split[0], "C:\\ERR\\TREMMATE.OVL");
    EXPECT_EQ(split[1], "2");
    EXPECT_EQ(split[2], text) << "as " << QuoteArgument(text);
  }
  // A plain word goes as it is.
  EXPECT_EQ(QuoteArgument("Si"), "Si");
}

}  // namespace
}  // namespace dravolin

// The one-line messages on standard error.
#include "driver/diagnostics.h"

#include <string>

namespace dravolin {

std::string Visible(std::string_view text) {
  // Names and values come from files; a control byte among them would act on
  // the terminal, so it is written as \x and two hex digits. Bytes of 128
  // and more are letters of some code page and stay as they are.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) {
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 15];
    } else {
      shown += ch;
    }
  }
  return shown;
}

void Say(const Diagnostics& diagnostics, std::string_view line) {
  std::string text(diagnostics.program);
  text += ": ";
  text += Visible(line);
  text += '\n';
  diagnostics.stream << text;
  diagnostics.stream.flush();
}

std::string Quoted(std::string_view text, std::size_t most) {
  if (text.size() <= most) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, most)) + "\u2026'";
}

std::string NameTooLong(std::string_view what, std::string_view name, std::size_t limit) {
  std::size_t end = name.find_last_not_of(' ');
  if (end == std::string_view::npos || end < limit) return {};
  return std::string(what) + " name " + Quoted(name, kQuotedName) + " is longer than " +
         std::to_string(limit) + " characters";
}

std::string FileFailure(std::string_view action, std::string_view what, std::string_view name,
                        const DosCalls& calls, std::uint16_t error) {
  std::string line;
  line.append(action).append(" ").append(what).append(" '").append(name).append("': ");
  line.append(calls.DescribeError(error));
  return line;
}

}  // namespace dravolin

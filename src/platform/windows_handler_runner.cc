// Handler programs started as Windows processes, without a command interpreter.
#include "platform/windows_handler_runner.h"

#include <windows.h>

#include <string>

#include "platform/windows_dos.h"

namespace dravolin {

namespace {

std::uint16_t StatusOfStartError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
      return kHandlerNotFound;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return kHandlerNoMemory;
    default:
      // ERROR_BAD_EXE_FORMAT and ERROR_ACCESS_DENIED above all: the file is
      // there but is no program Windows can start.
      return kHandlerBadFormat;
  }
}

// An inheritable copy of a handle for the child; nullptr when there is none.
HANDLE Inheritable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

}  // namespace

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  // Backslashes are literal except before a quote, where each doubled pair
  // stands for one: so they are doubled before a quote and before the
  // closing quote, and a quote of the text is one escaped by a backslash.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char ch : argument) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    if (ch == '"') {
      quoted.append(2 * backslashes + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += ch;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::uint16_t WindowsHandlerRunner::RunHandler(std::string_view path, std::uint16_t code,
                                               std::string_view text) {
  std::string dosPath(path);
  if (dosPath.find('.') == std::string::npos) dosPath += ".OVL";
  std::wstring application = WindowsFileName(dosPath.c_str());
  if (application.empty()) return kHandlerNotFound;
  // A directory is no handler file.
  DWORD attributes = GetFileAttributesW(application.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return StatusOfStartError(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kHandlerBadFormat;

  // The program name of a command line is read up to its closing quote, with
  // no escapes; a path holds no quote.
  // The text is DOS text, read in the OEM code page like the path.
  std::wstring commandLine = L"\"" + application + L"\" " + FromDosText(std::to_string(code)) +
                             L" " + FromDosText(QuoteArgument(text));

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE output = Inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
  HANDLE error = Inheritable(GetStdHandle(STD_ERROR_HANDLE));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                nullptr, nullptr, &startup, &process);
  DWORD startError = started ? 0 : GetLastError();
  for (HANDLE handle : {startup.hStdInput, output, error}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  if (!started) return StatusOfStartError(startError);

  // The handler's own exit status means nothing to the report.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return kHandlerRan;
}

}  // namespace dravolin

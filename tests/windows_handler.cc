// A handler program for the tests: writes the arguments it was given, as
// CommandLineToArgvW splits its command line, into the file "got" beside
// itself: their number, then each one on a line of its own, in the OEM code
// page of DOS text.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fstream>
#include <string>

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return 1;
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, length);
  path = path.substr(0, path.find_last_of("\\/") + 1) + "got";
  std::ofstream got(path, std::ios::binary | std::ios::trunc);
  got << count - 1 << "\n";
  for (int i = 1; i < count; ++i) {
    char text[1024];
    int size = WideCharToMultiByte(CP_OEMCP, 0, arguments[i], -1, text, sizeof text, nullptr, nullptr);
    got << std::string(text, size > 0 ? size - 1 : 0) << "\n";
  }
  LocalFree(arguments);
  // The report takes no notice of a handler's status.
  return 7;
}

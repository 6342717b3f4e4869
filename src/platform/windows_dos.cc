// The DOS file services on Win32 file handles.
#include "platform/windows_dos.h"

#include <windows.h>

#include <memory>

namespace dravolin {

namespace {

// These are the codes for Windows errors whose own number is no use to a DOS caller; most low
// codes pass through DosResultOfError unchanged instead. A sharing violation, Windows code 32, is
// answered with 5, for example.
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kNotEnoughMemory = 8;
constexpr std::uint16_t kGeneralFailure = 31;
constexpr std::uint16_t kFileExists = 80;
// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;

// Windows numbers the device faults as DOS numbers its critical errors,
// moved up by 19: ERROR_WRITE_PROTECT is write-protected disk 0,
// ERROR_NOT_READY drive not ready 2, ERROR_GEN_FAILURE general failure 12.
constexpr DWORD kFirstDeviceFault = ERROR_WRITE_PROTECT;
constexpr DWORD kLastDeviceFault = ERROR_GEN_FAILURE;

// Windows has two codes for a full medium. Both must be tested, because WriteSome reports a full
// medium as a count of 0 and Close reports it as kMediumFull, apart from other failures.
bool IsFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// Volume serial number and file index of an existing file; FALSE when it
// cannot be opened to ask.
bool FileIdentity(const std::wstring& name, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 asks only for the file's information, so a file that another program has open without
  // sharing can still be identified. The backup flag lets a directory be opened too.
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

// The first conversion call only measures and the second fills the string. The explicit length
// means no terminating zero is needed or counted. Empty text returns early because the call treats
// a length of 0 as an error.
std::wstring FromDosText(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string ToDosText(std::wstring_view text) {
  if (text.empty()) return {};
  // The length is measured rather than taken from the text, since one character may need two bytes
  // in some OEM code pages.
  int size = WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// The name must not be null. Only blanks are trimmed, not tabs, and blanks inside the name stay.
// In "  C:\A  " the first other character is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters
// are kept. A name of nothing but blanks gives an empty string.
std::wstring WindowsFileName(const char* name) {
  std::string_view view(name);
  std::size_t first = view.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return FromDosText(view.substr(first, view.find_last_not_of(' ') - first + 1));
}

std::string WindowsErrorText(unsigned long error) {
  char* text = nullptr;
  // With the allocate flag the system stores a new buffer's address in text, hence the cast of a
  // pointer to a pointer; LocalFree must release it after the copy. Inserts are ignored because no
  // values are supplied for placeholders such as %1.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  if (length == 0 || text == nullptr) return {};
  std::string words(text, length);
  LocalFree(text);
  while (!words.empty() &&
         (words.back() == '\r' || words.back() == '\n' || words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

namespace {

// One open Win32 file handle.
class HandleFile final : public SystemFile {
 public:
  explicit HandleFile(HANDLE handle) : handle_(handle) {}

  // Gives the bytes read, 0 at the end of the file, or -1 with the Windows code left in error. At
  // the end of a disk file ReadFile succeeds with a count of 0, so that case returns through the
  // first test.
  long long ReadSome(char* buffer, std::size_t n) override {
    DWORD got = 0;
    if (ReadFile(handle_, buffer, static_cast<DWORD>(n), &got, nullptr)) return got;
    error = GetLastError();
    // The writing end of a pipe has closed: the end of the file.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -1;
  }

  long long WriteSome(const char* buffer, std::size_t n) override {
    DWORD written = 0;
    BOOL ok = WriteFile(handle_, buffer, static_cast<DWORD>(n), &written, nullptr);
    // A write that the full medium cut short has moved its bytes; the next
    // one gives 0.
    if (ok || written > 0) return written;
    error = GetLastError();
    return IsFull(error) ? 0 : -1;
  }

  void MoveBack(std::size_t n) override {
    LARGE_INTEGER back;
    // The count is made signed before it is negated; negating the unsigned value would wrap to a
    // huge number.
    back.QuadPart = -static_cast<LONGLONG>(n);
    SetFilePointerEx(handle_, back, nullptr, FILE_CURRENT);
  }

  bool SeekTo(std::uint64_t position) override {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    if (SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return true;
    error = GetLastError();
    return false;
  }

  Transfer Sync() override {
    if (FlushFileBuffers(handle_)) return Transfer::kComplete;
    // The code is saved first, because GetFileType may change the thread's last error.
    error = GetLastError();
    // A pipe or a console holds nothing to put on a disk.
    return GetFileType(handle_) == FILE_TYPE_DISK ? Transfer::kWriteFailed : Transfer::kComplete;
  }

  // A full medium is told apart here as well, since a system may hold data back and report the
  // failure only when the handle closes.
  Transfer Close() override {
    if (CloseHandle(handle_)) return Transfer::kComplete;
    error = GetLastError();
    return IsFull(error) ? Transfer::kMediumFull : Transfer::kWriteFailed;
  }

 private:
  HANDLE handle_;
};

}  // namespace

WindowsDos::WindowsDos(BreakKey* breakKey)
    : BufferedDos(breakKey, SystemCodes{ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED,
                                        ERROR_DISK_FULL, ERROR_OPERATION_ABORTED}) {}

// The device range is tested first, and only there is criticalError written; otherwise it keeps
// the value the caller gave it. ERROR_NOT_READY is 21, so it stores 21 - 19 = 2 and returns 83.
DosResult DosResultOfError(unsigned long error, std::int16_t& criticalError) {
  if (error >= kFirstDeviceFault && error <= kLastDeviceFault) {
    criticalError = static_cast<std::int16_t>(error - kFirstDeviceFault);
    return DosResult{true, kFailOnCriticalError};
  }
  switch (error) {
    // This code is 14, below the device faults, so without its own case it would pass through as
    // 14 instead of 8.
    case ERROR_OUTOFMEMORY:
      return DosResult{true, kNotEnoughMemory};
    // A file another program holds: what DOS without SHARE says.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return DosResult{true, kAccessDenied};
    // A file that CreateNew must not replace.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return DosResult{true, kFileExists};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return DosResult{true, kPathNotFound};
    default:
      break;
  }
  // Below the device faults the Windows codes are the DOS codes.
  if (error > 0 && error < kFirstDeviceFault) {
    return DosResult{true, static_cast<std::uint16_t>(error)};
  }
  // Reached by codes above 31 without a case of their own, such as ERROR_NETWORK_ACCESS_DENIED
  // (65), and by 0, which must still come out as a failure.
  return DosResult{true, kGeneralFailure};
}

DosResult WindowsDos::DosResultOf(unsigned long error, bool,
                                  std::int16_t& criticalError) const {
  return DosResultOfError(error, criticalError);
}

std::string WindowsDos::ErrorText(unsigned long error) const { return WindowsErrorText(error); }

DosResult WindowsDos::Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) {
  DWORD access = GENERIC_READ;
  // Only the low two bits of mode choose the access: 0 reads, 1 writes, 2 and 3 do both. The
  // higher bits are ignored, so 0x42 opens for reading and writing.
  if ((mode & 3) == 1) access = GENERIC_WRITE;
  if ((mode & 3) >= 2) access = GENERIC_READ | GENERIC_WRITE;
  // DOS's compatibility mode lets other programs read and write the file too.
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), false, criticalError);
  // The two flags repeat the access granted above, reading first and writing second, and must stay
  // in step with it.
  return Register(std::make_unique<HandleFile>(file), (mode & 3) != 1, (mode & 3) != 0);
}

DosResult WindowsDos::Create(const char* name, std::int16_t& criticalError) {
  // An existing file is emptied, not refused; CreateNew is the call that refuses. While the handle
  // is open, others may open the file for reading only.
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), true, criticalError);
  return Register(std::make_unique<HandleFile>(file), true, true);
}

// Accepts only the standard handles 0, 1 and 2. The result is a separate Win32 handle, so closing
// it leaves the program's own standard handle open.
DosResult WindowsDos::DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
  static constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (handle > 2) return Fail(ERROR_INVALID_HANDLE, false, criticalError);
  HANDLE standard = GetStdHandle(kStandard[handle]);
  // GetStdHandle gives null when the program has no such handle and INVALID_HANDLE_VALUE when it
  // fails; neither can be duplicated.
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
    return Fail(ERROR_INVALID_HANDLE, false, criticalError);
  }
  HANDLE copy = nullptr;
  // The leading :: selects the Win32 function; without it the name would find this method.
  if (!::DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return Fail(GetLastError(), handle != 0, criticalError);
  }
  return Register(std::make_unique<HandleFile>(copy), handle == 0, handle != 0);
}

DosResult WindowsDos::CreateNew(const char* name, std::int16_t& criticalError) {
  // CREATE_NEW makes the existence check and the creation one step, so no other program can slip a
  // file in between. An existing name fails and is reported as 80.
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), true, criticalError);
  return Register(std::make_unique<HandleFile>(file), false, true);
}

DosResult WindowsDos::Rename(const char* from, const char* to, std::int16_t& criticalError) {
  // An existing target is replaced, and the call returns only once the move has reached the disk.
  // Copying is not allowed, so a file cannot move to another volume: that fails with 17, which
  // passes through unchanged.
  if (!MoveFileExW(WindowsFileName(from).c_str(), WindowsFileName(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Fail(GetLastError(), true, criticalError);
  }
  return DosResult{false, 0};
}

DosResult WindowsDos::Delete(const char* name, std::int16_t& criticalError) {
  if (!DeleteFileW(WindowsFileName(name).c_str())) return Fail(GetLastError(), true, criticalError);
  return DosResult{false, 0};
}

// A name that cannot be opened counts as no device. Anything opened that is not a disk file does
// count, so "NUL" gives true.
bool WindowsDos::IsDevice(const char* name) {
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool device = GetFileType(file) != FILE_TYPE_DISK;
  CloseHandle(file);
  return device;
}

bool WindowsDos::SameFile(const char* created, const char* opened) {
  BY_HANDLE_FILE_INFORMATION createdInfo{};
  BY_HANDLE_FILE_INFORMATION openedInfo{};
  if (!FileIdentity(WindowsFileName(created), createdInfo)) return false;
  if (!FileIdentity(WindowsFileName(opened), openedInfo)) return false;
  // A file index is unique only within its volume, so the serial number must match too. The index
  // is 64 bits in two halves, and both are compared.
  return createdInfo.dwVolumeSerialNumber == openedInfo.dwVolumeSerialNumber &&
         createdInfo.nFileIndexHigh == openedInfo.nFileIndexHigh &&
         createdInfo.nFileIndexLow == openedInfo.nFileIndexLow;
}

}  // namespace dravolin

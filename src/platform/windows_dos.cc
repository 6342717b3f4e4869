// The DOS file services on Win32 file handles.
#include "platform/windows_dos.h"

#include <windows.h>


namespace dravolin {

namespace {

constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kNotEnoughMemory = 8;
constexpr std::uint16_t kGeneralFailure = 31;
// A close whose buffered bytes did not all reach the disk.
constexpr std::uint16_t kShortWrite = 29;
// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;

// Windows numbers the device faults as DOS numbers its critical errors,
// moved up by 19: ERROR_WRITE_PROTECT is write-protected disk 0,
// ERROR_NOT_READY drive not ready 2, ERROR_GEN_FAILURE general failure 12.
constexpr DWORD kFirstDeviceFault = ERROR_WRITE_PROTECT;
constexpr DWORD kLastDeviceFault = ERROR_GEN_FAILURE;

bool IsFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

HANDLE AsHandle(void* file) { return static_cast<HANDLE>(file); }

// Volume serial number and file index of an existing file; FALSE when it
// cannot be opened to ask.
bool FileIdentity(const std::wstring& name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

std::wstring FromDosText(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string ToDosText(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring WindowsFileName(const char* name) {
  std::string_view view(name);
  std::size_t first = view.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return FromDosText(view.substr(first, view.find_last_not_of(' ') - first + 1));
}

std::string WindowsErrorText(unsigned long error) {
  char* text = nullptr;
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

WindowsDos::~WindowsDos() {
  for (auto& [handle, open] : handles_) {
    open.buffers.Flush(open.file);
    CloseHandle(AsHandle(open.file.handle));
  }
}

long long WindowsDos::File::ReadSome(char* buffer, std::size_t n) {
  DWORD got = 0;
  if (ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(n), &got, nullptr)) return got;
  error = GetLastError();
  // The writing end of a pipe has closed: the end of the file.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

long long WindowsDos::File::WriteSome(const char* buffer, std::size_t n) {
  DWORD written = 0;
  BOOL ok = WriteFile(AsHandle(handle), buffer, static_cast<DWORD>(n), &written, nullptr);
  // A write that the full medium cut short has moved its bytes; the next
  // one gives 0.
  if (ok || written > 0) return written;
  error = GetLastError();
  return IsFull(error) ? 0 : -1;
}

void WindowsDos::File::MoveBack(std::size_t n) {
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(n);
  SetFilePointerEx(AsHandle(handle), back, nullptr, FILE_CURRENT);
}

DosResult WindowsDos::Incomplete(Transfer outcome, const File& file,
                                 std::int16_t& criticalError) {
  if (outcome == Transfer::kMediumFull) {
    lastErrorText_ = WindowsErrorText(ERROR_DISK_FULL);
    return DosResult{true, kShortWrite};
  }
  return Fail(file.error, criticalError);
}

DosResult DosResultOfError(unsigned long error, std::int16_t& criticalError) {
  if (error >= kFirstDeviceFault && error <= kLastDeviceFault) {
    criticalError = static_cast<std::int16_t>(error - kFirstDeviceFault);
    return DosResult{true, kFailOnCriticalError};
  }
  switch (error) {
    case ERROR_OUTOFMEMORY:
      return DosResult{true, kNotEnoughMemory};
    // A file another program holds: what DOS without SHARE says.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return DosResult{true, kAccessDenied};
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
  return DosResult{true, kGeneralFailure};
}

DosResult WindowsDos::Fail(unsigned long error, std::int16_t& criticalError) {
  lastErrorText_ = WindowsErrorText(error);
  return DosResultOfError(error, criticalError);
}

std::uint16_t WindowsDos::FreeHandle() const {
  std::uint16_t handle = 5;
  while (handles_.count(handle) != 0) ++handle;
  return handle;
}

DosResult WindowsDos::Register(void* file, bool canRead, bool canWrite) {
  std::uint16_t handle = FreeHandle();
  OpenHandle& open = handles_[handle];
  open.file.handle = file;
  open.canRead = canRead;
  open.canWrite = canWrite;
  return DosResult{false, handle};
}

DosResult WindowsDos::Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) {
  DWORD access = GENERIC_READ;
  if ((mode & 3) == 1) access = GENERIC_WRITE;
  if ((mode & 3) >= 2) access = GENERIC_READ | GENERIC_WRITE;
  // DOS's compatibility mode lets other programs read and write the file too.
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), criticalError);
  return Register(file, (mode & 3) != 1, (mode & 3) != 0);
}

DosResult WindowsDos::Create(const char* name, std::int16_t& criticalError) {
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), criticalError);
  return Register(file, true, true);
}

DosResult WindowsDos::DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
  static constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (handle > 2) return Fail(ERROR_INVALID_HANDLE, criticalError);
  HANDLE standard = GetStdHandle(kStandard[handle]);
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) {
    return Fail(ERROR_INVALID_HANDLE, criticalError);
  }
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return Fail(GetLastError(), criticalError);
  }
  return Register(copy, handle == 0, handle != 0);
}

DosResult WindowsDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle open = std::move(it->second);
  handles_.erase(it);
  Transfer flushed = open.buffers.Flush(open.file);
  BOOL closed = CloseHandle(AsHandle(open.file.handle));
  DWORD closeError = closed ? 0 : GetLastError();
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
  if (!closed) {
    if (IsFull(closeError)) {
      lastErrorText_ = WindowsErrorText(closeError);
      return DosResult{true, kShortWrite};
    }
    return Fail(closeError, criticalError);
  }
  return DosResult{false, 0};
}

DosResult WindowsDos::Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                           std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& open = it->second;
  Transfer flushed = open.buffers.Flush(open.file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
  open.buffers.ForgetReadAhead();
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(high) * 65536 + low;
  if (!SetFilePointerEx(AsHandle(open.file.handle), position, nullptr, FILE_BEGIN)) {
    return Fail(GetLastError(), criticalError);
  }
  return DosResult{false, low};
}

DosResult WindowsDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                           std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& open = it->second;
  // DOS refuses a transfer the access mode does not allow.
  if (!open.canRead) return Fail(ERROR_ACCESS_DENIED, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open.buffers.Read(open.file, buffer, n, moved);
  if (outcome != Transfer::kComplete) return Incomplete(outcome, open.file, criticalError);
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

std::string_view WindowsDos::ReadAhead(std::uint16_t handle) const {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.canRead) return {};
  return it->second.buffers.ReadAhead();
}

DosResult WindowsDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                            std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& open = it->second;
  if (!open.canWrite) return Fail(ERROR_ACCESS_DENIED, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open.buffers.Write(open.file, buffer, n, moved);
  if (outcome == Transfer::kMediumFull) lastErrorText_ = WindowsErrorText(ERROR_DISK_FULL);
  if (outcome == Transfer::kWriteFailed) return Fail(open.file.error, criticalError);
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult WindowsDos::CreateNew(const char* name, std::int16_t& criticalError) {
  HANDLE file = CreateFileW(WindowsFileName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), criticalError);
  return Register(file, false, true);
}

DosResult WindowsDos::Commit(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& open = it->second;
  Transfer flushed = open.buffers.Flush(open.file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
  // A pipe or a console holds nothing to put on a disk.
  if (!FlushFileBuffers(AsHandle(open.file.handle)) && GetFileType(AsHandle(open.file.handle)) ==
                                                           FILE_TYPE_DISK) {
    return Fail(GetLastError(), criticalError);
  }
  return DosResult{false, 0};
}

DosResult WindowsDos::Rename(const char* from, const char* to, std::int16_t& criticalError) {
  if (!MoveFileExW(WindowsFileName(from).c_str(), WindowsFileName(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Fail(GetLastError(), criticalError);
  }
  return DosResult{false, 0};
}

DosResult WindowsDos::Delete(const char* name, std::int16_t& criticalError) {
  if (!DeleteFileW(WindowsFileName(name).c_str())) return Fail(GetLastError(), criticalError);
  return DosResult{false, 0};
}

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
  return createdInfo.dwVolumeSerialNumber == openedInfo.dwVolumeSerialNumber &&
         createdInfo.nFileIndexHigh == openedInfo.nFileIndexHigh &&
         createdInfo.nFileIndexLow == openedInfo.nFileIndexLow;
}

std::string WindowsDos::LastErrorText() const { return lastErrorText_; }

}  // namespace dravolin

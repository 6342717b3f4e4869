// The DOS file services on Win32 file handles.
#include "platform/windows_dos.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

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

// Big enough that a run of 512-byte records or short lines costs few system calls.
constexpr std::size_t kBufferSize = 16384;

bool IsFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

HANDLE AsHandle(void* file) { return static_cast<HANDLE>(file); }

// Volume serial number and file index of an existing file; FALSE when it
// cannot be opened to ask.
bool FileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

std::string WindowsFileName(const char* name) {
  std::string_view view(name);
  std::size_t first = view.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(view.substr(first, view.find_last_not_of(' ') - first + 1));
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
  for (auto& [handle, file] : handles_) {
    Flush(file);
    CloseHandle(AsHandle(file.file));
  }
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
  open.file = file;
  open.canRead = canRead;
  open.canWrite = canWrite;
  return DosResult{false, handle};
}

DosResult WindowsDos::Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) {
  DWORD access = GENERIC_READ;
  if ((mode & 3) == 1) access = GENERIC_WRITE;
  if ((mode & 3) >= 2) access = GENERIC_READ | GENERIC_WRITE;
  // DOS's compatibility mode lets other programs read and write the file too.
  HANDLE file = CreateFileA(WindowsFileName(name).c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), criticalError);
  return Register(file, (mode & 3) != 1, (mode & 3) != 0);
}

DosResult WindowsDos::Create(const char* name, std::int16_t& criticalError) {
  HANDLE file = CreateFileA(WindowsFileName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError(), criticalError);
  return Register(file, true, true);
}

WindowsDos::FlushOutcome WindowsDos::Flush(OpenHandle& file) {
  FlushOutcome outcome;
  std::size_t done = 0;
  while (done < file.pending.size()) {
    DWORD written = 0;
    BOOL ok = WriteFile(AsHandle(file.file), file.pending.data() + done,
                        static_cast<DWORD>(file.pending.size() - done), &written, nullptr);
    DWORD error = ok ? 0 : GetLastError();
    done += written;
    if (ok && written > 0) continue;
    if (done >= file.pending.size()) break;
    outcome.complete = false;
    if (ok || IsFull(error)) {
      outcome.diskFull = true;
      lastErrorText_ = WindowsErrorText(ERROR_DISK_FULL);
    } else {
      outcome.error = error;
    }
    break;
  }
  // Bytes the system refused are gone: DOS would not write them later either.
  file.pending.clear();
  return outcome;
}

void WindowsDos::DropReadAhead(OpenHandle& file) {
  std::size_t unread = file.readEnd - file.readPosition;
  if (unread > 0) {
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(unread);
    SetFilePointerEx(AsHandle(file.file), back, nullptr, FILE_CURRENT);
  }
  file.readPosition = file.readEnd = 0;
}

DosResult WindowsDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle file = std::move(it->second);
  handles_.erase(it);
  FlushOutcome outcome = Flush(file);
  BOOL closed = CloseHandle(AsHandle(file.file));
  DWORD closeError = closed ? 0 : GetLastError();
  if (outcome.diskFull) return DosResult{true, kShortWrite};
  if (!outcome.complete) return Fail(outcome.error, criticalError);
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
  OpenHandle& file = it->second;
  FlushOutcome outcome = Flush(file);
  if (outcome.diskFull) return DosResult{true, kShortWrite};
  if (!outcome.complete) return Fail(outcome.error, criticalError);
  file.readPosition = file.readEnd = 0;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(high) * 65536 + low;
  if (!SetFilePointerEx(AsHandle(file.file), position, nullptr, FILE_BEGIN)) {
    return Fail(GetLastError(), criticalError);
  }
  return DosResult{false, low};
}

DosResult WindowsDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                           std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& file = it->second;
  // DOS refuses a transfer the access mode does not allow.
  if (!file.canRead) return Fail(ERROR_ACCESS_DENIED, criticalError);
  if (!file.pending.empty()) {
    FlushOutcome outcome = Flush(file);
    if (!outcome.complete) {
      return outcome.diskFull ? DosResult{true, kShortWrite} : Fail(outcome.error, criticalError);
    }
  }
  std::size_t moved = 0;
  while (moved < n) {
    if (file.readPosition < file.readEnd) {
      std::size_t take = std::min<std::size_t>(n - moved, file.readEnd - file.readPosition);
      std::memcpy(buffer + moved, file.readBuffer.data() + file.readPosition, take);
      file.readPosition += take;
      moved += take;
      continue;
    }
    // A request as big as the buffer goes straight to the caller's array.
    bool direct = n - moved >= kBufferSize;
    if (!direct && file.readBuffer.empty()) file.readBuffer.resize(kBufferSize);
    char* target = direct ? buffer + moved : file.readBuffer.data();
    DWORD wanted = static_cast<DWORD>(direct ? n - moved : kBufferSize);
    DWORD got = 0;
    if (!ReadFile(AsHandle(file.file), target, wanted, &got, nullptr)) {
      DWORD error = GetLastError();
      // The writing end of a pipe has closed: the end of the file.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
      return Fail(error, criticalError);
    }
    if (got == 0) break;
    if (direct) {
      moved += got;
    } else {
      file.readPosition = 0;
      file.readEnd = got;
    }
  }
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult WindowsDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                            std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(ERROR_INVALID_HANDLE, criticalError);
  OpenHandle& file = it->second;
  if (!file.canWrite) return Fail(ERROR_ACCESS_DENIED, criticalError);
  DropReadAhead(file);
  if (file.pending.size() + n > kBufferSize) {
    FlushOutcome outcome = Flush(file);
    // Earlier bytes were lost; this call's bytes are not written after them.
    if (outcome.diskFull) return DosResult{false, 0};
    if (!outcome.complete) return Fail(outcome.error, criticalError);
  }
  if (n < kBufferSize) {
    file.pending.insert(file.pending.end(), buffer, buffer + n);
    return DosResult{false, n};
  }
  std::size_t moved = 0;
  while (moved < n) {
    DWORD written = 0;
    BOOL ok = WriteFile(AsHandle(file.file), buffer + moved, static_cast<DWORD>(n - moved),
                        &written, nullptr);
    moved += written;
    if (ok && written > 0) continue;
    if (!ok && !IsFull(GetLastError())) return Fail(GetLastError(), criticalError);
    lastErrorText_ = WindowsErrorText(ERROR_DISK_FULL);
    break;
  }
  return DosResult{false, static_cast<std::uint16_t>(moved)};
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

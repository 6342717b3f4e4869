// The DOS file services on POSIX files.
#include "platform/posix_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix_dos_name.h"

namespace dravolin {

namespace {

constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kTooManyOpenFiles = 4;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kNotEnoughMemory = 8;
constexpr std::uint16_t kGeneralFailure = 31;
// A close whose buffered bytes did not all reach the disk.
constexpr std::uint16_t kShortWrite = 29;
// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;

constexpr std::int16_t kWriteProtected = 0;
constexpr std::int16_t kDriveNotReady = 2;
constexpr std::int16_t kWriteFault = 10;
constexpr std::int16_t kReadFault = 11;

// Big enough that a run of 512-byte records or short lines costs few system
// calls: the block size the system's own copying tools use.
constexpr std::size_t kBufferSize = 131072;

// The errors of a write that mean the medium has no room for more bytes.
bool IsFull(int errorNumber) {
  return errorNumber == ENOSPC || errorNumber == EFBIG || errorNumber == EDQUOT;
}

// ENOENT means path not found when a directory on the way is missing.
bool ParentMissing(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

}  // namespace

PosixDos::~PosixDos() {
  for (auto& [handle, file] : handles_) {
    Flush(file);
    close(file.fd);
  }
}

DosResult PosixDos::Fail(int errorNumber, bool writing, std::int16_t& criticalError,
                         const std::string* path) {
  lastErrorText_ = std::strerror(errorNumber);
  auto critical = [&criticalError](std::int16_t number) {
    criticalError = number;
    return DosResult{true, kFailOnCriticalError};
  };
  switch (errorNumber) {
    case ENOENT:
      if (path != nullptr && ParentMissing(*path)) return DosResult{true, kPathNotFound};
      return DosResult{true, kFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
      return DosResult{true, kPathNotFound};
    case EMFILE:
    case ENFILE:
      return DosResult{true, kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return DosResult{true, kAccessDenied};
    case EBADF:
      return DosResult{true, kInvalidHandle};
    case ENOMEM:
      return DosResult{true, kNotEnoughMemory};
    case EROFS:
      return critical(kWriteProtected);
    case EIO:
      return critical(writing ? kWriteFault : kReadFault);
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return critical(kDriveNotReady);
    default:
      return DosResult{true, kGeneralFailure};
  }
}

std::uint16_t PosixDos::FreeHandle() const {
  std::uint16_t handle = 5;
  while (handles_.count(handle) != 0) ++handle;
  return handle;
}

DosResult PosixDos::Register(int fd, bool canRead, bool canWrite) {
  std::uint16_t handle = FreeHandle();
  OpenHandle& file = handles_[handle];
  file.fd = fd;
  file.canRead = canRead;
  file.canWrite = canWrite;
  return DosResult{false, handle};
}

DosResult PosixDos::Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) {
  std::string path = ResolveExisting(TranslateDosName(name));
  int flags = O_CLOEXEC;
  switch (mode & 3) {
    case 0:
      flags |= O_RDONLY;
      break;
    case 1:
      flags |= O_WRONLY;
      break;
    default:
      flags |= O_RDWR;
      break;
  }
  int fd = open(path.c_str(), flags);
  if (fd < 0) return Fail(errno, false, criticalError, &path);
  // DOS opens no directories; the host would, and fail at the first read.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return Fail(EISDIR, false, criticalError);
  }
  return Register(fd, (mode & 3) != 1, (mode & 3) != 0);
}

DosResult PosixDos::Create(const char* name, std::int16_t& criticalError) {
  std::string path = TranslateDosName(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno, true, criticalError, &path);
  return Register(fd, true, true);
}

PosixDos::FlushOutcome PosixDos::Flush(OpenHandle& file) {
  FlushOutcome outcome;
  std::size_t done = 0;
  while (done < file.pending.size()) {
    ssize_t written = write(file.fd, file.pending.data() + done, file.pending.size() - done);
    if (written <= 0) {
      outcome.complete = false;
      if (written == 0 || IsFull(errno)) {
        outcome.diskFull = true;
        lastErrorText_ = std::strerror(ENOSPC);
      } else {
        outcome.errorNumber = errno;
      }
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  // Bytes the system refused are gone: DOS would not write them later either.
  file.pending.clear();
  return outcome;
}

void PosixDos::DropReadAhead(OpenHandle& file) {
  std::size_t unread = file.readEnd - file.readPosition;
  if (unread > 0) lseek(file.fd, -static_cast<off_t>(unread), SEEK_CUR);
  file.readPosition = file.readEnd = 0;
}

DosResult PosixDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle file = std::move(it->second);
  handles_.erase(it);
  bool wrote = !file.pending.empty();
  FlushOutcome outcome = Flush(file);
  int closed = close(file.fd);
  int closeError = errno;
  if (outcome.diskFull) return DosResult{true, kShortWrite};
  if (!outcome.complete) return Fail(outcome.errorNumber, true, criticalError);
  if (closed != 0 && closeError != EINTR) {
    if (IsFull(closeError)) {
      lastErrorText_ = std::strerror(closeError);
      return DosResult{true, kShortWrite};
    }
    return Fail(closeError, wrote, criticalError);
  }
  return DosResult{false, 0};
}

DosResult PosixDos::Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                         std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle& file = it->second;
  FlushOutcome outcome = Flush(file);
  if (outcome.diskFull) return DosResult{true, kShortWrite};
  if (!outcome.complete) return Fail(outcome.errorNumber, true, criticalError);
  file.readPosition = file.readEnd = 0;
  off_t position = static_cast<off_t>(high) * 65536 + low;
  if (lseek(file.fd, position, SEEK_SET) < 0) return Fail(errno, false, criticalError);
  return DosResult{false, low};
}

DosResult PosixDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                         std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle& file = it->second;
  // DOS refuses a transfer the access mode does not allow.
  if (!file.canRead) return Fail(EACCES, false, criticalError);
  if (!file.pending.empty()) {
    FlushOutcome outcome = Flush(file);
    if (!outcome.complete) {
      return outcome.diskFull ? DosResult{true, kShortWrite}
                              : Fail(outcome.errorNumber, true, criticalError);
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
    std::size_t wanted = direct ? n - moved : kBufferSize;
    ssize_t got = read(file.fd, target, wanted);
    if (got < 0) return Fail(errno, false, criticalError);
    if (got == 0) break;
    if (direct) {
      moved += static_cast<std::size_t>(got);
    } else {
      file.readPosition = 0;
      file.readEnd = static_cast<std::size_t>(got);
    }
  }
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult PosixDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                          std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, true, criticalError);
  OpenHandle& file = it->second;
  if (!file.canWrite) return Fail(EACCES, true, criticalError);
  DropReadAhead(file);
  if (file.pending.size() + n > kBufferSize) {
    FlushOutcome outcome = Flush(file);
    // Earlier bytes were lost; this call's bytes are not written after them.
    if (outcome.diskFull) return DosResult{false, 0};
    if (!outcome.complete) return Fail(outcome.errorNumber, true, criticalError);
  }
  // A write smaller than the buffer joins it (with a buffer above 64 KiB,
  // every write does); a larger one goes straight to the file.
  if (std::size_t{n} < kBufferSize) {
    file.pending.insert(file.pending.end(), buffer, buffer + n);
    return DosResult{false, n};
  }
  std::size_t moved = 0;
  while (moved < n) {
    ssize_t written = write(file.fd, buffer + moved, n - moved);
    if (written < 0 && !IsFull(errno)) return Fail(errno, true, criticalError);
    if (written <= 0) {
      lastErrorText_ = std::strerror(ENOSPC);
      break;
    }
    moved += static_cast<std::size_t>(written);
  }
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

bool PosixDos::SameFile(const char* created, const char* opened) {
  struct stat createdInfo {};
  struct stat openedInfo {};
  if (stat(TranslateDosName(created).c_str(), &createdInfo) != 0) return false;
  if (stat(ResolveExisting(TranslateDosName(opened)).c_str(), &openedInfo) != 0) return false;
  return createdInfo.st_dev == openedInfo.st_dev && createdInfo.st_ino == openedInfo.st_ino;
}

std::string PosixDos::LastErrorText() const { return lastErrorText_; }

}  // namespace dravolin

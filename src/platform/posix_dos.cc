// The DOS file services on POSIX files.
#include "platform/posix_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
constexpr std::uint16_t kFileExists = 80;
// A close whose buffered bytes did not all reach the disk.
constexpr std::uint16_t kShortWrite = 29;
// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;

constexpr std::int16_t kWriteProtected = 0;
constexpr std::int16_t kDriveNotReady = 2;
constexpr std::int16_t kWriteFault = 10;
constexpr std::int16_t kReadFault = 11;

// The errors of a write that mean the medium has no room for more bytes.
bool IsFull(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

// The system's words for a failure, in the form of the program's own
// messages where the usual ones begin with a capital.
std::string ErrorText(int errorNumber) {
  switch (errorNumber) {
    case EPIPE:
      return "broken pipe";
    case EFBIG:
      return "file too large";
    default:
      return std::strerror(errorNumber);
  }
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
  // Files a stopped run left open get their buffered bytes, as DOS wrote its
  // own buffers when the program ended. A pipe or a device gets what it
  // takes at once: the run has already stopped, and a reader that has
  // stalled must not keep it from ending.
  for (auto& [handle, open] : handles_) {
    // The run has ended, by a break too: what is buffered goes out now.
    open.file.breakKey = nullptr;
    struct stat info {};
    if (open.buffers.Pending() && fstat(open.file.fd, &info) == 0 && !S_ISREG(info.st_mode)) {
      fcntl(open.file.fd, F_SETFL, fcntl(open.file.fd, F_GETFL) | O_NONBLOCK);
    }
    open.buffers.Flush(open.file);
    close(open.file.fd);
  }
}

bool PosixDos::File::Interrupted() {
  // A break that came during an earlier transfer of this call (a read or
  // write that it cut short) ends the call before the next one waits.
  if (breakKey == nullptr || !breakKey->Pressed()) return false;
  errorNumber = EINTR;
  return true;
}

long long PosixDos::File::ReadSome(char* buffer, std::size_t n) {
  if (Interrupted()) return -1;
  ssize_t got = read(fd, buffer, n);
  if (got < 0) errorNumber = errno;
  return got;
}

long long PosixDos::File::WriteSome(const char* buffer, std::size_t n) {
  if (Interrupted()) return -1;
  ssize_t written = write(fd, buffer, n);
  if (written >= 0) return written;
  if (IsFull(errno)) return 0;
  errorNumber = errno;
  return -1;
}

void PosixDos::File::MoveBack(std::size_t n) { lseek(fd, -static_cast<off_t>(n), SEEK_CUR); }

DosResult PosixDos::Incomplete(Transfer outcome, const File& file, std::int16_t& criticalError) {
  if (outcome == Transfer::kMediumFull) {
    lastErrorText_ = std::strerror(ENOSPC);
    return DosResult{true, kShortWrite};
  }
  return Fail(file.errorNumber, outcome == Transfer::kWriteFailed, criticalError);
}

DosResult PosixDos::Fail(int errorNumber, bool writing, std::int16_t& criticalError,
                         const std::string* path) {
  lastErrorText_ = ErrorText(errorNumber);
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
    case EEXIST:
      return DosResult{true, kFileExists};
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
  OpenHandle& open = handles_[handle];
  open.file.fd = fd;
  open.file.breakKey = breakKey_;
  open.canRead = canRead;
  open.canWrite = canWrite;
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
  // A file is made for reading and writing, as DOS makes it. A pipe or a
  // device is only written: a writer that is also a reader of its own pipe
  // never learns that the reader at the other end has gone.
  struct stat info {};
  bool onlyWritten = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  int flags = (onlyWritten ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return Fail(errno, true, criticalError, &path);
  return Register(fd, !onlyWritten, true);
}

DosResult PosixDos::DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
  if (handle > 2) return Fail(EBADF, false, criticalError);
  int fd = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Fail(errno, handle != 0, criticalError);
  return Register(fd, handle == 0, handle != 0);
}

DosResult PosixDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle open = std::move(it->second);
  handles_.erase(it);
  bool wrote = open.buffers.Pending();
  Transfer flushed = open.buffers.Flush(open.file);
  int closed = close(open.file.fd);
  int closeError = errno;
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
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
  OpenHandle& open = it->second;
  Transfer flushed = open.buffers.Flush(open.file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
  open.buffers.ForgetReadAhead();
  off_t position = static_cast<off_t>(high) * 65536 + low;
  if (lseek(open.file.fd, position, SEEK_SET) < 0) return Fail(errno, false, criticalError);
  return DosResult{false, low};
}

DosResult PosixDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                         std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle& open = it->second;
  // DOS refuses a transfer the access mode does not allow.
  if (!open.canRead) return Fail(EACCES, false, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open.buffers.Read(open.file, buffer, n, moved);
  if (outcome != Transfer::kComplete) return Incomplete(outcome, open.file, criticalError);
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

std::string_view PosixDos::ReadAhead(std::uint16_t handle) const {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.canRead) return {};
  return it->second.buffers.ReadAhead();
}

DosResult PosixDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                          std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, true, criticalError);
  OpenHandle& open = it->second;
  if (!open.canWrite) return Fail(EACCES, true, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open.buffers.Write(open.file, buffer, n, moved);
  if (outcome == Transfer::kMediumFull) lastErrorText_ = std::strerror(ENOSPC);
  if (outcome == Transfer::kWriteFailed) return Fail(open.file.errorNumber, true, criticalError);
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult PosixDos::CreateNew(const char* name, std::int16_t& criticalError) {
  std::string path = TranslateDosName(name);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno, true, criticalError, &path);
  return Register(fd, false, true);
}

DosResult PosixDos::Commit(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(EBADF, false, criticalError);
  OpenHandle& open = it->second;
  Transfer flushed = open.buffers.Flush(open.file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, open.file, criticalError);
  // A pipe or a terminal holds nothing to put on a disk.
  if (fsync(open.file.fd) != 0 && errno != EINVAL && errno != EROFS) {
    int error = errno;
    if (IsFull(error)) {
      lastErrorText_ = std::strerror(error);
      return DosResult{true, kShortWrite};
    }
    return Fail(error, true, criticalError);
  }
  return DosResult{false, 0};
}

DosResult PosixDos::Rename(const char* from, const char* to, std::int16_t& criticalError) {
  std::string source = TranslateDosName(from);
  std::string target = TranslateDosName(to);
  // The file a link names is the one the user means; the link stays.
  struct stat link {};
  if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* resolved = realpath(target.c_str(), nullptr); resolved != nullptr) {
      target = resolved;
      std::free(resolved);
    }
  }
  if (rename(source.c_str(), target.c_str()) != 0) return Fail(errno, true, criticalError, &target);
  return DosResult{false, 0};
}

DosResult PosixDos::Delete(const char* name, std::int16_t& criticalError) {
  std::string path = TranslateDosName(name);
  if (unlink(path.c_str()) != 0) return Fail(errno, true, criticalError, &path);
  return DosResult{false, 0};
}

bool PosixDos::IsDevice(const char* name) {
  struct stat info {};
  return stat(TranslateDosName(name).c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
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

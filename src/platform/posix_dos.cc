// The DOS file services on POSIX files.
#include "platform/posix_dos.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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
// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;

constexpr std::int16_t kWriteProtected = 0;
constexpr std::int16_t kDriveNotReady = 2;
constexpr std::int16_t kWriteFault = 10;
constexpr std::int16_t kReadFault = 11;

// The errors of a write that mean the medium has no room for more bytes.
bool IsFull(int errorNumber) { return errorNumber == ENOSPC || errorNumber == EDQUOT; }

bool ParentMissing(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info {};
  return stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

// One open file descriptor.
class DescriptorFile final : public SystemFile {
 public:
  explicit DescriptorFile(int fd) : fd_(fd) {}

  long long ReadSome(char* buffer, std::size_t n) override {
    ssize_t got = read(fd_, buffer, n);
    if (got < 0) error = static_cast<unsigned long>(errno);
    return got;
  }

  long long WriteSome(const char* buffer, std::size_t n) override {
    ssize_t written = write(fd_, buffer, n);
    if (written >= 0) return written;
    if (IsFull(errno)) return 0;
    error = static_cast<unsigned long>(errno);
    return -1;
  }

  void MoveBack(std::size_t n) override { lseek(fd_, -static_cast<off_t>(n), SEEK_CUR); }

  bool SeekTo(std::uint64_t position) override {
    if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0) return true;
    error = static_cast<unsigned long>(errno);
    return false;
  }

  Transfer Sync() override {
    // A pipe or a terminal holds nothing to put on a disk.
    if (fsync(fd_) == 0 || errno == EINVAL || errno == EROFS) return Transfer::kComplete;
    error = static_cast<unsigned long>(errno);
    return IsFull(errno) ? Transfer::kMediumFull : Transfer::kWriteFailed;
  }

  Transfer Close() override {
    // The description may be shared (standard output, a duplicate of it):
    // the shell and the other programs on it find it as it was.
    if (savedFlags_ >= 0) fcntl(fd_, F_SETFL, savedFlags_);
    // An interrupted close has closed the descriptor all the same.
    if (close(fd_) == 0 || errno == EINTR) return Transfer::kComplete;
    error = static_cast<unsigned long>(errno);
    return IsFull(errno) ? Transfer::kMediumFull : Transfer::kWriteFailed;
  }

  void StopWaiting() override {
    struct stat info {};
    if (fstat(fd_, &info) != 0 || S_ISREG(info.st_mode)) return;
    savedFlags_ = fcntl(fd_, F_GETFL);
    if (savedFlags_ >= 0) fcntl(fd_, F_SETFL, savedFlags_ | O_NONBLOCK);
  }

 private:
  int fd_;
  int savedFlags_ = -1;  // the flags before StopWaiting, to put back at the close
};

// The new file that an end signal removes (RemoveOnEnd): its path, and
// whether it stands. The handler reads them only when armed is set, which
// is set after the path is complete and cleared before it changes.
char newFilePath[PATH_MAX];
volatile std::sig_atomic_t newFileArmed = 0;

extern "C" void RemoveNewFileAndEnd(int signalNumber) {
  if (newFileArmed != 0) unlink(newFilePath);
  // Ends the program as the signal would have: the signal, held while its
  // handler runs, comes again with its own action once this returns.
  struct sigaction own {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  sigaction(signalNumber, &own, nullptr);
  raise(signalNumber);
}

void WatchEndSignals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signalNumber, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction remove {};
    remove.sa_handler = RemoveNewFileAndEnd;
    sigemptyset(&remove.sa_mask);
    sigaction(signalNumber, &remove, nullptr);
  }
}

}  // namespace

PosixDos::PosixDos(BreakKey* breakKey)
    : BufferedDos(breakKey, SystemCodes{EBADF, EACCES, ENOSPC, EINTR}) {}

std::string PosixDos::ErrorText(unsigned long error) const {
  // The program's own form where the usual words begin with a capital.
  switch (error) {
    case EPIPE:
      return "broken pipe";
    case EFBIG:
      return "file too large";
    default:
      return std::strerror(static_cast<int>(error));
  }
}

DosResult PosixDos::DosResultOf(unsigned long error, bool writing,
                                std::int16_t& criticalError) const {
  auto critical = [&criticalError](std::int16_t number) {
    criticalError = number;
    return DosResult{true, kFailOnCriticalError};
  };
  switch (error) {
    case ENOENT:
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

DosResult PosixDos::FailOn(const std::string& path, int errorNumber, bool writing,
                           std::int16_t& criticalError) {
  DosResult result = Fail(static_cast<unsigned long>(errorNumber), writing, criticalError);
  if (errorNumber == ENOENT && ParentMissing(path)) result.ax = kPathNotFound;
  return result;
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
  if (fd < 0) return FailOn(path, errno, false, criticalError);
  // DOS opens no directories; the host would, and fail at the first read.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return Fail(EISDIR, false, criticalError);
  }
  return Register(std::make_unique<DescriptorFile>(fd), (mode & 3) != 1, (mode & 3) != 0);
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
  if (fd < 0) return FailOn(path, errno, true, criticalError);
  return Register(std::make_unique<DescriptorFile>(fd), !onlyWritten, true);
}

DosResult PosixDos::DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
  if (handle > 2) return Fail(EBADF, false, criticalError);
  int fd = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Fail(static_cast<unsigned long>(errno), handle != 0, criticalError);
  return Register(std::make_unique<DescriptorFile>(fd), handle == 0, handle != 0);
}

DosResult PosixDos::CreateNew(const char* name, std::int16_t& criticalError) {
  std::string path = TranslateDosName(name);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return FailOn(path, errno, true, criticalError);
  return Register(std::make_unique<DescriptorFile>(fd), false, true);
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
  // The new file takes the place of the old one with its permissions. A
  // file that may not be written (read-only, as DOS and Windows keep it, or
  // not the user's to write) is not replaced either: the rename alone asks
  // only the directory.
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if ((old.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
      return FailOn(target, EACCES, true, criticalError);
    }
    chmod(source.c_str(), old.st_mode & 07777);
  }
  if (rename(source.c_str(), target.c_str()) != 0) {
    return FailOn(target, errno, true, criticalError);
  }
  return DosResult{false, 0};
}

DosResult PosixDos::Delete(const char* name, std::int16_t& criticalError) {
  std::string path = TranslateDosName(name);
  if (unlink(path.c_str()) != 0) return FailOn(path, errno, true, criticalError);
  return DosResult{false, 0};
}

void PosixDos::RemoveOnEnd(const char* name) {
  newFileArmed = 0;
  if (name == nullptr) return;
  const std::string path = TranslateDosName(name);
  if (path.size() >= sizeof newFilePath) return;
  std::memcpy(newFilePath, path.c_str(), path.size() + 1);
  WatchEndSignals();
  newFileArmed = 1;
}

bool PosixDos::IsDevice(const char* name) {
  std::string path = TranslateDosName(name);
  // /dev/stdout and /proc/self/fd/1 are links to an open file of the
  // process, even when it is a file on a disk: nothing may be put in their
  // place.
  struct stat link {};
  if ((path.starts_with("/dev/") || path.starts_with("/proc/")) &&
      lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    return true;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool PosixDos::SameFile(const char* created, const char* opened) {
  struct stat createdInfo {};
  struct stat openedInfo {};
  if (stat(TranslateDosName(created).c_str(), &createdInfo) != 0) return false;
  if (stat(ResolveExisting(TranslateDosName(opened)).c_str(), &openedInfo) != 0) return false;
  return createdInfo.st_dev == openedInfo.st_dev && createdInfo.st_ino == openedInfo.st_ino;
}

}  // namespace dravolin

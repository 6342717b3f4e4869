// The DOS file services on POSIX files: DOS names translated to host paths,
// errno turned into the DOS error codes and critical-error numbers a DOS
// user knows; the handles and buffers are the shared layer's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/break_key.h"
#include "platform/buffered_dos.h"

namespace dravolin {

// errno of a failed call as DOS would report it: file not found 2, path not
// found 3, too many open files 4, access denied 5, invalid handle 6, not
// enough memory 8, general failure 31 for the rest; device faults become
// critical errors (read-only file system: write-protected disk 0, I/O error:
// write fault 10 or read fault 11, missing device: drive not ready 2).
// A call that a signal interrupts (an open or a transfer waiting on a pipe)
// fails at once rather than waiting on: the break key's signals must end it.
// A pipe whose reader has gone and a file past the size limit fail a write
// (SIGPIPE and SIGXFSZ ignored), as general failures with the system's words.
class PosixDos final : public BufferedDos {
 public:
  explicit PosixDos(BreakKey* breakKey = nullptr);

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) override;
  DosResult Create(const char* name, std::int16_t& criticalError) override;
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult CreateNew(const char* name, std::int16_t& criticalError) override;
  // A `to` that is a symbolic link has the file it points to replaced; the
  // file renamed takes the permissions of the file it replaces. A `to` that
  // may not be written (no write permission at all, or none for the user)
  // is access denied (5) and stays as it is.
  DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) override;
  DosResult Delete(const char* name, std::int16_t& criticalError) override;
  // Anything but a regular file or a directory, and every link in /dev and
  // /proc (/dev/stdout).
  bool IsDevice(const char* name) override;
  // SIGINT, SIGTERM and SIGHUP remove the file and then end the program as
  // they would have; a signal the program ignores or handles itself is left so.
  void RemoveOnEnd(const char* name) override;
  // Device and inode of the two files, symbolic links followed.
  bool SameFile(const char* created, const char* opened) override;

 private:
  DosResult DosResultOf(unsigned long error, bool writing,
                        std::int16_t& criticalError) const override;
  std::string ErrorText(unsigned long error) const override;
  // A failed open or create of path: ENOENT is path not found when a
  // directory on the way is missing.
  DosResult FailOn(const std::string& path, int errorNumber, bool writing,
                   std::int16_t& criticalError);
};

}  // namespace dravolin

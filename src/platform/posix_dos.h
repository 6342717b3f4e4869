// The DOS file services on POSIX files: DOS names translated to host paths,
// handles of our own numbered from 5 as DOS numbers them, errno turned into
// the DOS error codes and critical-error numbers a DOS user knows, and
// buffered transfers that move exactly the bytes each call reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/break_key.h"
#include "platform/dos.h"
#include "platform/file_buffers.h"

namespace dravolin {

// errno of a failed call as DOS would report it: file not found 2, path not
// found 3, too many open files 4, access denied 5, invalid handle 6, not
// enough memory 8, general failure 31 for the rest; device faults become
// critical errors (read-only file system: write-protected disk 0, I/O error:
// write fault 10 or read fault 11, missing device: drive not ready 2).
// A call that a signal interrupts (an open or a transfer waiting on a pipe)
// fails at once rather than waiting on: the break key's signals must end it.
// With a break key, a call whose transfer a break has cut short fails before
// it would wait again. A pipe whose reader has gone and a file past the
// size limit fail a write (SIGPIPE and SIGXFSZ ignored), as general failures
// with the system's words.
class PosixDos final : public Dos {
 public:
  explicit PosixDos(BreakKey* breakKey = nullptr) : breakKey_(breakKey) {}
  PosixDos(const PosixDos&) = delete;
  PosixDos& operator=(const PosixDos&) = delete;
  // Files still open are written out and closed, as DOS does at the end of a program.
  ~PosixDos() override;

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) override;
  DosResult Create(const char* name, std::int16_t& criticalError) override;
  // Writes out what is buffered first; bytes that could not be written give
  // carry with AX = 29, an I/O error the write-fault critical error.
  DosResult Close(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                 std::int16_t& criticalError) override;
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& criticalError) override;
  // A full disk gives a short count, not an error, as on DOS.
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& criticalError) override;
  DosResult CreateNew(const char* name, std::int16_t& criticalError) override;
  DosResult Commit(std::uint16_t handle, std::int16_t& criticalError) override;
  // A `to` that is a symbolic link has the file it points to replaced.
  DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) override;
  DosResult Delete(const char* name, std::int16_t& criticalError) override;
  bool IsDevice(const char* name) override;
  // Device and inode of the two files, symbolic links followed.
  bool SameFile(const char* created, const char* opened) override;
  std::string LastErrorText() const override;
  // What the handle's buffers hold ahead.
  std::string_view ReadAhead(std::uint16_t handle) const override;

 private:
  // One open file as the buffers reach it; errorNumber keeps the cause of
  // its last failed call.
  class File final : public SystemFile {
   public:
    long long ReadSome(char* buffer, std::size_t n) override;
    long long WriteSome(const char* buffer, std::size_t n) override;
    void MoveBack(std::size_t n) override;
    // TRUE, with EINTR kept, when the break key has been pressed.
    bool Interrupted();

    int fd = -1;
    int errorNumber = 0;
    BreakKey* breakKey = nullptr;
  };

  struct OpenHandle {
    File file;
    bool canRead = true;
    bool canWrite = true;
    FileBuffers buffers;
  };

  DosResult Fail(int errorNumber, bool writing, std::int16_t& criticalError,
                 const std::string* path = nullptr);
  // The outcome of a call whose transfer did not complete: a full medium is
  // the short write 29, a failed system call its error.
  DosResult Incomplete(Transfer outcome, const File& file, std::int16_t& criticalError);
  std::uint16_t FreeHandle() const;
  DosResult Register(int fd, bool canRead, bool canWrite);

  BreakKey* breakKey_;
  std::map<std::uint16_t, OpenHandle> handles_;
  std::string lastErrorText_;
};

}  // namespace dravolin

// The DOS file services written once for every system: the table of DOS
// handles, the buffers of each open file and what each DOS call does with
// them. A system's sibling (posix_dos, windows_dos) adds only its opening,
// creating and closing of files, its transfers and the mapping of its errors.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/break_key.h"
#include "platform/dos.h"
#include "platform/file_buffers.h"

namespace dravolin {

class BufferedDos : public Dos {
 public:
  // The system's own codes for the failures this layer finds itself.
  struct SystemCodes {
    unsigned long invalidHandle;  // a handle that is not open
    unsigned long accessDenied;   // a transfer the access mode does not allow
    unsigned long diskFull;       // a medium that took fewer bytes than given
    unsigned long interrupted;    // a call the break key cut short
  };

  BufferedDos(const BufferedDos&) = delete;
  BufferedDos& operator=(const BufferedDos&) = delete;
  // Files still open are written out and closed, as DOS does at the end of a program.
  ~BufferedDos() override;

  // Writes out what is buffered first; bytes that could not be written give
  // carry with AX = 29, a device fault its critical error.
  DosResult Close(std::uint16_t handle, std::int16_t& criticalError) final;
  DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                 std::int16_t& criticalError) final;
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& criticalError) final;
  // A full disk gives a short count, not an error, as on DOS.
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& criticalError) final;
  // Writes out what is buffered and has the system put it on the disk.
  DosResult Commit(std::uint16_t handle, std::int16_t& criticalError) final;
  // What the handle's buffers hold ahead.
  std::string_view ReadAhead(std::uint16_t handle) const final;
  void ReadOnAhead(std::uint16_t handle) final;
  std::string LastErrorText() const final;

 protected:
  // With a break key, a call whose transfer a break has cut short fails
  // before it would wait again for the rest.
  BufferedDos(BreakKey* breakKey, SystemCodes codes) : breakKey_(breakKey), codes_(codes) {}

  // Puts a file just opened or created into the table; DOS's answer, the
  // new handle (numbered from 5, as DOS numbers them).
  DosResult Register(std::unique_ptr<SystemFile> file, bool canRead, bool canWrite);
  // The outcome of a call the system failed with error, its words kept for
  // LastErrorText; writing tells a write's device fault from a read's.
  DosResult Fail(unsigned long error, bool writing, std::int16_t& criticalError);

 private:
  // The system's part: what DOS answers for one of its error codes, and its
  // words for the code.
  virtual DosResult DosResultOf(unsigned long error, bool writing,
                                std::int16_t& criticalError) const = 0;
  virtual std::string ErrorText(unsigned long error) const = 0;

  struct OpenHandle {
    std::unique_ptr<SystemFile> file;
    bool canRead = true;
    bool canWrite = true;
    FileBuffers buffers;
  };

  // The outcome of a call whose transfer did not complete: a full medium is
  // the short write 29, a failed system call its error.
  DosResult Incomplete(Transfer outcome, const SystemFile& file, bool writing,
                       std::int16_t& criticalError);
  // The open handle, or nullptr.
  OpenHandle* Find(std::uint16_t handle);

  BreakKey* breakKey_;
  SystemCodes codes_;
  std::map<std::uint16_t, OpenHandle> handles_;
  std::string lastErrorText_;
};

}  // namespace dravolin

// The DOS file services on Win32 file handles: DOS names handed to the
// system as they are (drive letters, backslashes and any case mean there
// what they meant on DOS), handles of our own numbered from 5 as DOS numbers
// them, Windows error codes turned into the DOS codes and critical-error
// numbers they come from, and buffered transfers that move exactly the
// bytes each call reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/file_buffers.h"

namespace dravolin {

// Windows error codes as DOS reports them: see DosResultOfError.
class WindowsDos final : public Dos {
 public:
  WindowsDos() = default;
  WindowsDos(const WindowsDos&) = delete;
  WindowsDos& operator=(const WindowsDos&) = delete;
  // Files still open are written out and closed, as DOS does at the end of a program.
  ~WindowsDos() override;

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) override;
  DosResult Create(const char* name, std::int16_t& criticalError) override;
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) override;
  // Writes out what is buffered first; bytes that could not be written give
  // carry with AX = 29, a device fault its critical error.
  DosResult Close(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                 std::int16_t& criticalError) override;
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& criticalError) override;
  // A full disk gives a short count, not an error, as on DOS.
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& criticalError) override;
  DosResult CreateNew(const char* name, std::int16_t& criticalError) override;
  DosResult Commit(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) override;
  DosResult Delete(const char* name, std::int16_t& criticalError) override;
  bool IsDevice(const char* name) override;
  // Volume serial number and file index of the two files.
  bool SameFile(const char* created, const char* opened) override;
  std::string LastErrorText() const override;
  // What the handle's buffers hold ahead.
  std::string_view ReadAhead(std::uint16_t handle) const override;

 private:
  // One open file as the buffers reach it; error keeps the Windows error
  // code of its last failed call.
  class File final : public SystemFile {
   public:
    long long ReadSome(char* buffer, std::size_t n) override;
    long long WriteSome(const char* buffer, std::size_t n) override;
    void MoveBack(std::size_t n) override;

    void* handle = nullptr;  // the Win32 HANDLE
    unsigned long error = 0;
  };

  struct OpenHandle {
    File file;
    bool canRead = true;
    bool canWrite = true;
    FileBuffers buffers;
  };

  DosResult Fail(unsigned long error, std::int16_t& criticalError);
  // The outcome of a call whose transfer did not complete: a full medium is
  // the short write 29, a failed system call its error.
  DosResult Incomplete(Transfer outcome, const File& file, std::int16_t& criticalError);
  std::uint16_t FreeHandle() const;
  DosResult Register(void* handle, bool canRead, bool canWrite);

  std::map<std::uint16_t, OpenHandle> handles_;
  std::string lastErrorText_;
};

// The outcome of a call that failed with a Windows error code, as DOS
// reports it: the codes below 19 are the DOS codes themselves; the device
// faults 19 (write-protected disk) to 31 (general failure) store the
// critical-error numbers 0 to 12 in criticalError, so they become 30 to 42;
// a file another program holds is access denied 5, a bad or overlong name
// path not found 3, no memory 8, and the rest general failure 31.
DosResult DosResultOfError(unsigned long error, std::int16_t& criticalError);

// DOS text, bytes of the OEM code page as DOS programs wrote them, as the
// Unicode text of a Windows call, and back; a character the code page lacks
// comes back as "?".
std::wstring FromDosText(std::string_view text);
std::string ToDosText(std::wstring_view text);

// The name a Windows call is given for a DOS name: the same name without
// the blanks before and after it, which a DOS name cannot hold, read in the
// OEM code page, so a name written on DOS finds the file DOS found.
std::wstring WindowsFileName(const char* name);

// The system's words for a Windows error code, without the line end and
// final full stop; empty when it has none.
std::string WindowsErrorText(unsigned long error);

}  // namespace dravolin

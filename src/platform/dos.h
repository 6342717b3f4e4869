// The DOS file services beneath the program: open, create, close, seek,
// read and write on 16-bit handles, with the outcome of each call as DOS
// gives it (carry flag and AX) and device faults reported the way the
// critical-error handler reports them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dravolin {

// What a DOS call hands back: the carry flag (set on failure) and AX, which
// holds the handle or byte count on success and the DOS error code on failure.
struct DosResult {
  bool carry = false;
  std::uint16_t ax = 0;
};

// Each call may meet a device fault (a drive not ready, a write-protected
// disk, a read or write fault); it then stores the critical-error number 0
// to 12 in criticalError, as the critical-error handler does, and returns at
// once without asking anybody anything.
class Dos {
 public:
  virtual ~Dos() = default;

  // name is 0-terminated. mode 0 opens for reading.
  virtual DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) = 0;
  // Creates the file or cuts an existing one to length 0, open for writing.
  virtual DosResult Create(const char* name, std::int16_t& criticalError) = 0;
  virtual DosResult Close(std::uint16_t handle, std::int16_t& criticalError) = 0;
  // A new handle on the file of one of the three handles every program
  // starts with: 0 standard input (for reading), 1 standard output, 2
  // standard error (for writing). Writes go on where the file stands, and
  // closing the new handle leaves the old one open. Invalid handle (6) for
  // any other handle and on a DOS that has no such files.
  virtual DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
    static_cast<void>(handle);
    static_cast<void>(criticalError);
    return DosResult{true, 6};
  }
  // Moves to the position high * 65536 + low from the start of the file.
  virtual DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                         std::int16_t& criticalError) = 0;
  // AX is the number of bytes moved; 0 at the end of a file.
  virtual DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                         std::int16_t& criticalError) = 0;
  virtual DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                          std::int16_t& criticalError) = 0;

  // Creates the file only when no file has that name yet, open for writing;
  // an existing file gives error 80 (file exists) and stays as it is.
  virtual DosResult CreateNew(const char* name, std::int16_t& criticalError) = 0;
  // Writes out what is held for the handle and has the system put it on the
  // disk itself, so that the file's bytes outlast a crash.
  virtual DosResult Commit(std::uint16_t handle, std::int16_t& criticalError) = 0;
  // Gives the file `from` the name `to`. A file that had the name `to` is
  // replaced in the same step: at no moment is there no file of that name.
  virtual DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) = 0;
  virtual DosResult Delete(const char* name, std::int16_t& criticalError) = 0;
  // TRUE when the name is an existing device rather than a file on a disk
  // (a terminal, a pipe, /dev/null): nothing can be put in its place, so it
  // is written where it stands. Asks nothing that can fail and keeps no error.
  virtual bool IsDevice(const char* name) = 0;
  // While `name` is a new file being written to take another's place: a
  // signal that ends the program (Ctrl-C, a kill, a closed terminal) removes
  // it first, so that no half-written file is left beside the target.
  // nullptr once it has taken that place or has been removed. Not a DOS
  // service: nothing can fail, and a system without such signals does nothing.
  virtual void RemoveOnEnd(const char* name) { static_cast<void>(name); }

  // TRUE when a file created under the name created would replace the
  // existing file that opening the name opened reads: one file reached by
  // both names, through a link or otherwise. Each name is taken as that call
  // takes it; FALSE when either names no existing file or the system cannot
  // tell. Not a DOS service: nothing is opened and no error is kept.
  virtual bool SameFile(const char* created, const char* opened) = 0;

  // The bytes the next reads of the handle will give, as far as they are in
  // memory already: read ahead from the system and not yet handed over.
  // The view stays valid until a read moves past its end or another call
  // acts on the handle (a write, a seek, a close). Not a DOS service:
  // nothing is read, no error is kept, and a DOS that holds nothing ahead
  // gives an empty view.
  virtual std::string_view ReadAhead(std::uint16_t handle) const {
    static_cast<void>(handle);
    return {};
  }
  // Has more of the next bytes of the handle read ahead, where the DOS reads
  // ahead and little is left, so that ReadAhead gives more; views taken
  // before are no longer valid. Not a DOS service: no error is reported (a
  // failed read is the failure of the read that needs its bytes), and a DOS
  // that reads nothing ahead does nothing.
  virtual void ReadOnAhead(std::uint16_t handle) { static_cast<void>(handle); }

  // The system's own words for the last failed call ("No such file or
  // directory"), kept for the one-line messages; empty when there are none.
  virtual std::string LastErrorText() const = 0;
};

}  // namespace dravolin

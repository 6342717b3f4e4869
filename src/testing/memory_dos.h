// A DOS of files held in memory, for tests: files are a public map of name to
// bytes, every call is logged, and faults can be injected (device faults on
// the next call, on every call of a kind or on the Nth call of any kind, a
// write-protected disk, a disk that fills after n bytes, short reads,
// failing calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace dravolin {

class MemoryDos final : public Dos {
 public:
  static constexpr const char* kStandardOutput = "<standard output>";
  // CreateNew is a call of the kind kCreate.
  enum class Call { kOpen, kCreate, kClose, kSeek, kRead, kWrite, kCommit, kRename, kDelete };

  // The files by DOS name: blanks around a name are dropped, as a DOS name
  // cannot hold them; nothing else is translated and case counts. Writes
  // land here at once, so a test reads the output while the file is open.
  std::map<std::string, std::string> files;

  // One line per call, names as they were given, e.g. "open CONFIG.CON 0", "create OUT.TEX",
  // "close 5", "seek 5 0 66", "read 5 512", "write 6 2", "createnew OUT.TMP",
  // "commit 6", "rename OUT.TMP OUT", "delete OUT.TMP". Kept while logCalls.
  std::vector<std::string> log;
  // The file each logged call acted on (its name as a key of files); empty
  // for a handle that is not open.
  std::vector<std::string> callFiles;
  bool logCalls = true;
  // Calls made so far, of every kind; the first call is number 1.
  std::size_t callCount = 0;

  // One fault on one call, counted as callCount counts: a DOS error code
  // (carry set), a device fault (critical-error number 0 to 12), or a
  // transfer that moves fewer bytes than asked (half of them, rounded down),
  // as a write on a disk that has just filled. A short transfer on a call
  // other than a read or write is no fault.
  struct CallFault {
    enum Kind { kError, kCritical, kShortTransfer };
    std::size_t call = 0;
    Kind kind = kError;
    std::uint16_t value = 0;
  };
  std::optional<CallFault> faultOnCall;

  // Critical-error number (0 to 12) raised by the next call of any kind, then cleared.
  std::optional<std::int16_t> criticalOnNextCall;
  // Critical-error number raised by every call of a kind until removed.
  std::map<Call, std::int16_t> criticalOnCall;
  // DOS error code (carry set, AX = code) given by every call of a kind until
  // removed, e.g. {kClose, 6} for a failing close.
  std::map<Call, std::uint16_t> errorOnCall;
  // A write-protected disk: create, write, rename and delete raise critical error 0.
  bool writeProtected = false;
  // Bytes that may still be written over all files; a write moves at most
  // this many and the rest is lost, as on a full disk. Empty: no limit.
  std::optional<std::size_t> diskSpace;
  // Most bytes one read moves. Empty: no limit.
  std::optional<std::uint16_t> readLimit;

  // Names that are devices: written where they stand, never replaced.
  std::set<std::string> devices;

  // The text LastErrorText gives after a failed call.
  std::string failureText = "memory file fault";

  // Handles are numbered from 5, as DOS gives them after the standard five.
  static constexpr std::uint16_t kFirstHandle = 5;

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) override;
  DosResult Create(const char* name, std::int16_t& criticalError) override;
  // Standard output is the file kStandardOutput of files, empty at the start.
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Close(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                 std::int16_t& criticalError) override;
  DosResult Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                 std::int16_t& criticalError) override;
  DosResult Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                  std::int16_t& criticalError) override;
  DosResult CreateNew(const char* name, std::int16_t& criticalError) override;
  DosResult Commit(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) override;
  DosResult Delete(const char* name, std::int16_t& criticalError) override;
  bool IsDevice(const char* name) override;
  // Files here have one name each: the same name (blanks around it dropped)
  // of a file that exists.
  bool SameFile(const char* created, const char* opened) override;
  std::string LastErrorText() const override;
  // The file's bytes from the handle's position to its end, as a DOS that
  // had read the whole file ahead would hold them; at most readAheadLimit
  // of them. Not a call: nothing is logged, counted or faulted.
  std::string_view ReadAhead(std::uint16_t handle) const override;
  std::size_t readAheadLimit = SIZE_MAX;

  // Handles not yet closed.
  std::size_t OpenHandleCount() const { return open_.size(); }

 private:
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
    bool canWrite = false;
  };

  // Counts the call; TRUE when an injected fault decides it, result is then
  // its outcome. shortTransfer := the call is to move fewer bytes.
  bool Injected(Call call, std::int16_t& criticalError, DosResult& result, bool& shortTransfer);
  void Log(std::string line, std::string file);
  void Log(std::string line, std::uint16_t handle);
  DosResult Fail(std::uint16_t code);
  std::uint16_t FreeHandle() const;

  std::map<std::uint16_t, OpenFile> open_;
  std::string lastErrorText_;
};

}  // namespace dravolin

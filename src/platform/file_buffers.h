// The read-ahead and write-behind of one open file of a DOS layer: bytes go
// to and come from the system in large blocks, while every call moves
// exactly the bytes it reports, as the unbuffered DOS call would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/break_key.h"

namespace dravolin {

// How a transfer between the buffers and the system ended.
enum class Transfer {
  kComplete,
  kMediumFull,   // the system took fewer bytes than given
  kWriteFailed,  // a write failed otherwise; the file keeps the cause
  kReadFailed,   // a read failed; the file keeps the cause
  kInterrupted,  // the break key cut the call short
};

// One open file of the system, as the buffers and the DOS layer above them
// reach it. A failed call keeps the system's code for its cause in error
// (errno, or a Windows error code) for the DOS layer to report.
class SystemFile {
 public:
  virtual ~SystemFile() = default;

  // Up to n bytes into buffer: the count, 0 at the end of the file, -1 after
  // a failure.
  virtual long long ReadSome(char* buffer, std::size_t n) = 0;
  // Up to n bytes from buffer: the count, 0 when the medium has no room for
  // more, -1 after any other failure.
  virtual long long WriteSome(const char* buffer, std::size_t n) = 0;
  // Moves the file position back by n bytes.
  virtual void MoveBack(std::size_t n) = 0;
  // Moves the file position to position bytes from the start; FALSE after a
  // failure.
  virtual bool SeekTo(std::uint64_t position) = 0;
  // Has the system put what it holds of the file on the disk: kComplete
  // (also for a pipe or a terminal, which hold nothing for a disk),
  // kMediumFull when there was no room, kWriteFailed after any other failure.
  virtual Transfer Sync() = 0;
  // Closes the file, once: kComplete, kMediumFull when the system found no
  // room for bytes it had taken, kWriteFailed after any other failure.
  virtual Transfer Close() = 0;
  // The program is ending: a pipe or a device takes at once what it takes
  // of the last bytes, or nothing.
  virtual void StopWaiting() {}

  // TRUE once the break key has been pressed: a transfer it cut short ends
  // its call instead of waiting again for the rest.
  bool Interrupted() const { return breakKey != nullptr && breakKey->Pressed(); }

  unsigned long error = 0;
  BreakKey* breakKey = nullptr;
};

class FileBuffers {
 public:
  // Big enough that a run of 512-byte records or short lines costs few
  // system calls: the block size the system's own copying tools use.
  static constexpr std::size_t kBufferSize = 131072;

  bool Pending() const { return pendingSize_ > 0; }

  // The bytes read ahead that the next reads give, while nothing waits to
  // be written (a read writes that out first and may then read on).
  std::string_view ReadAhead() const {
    if (Pending() || readPosition_ >= readEnd_) return {};
    return {readBuffer_.data() + readPosition_, readEnd_ - readPosition_};
  }

  // Gives the bytes waiting to be written to the system. Bytes it refuses
  // are gone: DOS would not write them later either.
  Transfer Flush(SystemFile& file);

  // When fewer than half a buffer of bytes read ahead are left, moves them to
  // the front and reads on behind them, so that a reader of the view finds
  // the next half block there before the reads reach it. Nothing is
  // reported: a failed read is kept for the read that needs its bytes, and
  // the end of the file is not asked for again.
  void TopUp(SystemFile& file);

  // After the file position was set: what was read ahead is no longer next.
  void ForgetReadAhead() {
    readPosition_ = readEnd_ = 0;
    topUpFailed_ = topUpAtEnd_ = false;
  }

  // Reads up to n bytes into buffer, setting moved; writes out what waits
  // first. A request as big as the buffer goes straight to the caller's
  // array.
  Transfer Read(SystemFile& file, char* buffer, std::size_t n, std::size_t& moved);

  // Writes n bytes, setting moved to what DOS would report: n while they
  // fit the buffer, fewer when the medium fills, 0 when bytes written
  // before them were lost (they are not written after the gap).
  Transfer Write(SystemFile& file, const char* buffer, std::size_t n, std::size_t& moved);

 private:
  // Puts the file position back where the caller believes it is.
  void GiveBackReadAhead(SystemFile& file);

  // Read-ahead: bytes [readPosition_, readEnd_) of readBuffer_ come next.
  std::vector<char> readBuffer_;
  std::size_t readPosition_ = 0;
  std::size_t readEnd_ = 0;
  // A top-up's read failed (the file keeps the cause), or found the end.
  bool topUpFailed_ = false;
  bool topUpAtEnd_ = false;
  // Bytes written by calls that reported them, not yet given to the system:
  // the first pendingSize_ of the buffer, made at the first write.
  std::unique_ptr<char[]> pending_;
  std::size_t pendingSize_ = 0;
};

}  // namespace dravolin

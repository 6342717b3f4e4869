// The DOS file services written once for every system.
#include "platform/buffered_dos.h"

#include <utility>

namespace dravolin {

namespace {

// A close whose buffered bytes did not all reach the disk.
constexpr std::uint16_t kShortWrite = 29;

}  // namespace

BufferedDos::~BufferedDos() {
  // Files a stopped run left open get their buffered bytes, as DOS wrote its
  // own buffers when the program ended; a break no longer counts. A pipe or
  // a device gets what it takes at once: the run has already stopped, and a
  // reader that has stalled must not keep it from ending.
  for (auto& [handle, open] : handles_) {
    open.file->breakKey = nullptr;
    if (open.buffers.Pending()) open.file->StopWaiting();
    open.buffers.Flush(*open.file);
    open.file->Close();
  }
}

DosResult BufferedDos::Register(std::unique_ptr<SystemFile> file, bool canRead, bool canWrite) {
  std::uint16_t handle = 5;
  while (handles_.count(handle) != 0) ++handle;
  OpenHandle& open = handles_[handle];
  file->breakKey = breakKey_;
  open.file = std::move(file);
  open.canRead = canRead;
  open.canWrite = canWrite;
  return DosResult{false, handle};
}

DosResult BufferedDos::Fail(unsigned long error, bool writing, std::int16_t& criticalError) {
  lastErrorText_ = ErrorText(error);
  return DosResultOf(error, writing, criticalError);
}

DosResult BufferedDos::Incomplete(Transfer outcome, const SystemFile& file, bool writing,
                                  std::int16_t& criticalError) {
  switch (outcome) {
    case Transfer::kMediumFull:
      lastErrorText_ = ErrorText(codes_.diskFull);
      return DosResult{true, kShortWrite};
    case Transfer::kInterrupted:
      return Fail(codes_.interrupted, writing, criticalError);
    case Transfer::kWriteFailed:
      return Fail(file.error, true, criticalError);
    default:
      return Fail(file.error, false, criticalError);
  }
}

BufferedDos::OpenHandle* BufferedDos::Find(std::uint16_t handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

DosResult BufferedDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Fail(codes_.invalidHandle, false, criticalError);
  OpenHandle open = std::move(it->second);
  handles_.erase(it);
  bool wrote = open.buffers.Pending();
  Transfer flushed = open.buffers.Flush(*open.file);
  Transfer closed = open.file->Close();
  if (flushed != Transfer::kComplete) return Incomplete(flushed, *open.file, true, criticalError);
  if (closed == Transfer::kMediumFull) {
    lastErrorText_ = ErrorText(open.file->error);
    return DosResult{true, kShortWrite};
  }
  if (closed != Transfer::kComplete) return Fail(open.file->error, wrote, criticalError);
  return DosResult{false, 0};
}

DosResult BufferedDos::Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                            std::int16_t& criticalError) {
  OpenHandle* open = Find(handle);
  if (open == nullptr) return Fail(codes_.invalidHandle, false, criticalError);
  Transfer flushed = open->buffers.Flush(*open->file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, *open->file, true, criticalError);
  open->buffers.ForgetReadAhead();
  if (!open->file->SeekTo(static_cast<std::uint64_t>(high) * 65536 + low)) {
    return Fail(open->file->error, false, criticalError);
  }
  return DosResult{false, low};
}

DosResult BufferedDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                            std::int16_t& criticalError) {
  OpenHandle* open = Find(handle);
  if (open == nullptr) return Fail(codes_.invalidHandle, false, criticalError);
  // DOS refuses a transfer the access mode does not allow.
  if (!open->canRead) return Fail(codes_.accessDenied, false, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open->buffers.Read(*open->file, buffer, n, moved);
  if (outcome != Transfer::kComplete) return Incomplete(outcome, *open->file, false, criticalError);
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult BufferedDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                             std::int16_t& criticalError) {
  OpenHandle* open = Find(handle);
  if (open == nullptr) return Fail(codes_.invalidHandle, true, criticalError);
  if (!open->canWrite) return Fail(codes_.accessDenied, true, criticalError);
  std::size_t moved = 0;
  Transfer outcome = open->buffers.Write(*open->file, buffer, n, moved);
  // A full medium is a short count, as DOS gives it; the call itself succeeds.
  if (outcome == Transfer::kMediumFull) lastErrorText_ = ErrorText(codes_.diskFull);
  if (outcome == Transfer::kWriteFailed || outcome == Transfer::kInterrupted) {
    return Incomplete(outcome, *open->file, true, criticalError);
  }
  return DosResult{false, static_cast<std::uint16_t>(moved)};
}

DosResult BufferedDos::Commit(std::uint16_t handle, std::int16_t& criticalError) {
  OpenHandle* open = Find(handle);
  if (open == nullptr) return Fail(codes_.invalidHandle, false, criticalError);
  Transfer flushed = open->buffers.Flush(*open->file);
  if (flushed != Transfer::kComplete) return Incomplete(flushed, *open->file, true, criticalError);
  Transfer synced = open->file->Sync();
  if (synced == Transfer::kMediumFull) {
    lastErrorText_ = ErrorText(open->file->error);
    return DosResult{true, kShortWrite};
  }
  if (synced != Transfer::kComplete) return Fail(open->file->error, true, criticalError);
  return DosResult{false, 0};
}

std::string_view BufferedDos::ReadAhead(std::uint16_t handle) const {
  auto it = handles_.find(handle);
  if (it == handles_.end() || !it->second.canRead) return {};
  return it->second.buffers.ReadAhead();
}

void BufferedDos::ReadOnAhead(std::uint16_t handle) {
  OpenHandle* open = Find(handle);
  if (open != nullptr && open->canRead) open->buffers.TopUp(*open->file);
}

std::string BufferedDos::LastErrorText() const { return lastErrorText_; }

}  // namespace dravolin

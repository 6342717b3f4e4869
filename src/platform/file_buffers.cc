// The read-ahead and write-behind of an open file.
#include "platform/file_buffers.h"

#include <algorithm>
#include <cstring>

namespace dravolin {

Transfer FileBuffers::Flush(SystemFile& file) {
  Transfer outcome = Transfer::kComplete;
  std::size_t done = 0;
  while (done < pendingSize_) {
    if (file.Interrupted()) {
      outcome = Transfer::kInterrupted;
      break;
    }
    long long written = file.WriteSome(pending_.get() + done, pendingSize_ - done);
    if (written <= 0) {
      outcome = written == 0 ? Transfer::kMediumFull : Transfer::kWriteFailed;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  pendingSize_ = 0;
  return outcome;
}

void FileBuffers::GiveBackReadAhead(SystemFile& file) {
  std::size_t unread = readEnd_ - readPosition_;
  if (unread > 0) file.MoveBack(unread);
  ForgetReadAhead();
}

Transfer FileBuffers::Read(SystemFile& file, char* buffer, std::size_t n, std::size_t& moved) {
  moved = 0;
  if (Pending()) {
    Transfer flushed = Flush(file);
    if (flushed != Transfer::kComplete) return flushed;
  }
  while (moved < n) {
    if (readPosition_ < readEnd_) {
      std::size_t take = std::min(n - moved, readEnd_ - readPosition_);
      std::memcpy(buffer + moved, readBuffer_.data() + readPosition_, take);
      readPosition_ += take;
      moved += take;
      continue;
    }
    // The read a top-up failed is this one's.
    if (topUpFailed_) return Transfer::kReadFailed;
    bool direct = n - moved >= kBufferSize;
    if (!direct && readBuffer_.empty()) readBuffer_.resize(kBufferSize);
    char* target = direct ? buffer + moved : readBuffer_.data();
    std::size_t wanted = direct ? n - moved : kBufferSize;
    if (file.Interrupted()) return Transfer::kInterrupted;
    long long got = file.ReadSome(target, wanted);
    if (got < 0) return Transfer::kReadFailed;
    if (got == 0) break;
    if (direct) {
      moved += static_cast<std::size_t>(got);
    } else {
      readPosition_ = 0;
      readEnd_ = static_cast<std::size_t>(got);
    }
  }
  return Transfer::kComplete;
}

void FileBuffers::TopUp(SystemFile& file) {
  const std::size_t unread = readEnd_ - readPosition_;
  if (Pending() || readBuffer_.empty() || topUpFailed_ || topUpAtEnd_ ||
      unread >= kBufferSize / 2 || file.Interrupted()) {
    return;
  }
  std::memmove(readBuffer_.data(), readBuffer_.data() + readPosition_, unread);
  readPosition_ = 0;
  readEnd_ = unread;
  const long long got = file.ReadSome(readBuffer_.data() + unread, kBufferSize - unread);
  if (got < 0) {
    topUpFailed_ = true;
  } else if (got == 0) {
    topUpAtEnd_ = true;
  } else {
    readEnd_ += static_cast<std::size_t>(got);
  }
}

Transfer FileBuffers::Write(SystemFile& file, const char* buffer, std::size_t n,
                            std::size_t& moved) {
  moved = 0;
  GiveBackReadAhead(file);
  if (pendingSize_ + n > kBufferSize) {
    Transfer flushed = Flush(file);
    if (flushed != Transfer::kComplete) return flushed;
  }
  // A write smaller than the buffer joins it (a DOS call moves at most
  // 65535 bytes, so every one does); a larger one goes straight to the file.
  if (n < kBufferSize) {
    if (n == 0) return Transfer::kComplete;
    if (!pending_) pending_.reset(new char[kBufferSize]);
    std::memcpy(pending_.get() + pendingSize_, buffer, n);
    pendingSize_ += n;
    moved = n;
    return Transfer::kComplete;
  }
  while (moved < n) {
    if (file.Interrupted()) return Transfer::kInterrupted;
    long long written = file.WriteSome(buffer + moved, n - moved);
    if (written < 0) return Transfer::kWriteFailed;
    if (written == 0) return Transfer::kMediumFull;
    moved += static_cast<std::size_t>(written);
  }
  return Transfer::kComplete;
}

}  // namespace dravolin

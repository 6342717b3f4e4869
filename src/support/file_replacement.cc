// Writing a file through a new file renamed into place.
#include "support/file_replacement.h"

#include <algorithm>
#include <string>

namespace dravolin {
namespace {

constexpr std::uint16_t kShortTransfer = 29;
constexpr std::uint16_t kFileExists = 80;
constexpr std::size_t kChunk = 32768;
// Names tried for the new file beside the target before giving up.
constexpr int kNewNames = 100;

class Replacing {
 public:
  Replacing(Dos& dos, FileReplacement& result) : dos_(dos), result_(result) {}

  // The outcome of a call; FALSE with the failure kept when it failed.
  bool Done(DosResult outcome, std::int16_t critical) {
    if (!outcome.carry) return true;
    result_.code = critical >= 0 ? static_cast<std::uint16_t>(30 + critical) : outcome.ax;
    result_.systemText = dos_.LastErrorText();
    return false;
  }

  bool WriteAll(std::uint16_t handle, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min(kChunk, bytes.size() - at);
      std::int16_t critical = -1;
      const DosResult written =
          dos_.Write(handle, bytes.data() + at, static_cast<std::uint16_t>(n), critical);
      if (!Done(written, critical)) return false;
      if (written.ax < n) {
        // The disk filled up.
        result_.code = kShortTransfer;
        result_.systemText = dos_.LastErrorText();
        return false;
      }
      at += n;
    }
    return true;
  }

  // Closes a handle after a failure that is what the caller needs to know.
  void CloseQuietly(std::uint16_t handle) {
    std::int16_t critical = -1;
    dos_.Close(handle, critical);
  }

  // Removes the new file after a failure.
  void Discard() {
    std::int16_t critical = -1;
    const DosResult removed = dos_.Delete(result_.newName.c_str(), critical);
    if (!removed.carry) return;
    result_.leftBehindCode = critical >= 0 ? static_cast<std::uint16_t>(30 + critical) : removed.ax;
    result_.leftBehindText = dos_.LastErrorText();
  }

  bool Fail(FileReplacement::Step step) {
    result_.failed = step;
    return false;
  }

 private:
  Dos& dos_;
  FileReplacement& result_;
};

// Puts the bytes in the new file, on the disk, and in the target's place;
// the new file is gone again after a failure.
void WriteAndRename(Dos& dos, Replacing& r, FileReplacement& result, std::uint16_t handle,
                    const std::string& target, std::string_view bytes) {
  result.code = 0;
  result.systemText.clear();
  std::int16_t critical = -1;
  if (!r.WriteAll(handle, bytes) || !r.Done(dos.Commit(handle, critical), critical)) {
    r.CloseQuietly(handle);
    r.Discard();
    r.Fail(FileReplacement::Step::kWrite);
    return;
  }
  critical = -1;
  if (!r.Done(dos.Close(handle, critical), critical)) {
    r.Discard();
    r.Fail(FileReplacement::Step::kWrite);
    return;
  }
  critical = -1;
  if (!r.Done(dos.Rename(result.newName.c_str(), target.c_str(), critical), critical)) {
    r.Discard();
    r.Fail(FileReplacement::Step::kRename);
  }
}

}  // namespace

FileReplacement ReplaceFile(Dos& dos, std::string_view name, std::string_view bytes) {
  FileReplacement result;
  Replacing r(dos, result);
  const std::string target(name);
  if (dos.IsDevice(target.c_str())) {
    result.device = true;
    std::int16_t critical = -1;
    const DosResult opened = dos.Open(target.c_str(), 1, critical);
    if (!r.Done(opened, critical)) {
      r.Fail(FileReplacement::Step::kCreate);
      return result;
    }
    if (!r.WriteAll(opened.ax, bytes)) {
      r.CloseQuietly(opened.ax);
      r.Fail(FileReplacement::Step::kWrite);
      return result;
    }
    critical = -1;
    if (!r.Done(dos.Close(opened.ax, critical), critical)) r.Fail(FileReplacement::Step::kWrite);
    return result;
  }

  // A name beside the target, on the same disk, that no file has yet: the
  // rename then replaces the target in one step.
  std::uint16_t handle = 0;
  bool created = false;
  for (int k = 0; k < kNewNames && !created; ++k) {
    result.newName = target + (k == 0 ? std::string() : "." + std::to_string(k)) + ".tmp";
    std::int16_t critical = -1;
    const DosResult made = dos.CreateNew(result.newName.c_str(), critical);
    if (r.Done(made, critical)) {
      handle = made.ax;
      created = true;
    } else if (result.code != kFileExists) {
      break;
    }
  }
  if (!created) {
    r.Fail(FileReplacement::Step::kCreate);
    return result;
  }
  dos.RemoveOnEnd(result.newName.c_str());
  WriteAndRename(dos, r, result, handle, target, bytes);
  dos.RemoveOnEnd(nullptr);
  return result;
}

}  // namespace dravolin

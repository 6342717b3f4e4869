// The in-memory DOS of the tests.
#include "testing/memory_dos.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dravolin {

namespace {

// DOS answers a call that its critical-error handler failed with code 83.
constexpr std::uint16_t kFailOnCriticalError = 83;
constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kFileExists = 80;

DosResult Done(std::uint16_t ax) { return DosResult{false, ax}; }

std::string Key(const char* name) {
  std::string_view s(name);
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool MemoryDos::Injected(Call call, std::int16_t& criticalError, DosResult& result,
                         bool& shortTransfer) {
  ++callCount;
  shortTransfer = false;
  std::optional<std::int16_t> critical;
  if (faultOnCall && faultOnCall->call == callCount) {
    switch (faultOnCall->kind) {
      case CallFault::kError:
        result = Fail(faultOnCall->value);
        return true;
      case CallFault::kCritical:
        critical = static_cast<std::int16_t>(faultOnCall->value);
        break;
      case CallFault::kShortTransfer:
        shortTransfer = true;
        break;
    }
  }
  if (critical) {
    // The fault of this call number decides it.
  } else if (criticalOnNextCall) {
    critical = criticalOnNextCall;
    criticalOnNextCall.reset();
  } else if (auto it = criticalOnCall.find(call); it != criticalOnCall.end()) {
    critical = it->second;
  } else if (writeProtected && (call == Call::kCreate || call == Call::kWrite ||
                                 call == Call::kRename || call == Call::kDelete)) {
    critical = 0;
  }
  if (critical) {
    criticalError = *critical;
    result = Fail(kFailOnCriticalError);
    return true;
  }
  if (auto it = errorOnCall.find(call); it != errorOnCall.end()) {
    result = Fail(it->second);
    return true;
  }
  return false;
}

void MemoryDos::Log(std::string line, std::string file) {
  log.push_back(std::move(line));
  callFiles.push_back(std::move(file));
}

void MemoryDos::Log(std::string line, std::uint16_t handle) {
  auto it = open_.find(handle);
  Log(std::move(line), it == open_.end() ? std::string() : it->second.name);
}

DosResult MemoryDos::Fail(std::uint16_t code) {
  lastErrorText_ = failureText;
  return DosResult{true, code};
}

std::uint16_t MemoryDos::FreeHandle() const {
  std::uint16_t handle = kFirstHandle;
  while (open_.count(handle) != 0) ++handle;
  return handle;
}

DosResult MemoryDos::Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) {
  if (logCalls) Log("open " + std::string(name) + " " + std::to_string(mode), Key(name));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kOpen, criticalError, result, shortTransfer)) return result;
  std::string key = Key(name);
  if (files.count(key) == 0) return Fail(kFileNotFound);
  std::uint16_t handle = FreeHandle();
  // Access modes 1 and 2 open for writing too.
  open_[handle] = OpenFile{key, 0, (mode & 3) != 0};
  return Done(handle);
}

DosResult MemoryDos::Create(const char* name, std::int16_t& criticalError) {
  if (logCalls) Log("create " + std::string(name), Key(name));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kCreate, criticalError, result, shortTransfer)) return result;
  std::string key = Key(name);
  files[key].clear();
  std::uint16_t handle = FreeHandle();
  open_[handle] = OpenFile{key, 0, true};
  return Done(handle);
}

DosResult MemoryDos::DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) {
  if (logCalls) Log("duplicate " + std::to_string(handle), std::string(kStandardOutput));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kCreate, criticalError, result, shortTransfer)) return result;
  if (handle != 1) return Fail(6);
  std::uint16_t copy = FreeHandle();
  open_[copy] = OpenFile{kStandardOutput, files[kStandardOutput].size(), true};
  return Done(copy);
}

DosResult MemoryDos::Close(std::uint16_t handle, std::int16_t& criticalError) {
  if (logCalls) Log("close " + std::to_string(handle), handle);
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kClose, criticalError, result, shortTransfer)) {
    // A close lets go of the handle whatever it reports, as the system's does.
    open_.erase(handle);
    return result;
  }
  if (open_.erase(handle) == 0) return Fail(kInvalidHandle);
  return Done(0);
}

DosResult MemoryDos::Seek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                          std::int16_t& criticalError) {
  if (logCalls) {
    Log("seek " + std::to_string(handle) + " " + std::to_string(high) + " " + std::to_string(low),
        handle);
  }
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kSeek, criticalError, result, shortTransfer)) return result;
  auto it = open_.find(handle);
  if (it == open_.end()) return Fail(kInvalidHandle);
  it->second.position = std::size_t{high} * 65536 + low;
  return Done(low);
}

DosResult MemoryDos::Read(std::uint16_t handle, char* buffer, std::uint16_t n,
                          std::int16_t& criticalError) {
  if (logCalls) Log("read " + std::to_string(handle) + " " + std::to_string(n), handle);
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kRead, criticalError, result, shortTransfer)) return result;
  auto it = open_.find(handle);
  if (it == open_.end()) return Fail(kInvalidHandle);
  OpenFile& file = it->second;
  const std::string& bytes = files[file.name];
  std::size_t count = 0;
  if (file.position < bytes.size()) count = std::min<std::size_t>(n, bytes.size() - file.position);
  if (readLimit) count = std::min<std::size_t>(count, *readLimit);
  if (shortTransfer) count = std::min<std::size_t>(count, n / 2);
  if (count > 0) std::memcpy(buffer, bytes.data() + file.position, count);
  file.position += count;
  return Done(static_cast<std::uint16_t>(count));
}

std::string_view MemoryDos::ReadAhead(std::uint16_t handle) const {
  auto it = open_.find(handle);
  if (it == open_.end()) return {};
  auto file = files.find(it->second.name);
  if (file == files.end() || it->second.position >= file->second.size()) return {};
  std::string_view ahead(file->second);
  ahead.remove_prefix(it->second.position);
  return ahead.substr(0, readAheadLimit);
}

DosResult MemoryDos::Write(std::uint16_t handle, const char* buffer, std::uint16_t n,
                           std::int16_t& criticalError) {
  if (logCalls) Log("write " + std::to_string(handle) + " " + std::to_string(n), handle);
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kWrite, criticalError, result, shortTransfer)) return result;
  auto it = open_.find(handle);
  if (it == open_.end()) return Fail(kInvalidHandle);
  OpenFile& file = it->second;
  if (!file.canWrite) return Fail(kAccessDenied);
  std::size_t count = shortTransfer ? n / 2 : n;
  if (diskSpace) {
    count = std::min(count, *diskSpace);
    *diskSpace -= count;
  }
  std::string& bytes = files[file.name];
  if (count > 0) {
    // A write past the end fills the gap with zeros, as DOS does.
    if (bytes.size() < file.position + count) bytes.resize(file.position + count, '\0');
    std::memcpy(bytes.data() + file.position, buffer, count);
  }
  file.position += count;
  return Done(static_cast<std::uint16_t>(count));
}

DosResult MemoryDos::CreateNew(const char* name, std::int16_t& criticalError) {
  if (logCalls) Log("createnew " + std::string(name), Key(name));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kCreate, criticalError, result, shortTransfer)) return result;
  std::string key = Key(name);
  if (files.count(key) != 0) return Fail(kFileExists);
  files[key].clear();
  std::uint16_t handle = FreeHandle();
  open_[handle] = OpenFile{key, 0, true};
  return Done(handle);
}

DosResult MemoryDos::Commit(std::uint16_t handle, std::int16_t& criticalError) {
  if (logCalls) Log("commit " + std::to_string(handle), handle);
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kCommit, criticalError, result, shortTransfer)) return result;
  if (open_.count(handle) == 0) return Fail(kInvalidHandle);
  return Done(0);
}

DosResult MemoryDos::Rename(const char* from, const char* to, std::int16_t& criticalError) {
  if (logCalls) Log("rename " + std::string(from) + " " + std::string(to), Key(to));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kRename, criticalError, result, shortTransfer)) return result;
  auto it = files.find(Key(from));
  if (it == files.end()) return Fail(kFileNotFound);
  std::string bytes = std::move(it->second);
  files.erase(it);
  files[Key(to)] = std::move(bytes);
  for (auto& [handle, file] : open_) {
    if (file.name == Key(from)) file.name = Key(to);
  }
  return Done(0);
}

DosResult MemoryDos::Delete(const char* name, std::int16_t& criticalError) {
  if (logCalls) Log("delete " + std::string(name), Key(name));
  DosResult result;
  bool shortTransfer = false;
  if (Injected(Call::kDelete, criticalError, result, shortTransfer)) return result;
  if (files.erase(Key(name)) == 0) return Fail(kFileNotFound);
  return Done(0);
}

bool MemoryDos::IsDevice(const char* name) { return devices.count(Key(name)) != 0; }

bool MemoryDos::SameFile(const char* created, const char* opened) {
  std::string key = Key(created);
  return key == Key(opened) && files.count(key) != 0;
}

std::string MemoryDos::LastErrorText() const { return lastErrorText_; }

}  // namespace dravolin

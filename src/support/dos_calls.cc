// The DOS calls and their error codes.
#include "support/dos_calls.h"

#include <algorithm>
#include <array>

#include "platform/run_time.h"
#include "support/text.h"

namespace dravolin {

namespace {

// The critical-error handler's number arrives as 0 to 12; the error code is that + 30.
constexpr std::uint16_t kCriticalBase = 30;
constexpr std::uint16_t kGeneralFailure = 31;

// The name as the system gets it: whole, up to its first 0, and a 0. The
// names of the run are refused before they come here when they are longer
// than the system takes.
std::string DosName(std::string_view name) { return std::string(TextView(name)); }

// A code's own words; empty for a code that has none.
std::string_view OwnWords(std::uint16_t code) {
  switch (code) {
    case 0:
      return "no error";
    case 1:
      return "invalid function";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 6:
      return "invalid handle";
    case 8:
      return "not enough memory";
    case 12:
      return "invalid access code";
    case 15:
      return "invalid drive";
    case 29:
      return "end of file or disk full";
    case 30:
      return "write-protected disk";
    // 31 is both DOS's general failure and critical error 1; this platform
    // gives it for a failure DOS has no code for.
    case 31:
      return "general failure";
    case 32:
      return "drive not ready";
    case 33:
      return "unknown command";
    case 34:
      return "data error";
    case 35:
      return "bad request length";
    case 36:
      return "seek error";
    case 37:
      return "unknown media";
    case 38:
      return "sector not found";
    case 39:
      return "printer out of paper";
    case 40:
      return "write fault";
    case 41:
      return "read fault";
    case 42:
      return "general failure";
    default:
      return {};
  }
}

}  // namespace

DosCalls::DosCalls(Dos& dos, BreakKey& breakKey) : dos_(dos), breakKey_(breakKey) {}

namespace {

// Steps 3 and 4 of every call: AX on carry, 30 + the number after a device fault.
std::uint16_t ErrorOf(const DosResult& result, std::int16_t criticalErrorNumber) {
  if (criticalErrorNumber != -1) {
    return static_cast<std::uint16_t>(kCriticalBase + criticalErrorNumber);
  }
  return result.carry ? result.ax : 0;
}

}  // namespace

void DosCalls::DosOpen(std::uint16_t& handle, std::string_view name, std::uint16_t mode,
                       std::uint16_t& error) {
  const std::string area = DosName(name);
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result =
      dos_.Open(area.data(), static_cast<std::uint8_t>(mode & 0xFF), CriticalErrorNumber);
  CheckBreak(breakKey_);
  handle = result.ax;
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosCreate(std::uint16_t& handle, std::string_view name, std::uint16_t& error) {
  const std::string area = DosName(name);
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.Create(area.data(), CriticalErrorNumber);
  CheckBreak(breakKey_);
  handle = result.ax;
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosDuplicate(std::uint16_t& handle, std::uint16_t standardHandle,
                            std::uint16_t& error) {
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.DuplicateHandle(standardHandle, CriticalErrorNumber);
  CheckBreak(breakKey_);
  handle = result.ax;
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosClose(std::uint16_t handle, std::uint16_t& error) {
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.Close(handle, CriticalErrorNumber);
  CheckBreak(breakKey_);
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosSeek(std::uint16_t handle, std::uint16_t high, std::uint16_t low,
                       std::uint16_t& error) {
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.Seek(handle, high, low, CriticalErrorNumber);
  CheckBreak(breakKey_);
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosRead(std::uint16_t handle, char* buffer, std::uint16_t n, std::uint16_t& count,
                       std::uint16_t& error) {
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.Read(handle, buffer, n, CriticalErrorNumber);
  CheckBreak(breakKey_);
  count = result.ax;
  error = ErrorOf(result, CriticalErrorNumber);
}

void DosCalls::DosWrite(std::uint16_t handle, const char* buffer, std::uint16_t n,
                        std::uint16_t& count, std::uint16_t& error) {
  CheckBreak(breakKey_);
  CriticalErrorNumber = -1;
  DosResult result = dos_.Write(handle, buffer, n, CriticalErrorNumber);
  CheckBreak(breakKey_);
  count = result.ax;
  error = ErrorOf(result, CriticalErrorNumber);
}

bool DosCalls::SameFile(std::string_view created, std::string_view opened) {
  const std::string createdArea = DosName(created);
  const std::string openedArea = DosName(opened);
  return dos_.SameFile(createdArea.data(), openedArea.data());
}

std::string DosCalls::LastErrorText() const { return dos_.LastErrorText(); }

std::string DosCalls::DescribeError(std::uint16_t code) const {
  return DescribeDosError(code, dos_.LastErrorText());
}

std::string DescribeDosError(std::uint16_t code, const std::string& systemText) {
  // A general failure is this platform's word for "the system said something
  // else", and what it said tells more.
  if (code == kGeneralFailure && !systemText.empty()) return systemText;
  std::string_view own = OwnWords(code);
  if (!own.empty()) return std::string(own);
  if (!systemText.empty()) return systemText;
  return ErrorCodeText(code);
}

std::string ErrorCodeText(std::uint16_t code) {
  std::string_view own = OwnWords(code);
  if (!own.empty()) return std::string(own);
  return "DOS error " + std::to_string(code);
}

}  // namespace dravolin

// One thin operation per DOS file service, each turning the outcome of the
// call into the program's error code: 0, the DOS error code of a failed
// call, or 30 + the critical-error number after a device fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/break_key.h"
#include "platform/dos.h"

namespace dravolin {

class DosCalls {
 public:
  // The break key is looked at before every call and again after it: a
  // break that interrupted a waiting call stops the run before the call's
  // outcome is used.
  DosCalls(Dos& dos, BreakKey& breakKey);

  // -1 before every call; the device-fault path stores 0 to 12 in it.
  std::int16_t CriticalErrorNumber = -1;

  // The name reaches the system whole, up to its first 0.
  void DosOpen(std::uint16_t& handle, std::string_view name, std::uint16_t mode,
               std::uint16_t& error);
  void DosCreate(std::uint16_t& handle, std::string_view name, std::uint16_t& error);
  // A new handle on the file of a handle every program starts with (1:
  // standard output).
  void DosDuplicate(std::uint16_t& handle, std::uint16_t standardHandle, std::uint16_t& error);
  void DosClose(std::uint16_t handle, std::uint16_t& error);
  void DosSeek(std::uint16_t handle, std::uint16_t high, std::uint16_t low, std::uint16_t& error);
  void DosRead(std::uint16_t handle, char* buffer, std::uint16_t n, std::uint16_t& count,
               std::uint16_t& error);
  void DosWrite(std::uint16_t handle, const char* buffer, std::uint16_t n, std::uint16_t& count,
                std::uint16_t& error);

  // Whether creating the name created would replace the file that opening
  // opened reads; both names reach DOS as the calls above hand them over.
  bool SameFile(std::string_view created, std::string_view opened);
  // What the DOS holds read ahead of the handle (Dos::ReadAhead); not a
  // call, so the break key is not looked at.
  std::string_view ReadAhead(std::uint16_t handle) const { return dos_.ReadAhead(handle); }
  // Has more read ahead (Dos::ReadOnAhead); not a call either.
  void ReadOnAhead(std::uint16_t handle) { dos_.ReadOnAhead(handle); }

  // The system's words for the last failed call, for messages.
  std::string LastErrorText() const;
  // A few words for a message about a failed call that left this code:
  // ErrorCodeText, or the system's words for a code that has none of its own.
  std::string DescribeError(std::uint16_t code) const;

 private:
  Dos& dos_;
  BreakKey& breakKey_;
};

// What an error code means, in a few words for a message ("file not found").
std::string ErrorCodeText(std::uint16_t code);
// What DescribeError gives for a code and the system's words for the failed call.
std::string DescribeDosError(std::uint16_t code, const std::string& systemText);

}  // namespace dravolin

// The DOS file services on Win32 file handles: DOS names handed to the
// system as they are (drive letters, backslashes and any case mean there
// what they meant on DOS), Windows error codes turned into the DOS codes and
// critical-error numbers they come from; the handles and buffers are the
// shared layer's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/break_key.h"
#include "platform/buffered_dos.h"

namespace dravolin {

// Windows error codes as DOS reports them: see DosResultOfError.
class WindowsDos final : public BufferedDos {
 public:
  explicit WindowsDos(BreakKey* breakKey = nullptr);

  DosResult Open(const char* name, std::uint8_t mode, std::int16_t& criticalError) override;
  DosResult Create(const char* name, std::int16_t& criticalError) override;
  DosResult DuplicateHandle(std::uint16_t handle, std::int16_t& criticalError) override;
  DosResult CreateNew(const char* name, std::int16_t& criticalError) override;
  DosResult Rename(const char* from, const char* to, std::int16_t& criticalError) override;
  DosResult Delete(const char* name, std::int16_t& criticalError) override;
  bool IsDevice(const char* name) override;
  // Volume serial number and file index of the two files.
  bool SameFile(const char* created, const char* opened) override;

 private:
  DosResult DosResultOf(unsigned long error, bool writing,
                        std::int16_t& criticalError) const override;
  std::string ErrorText(unsigned long error) const override;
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

// Writing a whole file in the place of a name so that whatever stood there
// stays as it was until the new file is complete: the bytes go to a new file
// beside the target, are put on the disk and only then renamed over it. A
// device (a terminal, a pipe) has no place to keep and is written where it
// stands. A signal that ends the program meanwhile removes the new file
// first (Dos::RemoveOnEnd).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace dravolin {

struct FileReplacement {
  enum class Step {
    kNone,    // the file stands complete under its name
    kCreate,  // no new file could be made beside the target
    kWrite,   // a write, the commit or the close of the new file (or of the device)
    kRename,  // the new file could not take the target's name
  };
  Step failed = Step::kNone;
  // The failed call's error code (29 for a write the full disk cut short,
  // 30 + n after device fault n) and the system's words for it.
  std::uint16_t code = 0;
  std::string systemText;
  std::string newName;  // the file written beside the target; empty for a device
  bool device = false;
  // After a failure, the new file could not be removed again: the error
  // code of its removal. 0 when it was removed or never made.
  std::uint16_t leftBehindCode = 0;
  std::string leftBehindText;

  bool Done() const { return failed == Step::kNone; }
};

// Writes bytes as the file name, through the DOS layer.
FileReplacement ReplaceFile(Dos& dos, std::string_view name, std::string_view bytes);

}  // namespace dravolin

// DOS file names as host paths: what a name typed for DOS means on a POSIX
// file system. Shared by the DOS layer and the handler runner.
#pragma once

#include <string>
#include <string_view>

namespace dravolin {

// The host path for a DOS name: blanks before and after are dropped (a DOS
// name cannot hold them), a drive prefix such as "C:" is dropped (the host
// has one tree), and every '\' becomes '/'. Create uses this as it stands.
std::string TranslateDosName(std::string_view name);

// For opening: translated itself when it names an existing entry; otherwise
// the path in which each part that does not exist is replaced by the one
// entry of its directory that matches it ignoring ASCII case. When some part
// has no match or more than one, translated comes back unchanged, so the
// open fails on the name that was asked for.
std::string ResolveExisting(std::string_view translated);

}  // namespace dravolin

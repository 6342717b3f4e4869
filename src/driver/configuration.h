// The configuration file and the layout file: two positional text files,
// read once before the library is opened, that fill the run's settings.
#pragma once


#include "driver/diagnostics.h"
#include "driver/settings.h"
#include "support/console.h"
#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

// Reads the configuration file names.configName and then, unless something
// failed, the layout file names.layoutName; writes the console line
// "Library file name : " + libraryName. StripComments is TRUE exactly while it
// runs. FALSE when a file cannot be opened or closed, or a count is refused,
// after one line on diagnostics.
bool ReadConfiguration(FileAccess& files, Console& console, FileNames& names, Settings& settings,
                       const Diagnostics& diagnostics);

// Reads the configuration file alone, without the layout file it names: the
// same lines, the same console line and the same refusals as
// ReadConfiguration. For a program that needs the selection and the physics
// settings but writes no table.
bool ReadConfigurationFile(FileAccess& files, Console& console, FileNames& names,
                           Settings& settings, const Diagnostics& diagnostics);

// Reads the layout file names.layoutName into the layout settings; FALSE
// as ReadConfiguration.
bool ReadLayout(FileAccess& files, const FileNames& names, Settings& settings,
                const Diagnostics& diagnostics);

// Reduces the separator line as read to the text between its first "<" and
// its last ">"; a single blank when there is no such pair.
void ExtractSeparator(Text<20>& separator);

}  // namespace dravolin

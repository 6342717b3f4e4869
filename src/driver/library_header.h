// Opening the defect library: the check of its structure, the header, the
// 32 field descriptors whose names become column titles, and the terminator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/diagnostics.h"
#include "driver/settings.h"
#include "support/file_access.h"

namespace dravolin {

using HeaderBlock = std::array<char, 32>;

// Opens names.libraryName into libraryFile, reads header, 32 descriptors and
// the terminator; fills settings.ColumnTitles[1..30] from the field names
// unless settings.titlesFromConfig. FALSE on failure, with recordCount
// unchanged, after one line on diagnostics ("dravolin: cannot open library
// file 'X': file not found", or the refusal of a library of another
// structure).
bool OpenLibrary(FileAccess& files, const FileNames& names, Settings& settings,
                 FileRecord& libraryFile, const Diagnostics& diagnostics,
                 std::uint16_t& recordCount);

// Why a library of this header is refused, naming it "library file 'X'",
// or an empty text when the header describes the one structure read.
std::string LibraryStructureFault(const HeaderBlock& header, std::string_view name);

// Reads the 32-byte header block; recordCount is the low 16 bits of the
// 32-bit count at offset 4, fieldCount is ((header length - 1) div 32) - 1
// in 16-bit arithmetic, so it wraps for a header length below 33.
void ReadLibraryHeader(FileAccess& files, FileRecord& f, HeaderBlock& header,
                       std::uint16_t& recordCount, std::uint16_t& fieldCount);
// Reads one 32-byte field descriptor.
void ReadFieldDescriptor(FileAccess& files, FileRecord& f, HeaderBlock& descriptor);
// Skips the terminator byte after the descriptors, unchecked.
void SkipHeaderEnd(FileAccess& files, FileRecord& f);

}  // namespace dravolin

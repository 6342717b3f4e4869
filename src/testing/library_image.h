// Library records and whole library files built in memory for tests: fields
// written at their places in a record of blanks, and a dBASE header of 32
// descriptors in front of the records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/library_record.h"

namespace dravolin {

// A record of blanks with the given fields (number, text) written left-aligned
// at their places; a text longer than its field is cut to it.
inline LibraryRecord MakeRecord(std::initializer_list<std::pair<std::uint16_t, std::string_view>> fields,
                                char mark = ' ') {
  LibraryRecord raw;
  raw.bytes.fill(' ');
  raw.bytes[0] = mark;
  for (const auto& [field, text] : fields) {
    FieldPlace place = FieldPlaceOf(field);
    for (std::size_t i = 0; i < text.size() && i < place.length; ++i) {
      raw.bytes[place.offset + i] = text[i];
    }
  }
  return raw;
}

// A library file: header with the record count (the records given, unless
// recordCount says otherwise), 32 descriptors named F1 to F32, the
// terminator, the records and the end byte.
inline std::string LibraryFile(const std::vector<LibraryRecord>& records,
                               std::int64_t recordCount = -1) {
  std::uint32_t count =
      recordCount < 0 ? static_cast<std::uint32_t>(records.size()) : static_cast<std::uint32_t>(recordCount);
  std::string bytes(32, '\0');
  bytes[0] = 3;
  bytes[1] = 97;
  bytes[2] = 5;
  bytes[3] = 6;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  bytes[8] = static_cast<char>(1057 & 0xFF);
  bytes[9] = static_cast<char>(1057 >> 8);
  bytes[10] = static_cast<char>(512 & 0xFF);
  bytes[11] = static_cast<char>(512 >> 8);
  for (int field = 1; field <= 32; ++field) {
    std::string descriptor(32, '\0');
    std::string name = "F" + std::to_string(field);
    descriptor.replace(0, name.size(), name);
    descriptor[11] = 'C';
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const LibraryRecord& raw : records) bytes.append(raw.bytes.data(), raw.bytes.size());
  bytes += '\x1A';
  return bytes;
}

}  // namespace dravolin

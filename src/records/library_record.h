// One record of the defect library as stored (512 bytes of text fields) and
// its decoding into numbers, codes and validity flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/file_access.h"
#include "support/text.h"

namespace dravolin {

inline constexpr std::size_t kLibraryRecordLength = 512;

// The raw record: byte 0 is the deletion mark, then the thirty fields.
struct LibraryRecord {
  std::array<char, kLibraryRecordLength> bytes{};
};

// The characters of library field n (1 to 30) exactly as stored, blanks
// included; an empty view for other numbers.
std::string_view FieldText(const LibraryRecord& raw, std::uint16_t field);

// Offset and length of library field n (1 to 30) within the record; {0, 0}
// for other numbers.
struct FieldPlace {
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};
FieldPlace FieldPlaceOf(std::uint16_t field);

namespace record_detail {

// Offsets and lengths of fields 1 to 30; entry 0 is unused. Bytes 480 to
// 511 hold two further fields that the program never reads.
inline constexpr std::array<FieldPlace, 31> kFieldPlaces = {{
    {0, 0},     {1, 3},     {4, 4},     {8, 7},     {15, 8},    {23, 5},   {28, 8},
    {36, 1},    {37, 1},    {38, 50},   {88, 8},    {96, 1},    {97, 40},  {137, 27},
    {164, 5},   {169, 6},   {175, 9},   {184, 9},   {193, 9},   {202, 4},  {206, 7},
    {213, 5},   {218, 9},   {227, 1},   {228, 1},   {229, 1},   {230, 1},  {231, 1},
    {232, 4},   {236, 4},   {240, 240},
}};

constexpr std::array<std::uint16_t, 31> FieldOffsets() {
  std::array<std::uint16_t, 31> offsets{};
  for (std::size_t n = 0; n < offsets.size(); ++n) offsets[n] = kFieldPlaces[n].offset;
  return offsets;
}
constexpr std::array<std::uint8_t, 31> FieldLengths() {
  std::array<std::uint8_t, 31> lengths{};
  for (std::size_t n = 0; n < lengths.size(); ++n) {
    lengths[n] = static_cast<std::uint8_t>(kFieldPlaces[n].length);
  }
  return lengths;
}
inline constexpr std::array<std::uint16_t, 31> kFieldOffsets = FieldOffsets();
// The lengths of the fields as stored, which they keep unless they hold a 0.
inline constexpr std::array<std::uint8_t, 31> kFieldLengths = FieldLengths();
// What the field texts point into before any record is looked at.
inline constexpr LibraryRecord kNoRecord{};

}  // namespace record_detail

// The texts of fields 1 to 30 of one record, each ending at its first 0
// byte as a stored text does: found once, for all the cells of the record.
// The views point into the record they were found in. Kept as the record
// and each field's length, so that finding them is a copy of the lengths
// as stored for a record without a 0.
struct FieldTexts {
  const char* record = record_detail::kNoRecord.bytes.data();
  std::array<std::uint8_t, 31> lengths{};
  // Field n's text; the empty text for numbers other than 1 to 30.
  std::string_view operator[](std::uint16_t field) const {
    if (field >= lengths.size()) return {};
    return {record + record_detail::kFieldOffsets[field], lengths[field]};
  }
};
void FindFieldTexts(const LibraryRecord& raw, FieldTexts& fields);

// A peak temperature (field 21) below this, K, is no peak.
inline constexpr double kLeastPeakTemperature = 2.0;

struct DefectRecord {
  std::uint16_t idSub = 0;
  std::uint16_t idMain = 0;
  Text<8> material;
  std::uint16_t carrier = 0;  // 1 electrons, 2 holes
  std::uint16_t observation = 0;
  std::uint16_t status = 0;
  double levelEnergy = 0.0;
  double energy = 0.0;
  double energyCorrection = 0.0;
  double crossSection = 0.0;
  double crossSection2 = 0.0;
  double mass = 0.0;
  double auxValue = 0.0;
  double pairFirst = 0.0;
  double pairSecond = 0.0;
  double peakTemperature = 0.0;
  double peakTimeConstant = 0.0;
  std::uint16_t code23 = 0;
  std::uint16_t relation = 0;
  std::uint16_t technique = 0;
  std::uint16_t method = 0;
  std::uint16_t defectKind = 0;
  std::uint16_t number28 = 0;
  std::uint16_t treatmentBits = 0;
  std::array<bool, 10> treatments{};
  bool energyValid = false;
  bool crossSectionValid = false;
  bool crossSection2Valid = false;
  bool auxValid = false;
  bool correctionValid = false;
  bool massValid = false;
  bool pairValid = false;
  bool peakValid = false;
};

// Reads the next 512 bytes; inUse := the mark byte is not "*". Returns FALSE
// when the record could not be read whole (the file ended or holds an
// error): such a record must never be decoded or written.
bool ReadLibraryRecord(FileAccess& files, FileRecord& f, LibraryRecord& raw, bool& inUse);

// Fills every field of rec from raw. Never fails: an unreadable field leaves
// its validity flag FALSE, a partial number or a code outside every table.
void DecodeDefectRecord(const LibraryRecord& raw, DefectRecord& rec);
// Fills the fields of rec that the tables show, select on or compute with,
// exactly as DecodeDefectRecord does: all but idMain, number28, the aux
// value, the pair and the peak, which keep what they held.
void DecodeTableFields(const LibraryRecord& raw, DefectRecord& rec);

}  // namespace dravolin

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

// The texts of fields 1 to 30 of one record, each ending at its first 0
// byte as a stored text does: found once, for all the cells of the record.
// The views point into the record they were found in.
struct FieldTexts {
  std::array<std::string_view, 31> texts{};
  // Field n's text; the empty text for numbers other than 1 to 30.
  std::string_view operator[](std::uint16_t field) const {
    return field < texts.size() ? texts[field] : std::string_view();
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

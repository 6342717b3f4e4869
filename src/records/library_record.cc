// The fixed layout of a library record and its decoding.
#include "records/library_record.h"

#include <cstring>

#include "support/number_text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

using record_detail::kFieldPlaces;

// The smallest time constant a peak may have.
constexpr double kLeastTimeConstant = kLeastReal;

std::uint16_t Number(std::string_view s) {
  std::uint16_t n = 0;
  bool ok = false;
  TextToCard(s, n, ok);  // a bad field keeps whatever digits came first
  return n;
}

void Real(std::string_view s, double& x, bool& ok) {
  x = 0.0;
  TextToReal(s, x, ok);
}

// A mark *, < or > in the first position is shown with the field's text but
// is no part of the number: it reads as the blank it would be replaced by,
// and leading blanks are skipped. Made part of the decoding, which reads
// four such fields of every record.
[[gnu::always_inline]] inline void MarkedReal(std::string_view s, double& x, bool& ok) {
  s = s.substr(0, 9);  // the width of the fields that may hold a mark
  if (!s.empty() && (s[0] == '*' || s[0] == '<' || s[0] == '>')) s.remove_prefix(1);
  Real(s, x, ok);
}

// The flags of four treatments for each value of their four bits, the
// lowest bit first.
constexpr auto kFourFlags = [] {
  std::array<std::array<bool, 4>, 16> flags{};
  for (unsigned bits = 0; bits < 16; ++bits) {
    for (unsigned i = 0; i < 4; ++i) flags[bits][i] = ((bits >> i) & 1U) != 0;
  }
  return flags;
}();

// DigitValue of every character, looked up for the seven coded fields of
// every record.
const std::array<std::uint8_t, 256> kCodeValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (unsigned code = 0; code < values.size(); ++code) {
    values[code] = static_cast<std::uint8_t>(DigitValue(static_cast<char>(code)));
  }
  return values;
}();

std::uint16_t Code(const LibraryRecord& raw, std::uint16_t field) {
  return kCodeValues[static_cast<unsigned char>(raw.bytes[kFieldPlaces[field].offset])];
}

}  // namespace

FieldPlace FieldPlaceOf(std::uint16_t field) {
  if (field < 1 || field > 30) return {};
  return kFieldPlaces[field];
}

std::string_view FieldText(const LibraryRecord& raw, std::uint16_t field) {
  FieldPlace place = FieldPlaceOf(field);
  return std::string_view(raw.bytes.data() + place.offset, place.length);
}

void FindFieldTexts(const LibraryRecord& raw, FieldTexts& fields) {
  fields.record = raw.bytes.data();
  fields.lengths = record_detail::kFieldLengths;
  // Libraries hold no 0 bytes as a rule; one look at the bytes of all the
  // fields at once, for their least, spares a look at every field.
  using Sixteen = unsigned char __attribute__((vector_size(16)));
  constexpr std::size_t kFieldsEnd = 480;
  static_assert(kFieldsEnd % sizeof(Sixteen) == 0 &&
                kFieldPlaces[30].offset + kFieldPlaces[30].length == kFieldsEnd);
  Sixteen least;
  std::memcpy(&least, raw.bytes.data(), sizeof least);
#pragma GCC unroll 32
  for (std::size_t at = sizeof least; at < kFieldsEnd; at += sizeof least) {
    Sixteen v;
    std::memcpy(&v, raw.bytes.data() + at, sizeof v);
    least = v < least ? v : least;
  }
  const Sixteen zeros = least == 0;
  std::uint64_t halves[2];
  std::memcpy(halves, &zeros, sizeof halves);
  if ((halves[0] | halves[1]) == 0) return;
  for (std::uint16_t n = 1; n < fields.lengths.size(); ++n) {
    fields.lengths[n] = static_cast<std::uint8_t>(TextView(FieldText(raw, n)).size());
  }
}

bool ReadLibraryRecord(FileAccess& files, FileRecord& f, LibraryRecord& raw, bool& inUse) {
  files.ReadBlock(f, raw.bytes);
  inUse = raw.bytes[0] != '*';
  return f.error == 0;
}

void DecodeTableFields(const LibraryRecord& raw, DefectRecord& rec) {
  rec.idSub = Number(FieldText(raw, 1));

  // The material ends at its first 0 byte, blanks and all; it fills the
  // whole text unless it holds one.
  const std::string_view material = FieldText(raw, 6);
  static_assert(decltype(rec.material)::capacity() == 8);
  std::uint64_t word;
  std::memcpy(&word, material.data(), sizeof word);
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  if (((word - kOnes) & ~word & (kOnes << 7)) == 0) {
    std::memcpy(rec.material.chars.data(), &word, sizeof word);
  } else {
    StrAssign(TextView(material), rec.material);
  }

  char carrier = FieldText(raw, 7)[0];
  rec.carrier = (carrier == 'N' || carrier == 'n') ? 1 : 2;

  rec.observation = Code(raw, 8);
  rec.status = Code(raw, 11);
  rec.code23 = Code(raw, 23);
  rec.relation = Code(raw, 24);
  rec.technique = Code(raw, 25);
  rec.method = Code(raw, 26);
  rec.defectKind = Code(raw, 27);

  rec.treatmentBits = Number(FieldText(raw, 29));
  // Four treatments at a time, from a table of their flags for each four bits.
  static_assert(sizeof(bool) == 1 && std::tuple_size_v<decltype(DefectRecord::treatments)> == 10);
  for (std::size_t i = 0; i < 8; i += 4) {
    std::memcpy(&rec.treatments[i], kFourFlags[(rec.treatmentBits >> i) & 15U].data(), 4);
  }
  rec.treatments[8] = ((rec.treatmentBits >> 8) & 1U) != 0;
  rec.treatments[9] = ((rec.treatmentBits >> 9) & 1U) != 0;

  Real(FieldText(raw, 14), rec.energy, rec.energyValid);
  MarkedReal(FieldText(raw, 16), rec.crossSection, rec.crossSectionValid);
  MarkedReal(FieldText(raw, 17), rec.crossSection2, rec.crossSection2Valid);
  MarkedReal(FieldText(raw, 18), rec.mass, rec.massValid);
  Real(FieldText(raw, 15), rec.energyCorrection, rec.correctionValid);

  rec.levelEnergy = 0.0;
  if (rec.energyValid) {
    rec.levelEnergy = rec.energy;
    if (rec.correctionValid) rec.levelEnergy = rec.energy - rec.energyCorrection;
  }
}

void DecodeDefectRecord(const LibraryRecord& raw, DefectRecord& rec) {
  DecodeTableFields(raw, rec);
  rec.idMain = Number(FieldText(raw, 2));
  rec.number28 = Number(FieldText(raw, 28));
  Real(FieldText(raw, 19), rec.auxValue, rec.auxValid);

  // A peak below 2 K is no peak, and its time constant is not looked at.
  Real(FieldText(raw, 21), rec.peakTemperature, rec.peakValid);
  if (rec.peakValid && rec.peakTemperature < kLeastPeakTemperature) rec.peakValid = false;
  if (rec.peakValid) {
    MarkedReal(FieldText(raw, 22), rec.peakTimeConstant, rec.peakValid);
    if (rec.peakValid && rec.peakTimeConstant < kLeastTimeConstant) rec.peakValid = false;
  } else {
    rec.peakTimeConstant = 0.0;
  }

  // Field 20 holds two numbers of three characters around a separator that
  // nobody looks at; the second keeps its old value when the first fails.
  std::string_view pair = FieldText(raw, 20);
  Real(pair.substr(0, 3), rec.pairFirst, rec.pairValid);
  if (rec.pairValid) Real(pair.substr(4, 3), rec.pairSecond, rec.pairValid);
}

}  // namespace dravolin

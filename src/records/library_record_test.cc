// Tests of reading and decoding library records.
#include "records/library_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "support/dos_calls.h"
#include "support/text_utilities.h"
#include "testing/fake_break_key.h"
#include "testing/library_image.h"
#include "testing/memory_dos.h"

namespace dravolin {
namespace {

std::string Real(double x, bool ok) {
  char text[40];
  std::snprintf(text, sizeof text, "%g/%s", x, ok ? "T" : "F");
  return text;
}

std::string Number(std::uint16_t n) { return std::to_string(n); }

// One part of a decoded record as a compact string, chosen by name.
std::string Part(const DefectRecord& r, const std::string& part) {
  if (part == "ids") return Number(r.idMain) + "-" + Number(r.idSub);
  if (part == "material") return "[" + std::string(r.material.view()) + "]";
  if (part == "carrier") return Number(r.carrier);
  if (part == "codes") {
    return Number(r.observation) + " " + Number(r.status) + " " + Number(r.code23) + " " +
           Number(r.relation) + " " + Number(r.technique) + " " + Number(r.method) + " " +
           Number(r.defectKind);
  }
  if (part == "cross") {
    return Real(r.crossSection, r.crossSectionValid) + " " +
           Real(r.crossSection2, r.crossSection2Valid) + " " + Real(r.mass, r.massValid);
  }
  if (part == "aux") return Real(r.auxValue, r.auxValid);
  if (part == "peak") {
    return Real(r.peakTemperature, r.peakValid) + " tau " + Real(r.peakTimeConstant, r.peakValid);
  }
  if (part == "pair") return Real(r.pairFirst, r.pairValid) + " " + Real(r.pairSecond, r.pairValid);
  if (part == "level") {
    return Real(r.energy, r.energyValid) + " " + Real(r.energyCorrection, r.correctionValid) +
           " level " + Real(r.levelEnergy, true);
  }
  if (part == "treatments") {
    std::string flags;
    for (bool t : r.treatments) flags += t ? '1' : '0';
    return Number(r.treatmentBits) + " " + flags;
  }
  if (part == "n28") return Number(r.number28);
  return "unknown part " + part;
}

TEST(DecodeDefectRecord, FieldsAsTheyDecode) {
  using Fields = std::initializer_list<std::pair<std::uint16_t, std::string_view>>;
  struct Case {
    Fields fields;
    const char* part;
    const char* expected;
  } cases[] = {
      // Identifier numbers: leading blanks skipped, digits end at a blank,
      // a bad character keeps the digits before it.
      {{{1, "  7"}, {2, "  12"}}, "ids", "12-7"},
      {{{1, "7x"}, {2, "1 2"}}, "ids", "1-7"},
      {{{1, "   "}, {2, "+42"}}, "ids", "42-0"},
      {{{28, "1998"}}, "n28", "1998"},
      {{{28, "-5"}}, "n28", "0"},

      // The material keeps its blanks and ends at a 0 byte.
      {{{6, "G a A s "}}, "material", "[G a A s ]"},
      {{{6, std::string_view("Ga\0As", 5)}}, "material", "[Ga]"},

      {{{7, "N"}}, "carrier", "1"},
      {{{7, "n"}}, "carrier", "1"},
      {{{7, "P"}}, "carrier", "2"},
      {{{7, " "}}, "carrier", "2"},

      // Codes of fields 8, 11, 23, 24, 25, 26, 27: digits, letters of either
      // case, the signs between them, and blank.
      {{{8, "0"}, {11, "9"}, {23, "a"}, {24, "A"}, {25, "Z"}, {26, ":"}, {27, "@"}},
       "codes",
       "0 9 10 10 35 254 254"},
      {{{8, " "}, {11, "/"}, {23, "["}, {24, "z"}, {25, "~"}, {26, "5"}, {27, "+"}},
       "codes",
       "255 255 36 35 71 5 255"},

      // Cross-sections and mass: a mark in the first place is no part of the
      // number; shifted one place it spoils it.
      {{{16, "<1.5E-14 "}, {17, "*2E-15"}, {18, ">0.068"}}, "cross", "1.5e-14/T 2e-15/T 0.068/T"},
      {{{16, " <1.5E-14"}, {17, " *2E-15"}, {18, " >0.068"}}, "cross", "0/F 0/F 0/F"},
      {{{16, "1.5E-14"}, {17, "<<1E-15"}, {18, "0.5x"}}, "cross", "1.5e-14/T 0/F 0/F"},
      {{{16, "         "}, {17, "<"}, {18, " 1.08"}}, "cross", "0/F 0/F 1.08/T"},
      {{{19, "1.25"}}, "aux", "1.25/T"},
      {{{19, "*1.2"}}, "aux", "0/F"},  // no mark allowed here

      // Peaks below 2 K and time constants below 1E-99 are no peaks; the
      // time constant is not read unless the temperature is good.
      {{{21, "123.4"}, {22, "<1.0E-02"}}, "peak", "123.4/T tau 0.01/T"},
      {{{21, "2.0"}, {22, "1E-3"}}, "peak", "2/T tau 0.001/T"},
      {{{21, "1.9"}, {22, "1E-3"}}, "peak", "1.9/F tau 0/F"},
      {{{21, "  "}, {22, "1E-3"}}, "peak", "0/F tau 0/F"},
      {{{21, "300"}, {22, "       "}}, "peak", "300/F tau 0/F"},
      {{{21, "300"}, {22, "1E-100"}}, "peak", "300/F tau 1e-100/F"},
      {{{21, "300"}, {22, "1E-98"}}, "peak", "300/T tau 1e-98/T"},

      // Two numbers of three characters; the separator is never looked at.
      {{{20, "100-300"}}, "pair", "100/T 300/T"},
      {{{20, "100x300"}}, "pair", "100/T 300/T"},
      {{{20, " 77/4.2"}}, "pair", "77/T 4.2/T"},
      {{{20, "100-   "}}, "pair", "100/F 0/F"},

      // The level energy is the energy less the correction, and nothing
      // without an energy.
      {{{14, "0.825"}}, "level", "0.825/T 0/F level 0.825/T"},
      {{{14, "0.5"}, {15, "0.1"}}, "level", "0.5/T 0.1/T level 0.4/T"},
      {{{14, "0.1"}, {15, "0.25"}}, "level", "0.1/T 0.25/T level -0.15/T"},
      {{{14, "     "}, {15, "0.1"}}, "level", "0/F 0.1/T level 0/T"},

      // Bits 0 to 9 of field 29; the higher bits are dropped.
      {{{29, "1023"}}, "treatments", "1023 1111111111"},
      {{{29, "1024"}}, "treatments", "1024 0000000000"},
      {{{29, "545"}}, "treatments", "545 1000010001"},
      {{{29, "    "}}, "treatments", "0 0000000000"},
  };
  for (const Case& c : cases) {
    LibraryRecord raw = MakeRecord(c.fields);
    DefectRecord rec;
    DecodeDefectRecord(raw, rec);
    EXPECT_EQ(Part(rec, c.part), c.expected) << c.part << " of " << c.fields.begin()->second;
  }
}

TEST(DecodeDefectRecord, EveryCharacterOfEveryCodedField) {
  for (unsigned code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    const std::string_view text(&ch, 1);
    DefectRecord rec;
    DecodeDefectRecord(MakeRecord({{8, text}, {11, text}, {23, text}, {24, text}, {25, text},
                                   {26, text}, {27, text}}),
                       rec);
    const std::uint16_t value = DigitValue(ch);
    for (std::uint16_t decoded : {rec.observation, rec.status, rec.code23, rec.relation,
                                  rec.technique, rec.method, rec.defectKind}) {
      ASSERT_EQ(decoded, value) << code;
    }
  }
}

TEST(DecodeDefectRecord, EveryMaterialCutAndEveryTreatmentBit) {
  DefectRecord rec;
  for (std::size_t zero = 0; zero <= 8; ++zero) {
    std::string material = "GaAsInPx";
    if (zero < 8) material[zero] = '\0';
    DecodeDefectRecord(MakeRecord({{6, material}}), rec);
    EXPECT_EQ(rec.material.view(), std::string_view(material).substr(0, zero)) << zero;
  }
  for (unsigned bits = 0; bits < 1024; ++bits) {
    DecodeDefectRecord(MakeRecord({{29, std::to_string(bits)}}), rec);
    for (unsigned i = 0; i < rec.treatments.size(); ++i) {
      ASSERT_EQ(rec.treatments[i], ((bits >> i) & 1U) != 0) << bits << " bit " << i;
    }
  }
}

TEST(DecodeDefectRecord, EveryFieldIsWrittenAnew) {
  // What a record left behind must not show in the next one, apart from the
  // second number of a pair whose first number failed.
  DefectRecord rec;
  DecodeDefectRecord(MakeRecord({{1, "5"}, {2, "6"}, {6, "GaAs"}, {7, "N"}, {14, "0.8"},
                                 {16, "1E-13"}, {20, "100-300"}, {21, "300"}, {22, "1E-2"},
                                 {29, "7"}}),
                     rec);
  DecodeDefectRecord(MakeRecord({{6, "Si"}, {20, "abc-200"}}), rec);
  EXPECT_EQ(Part(rec, "ids"), "0-0");
  EXPECT_EQ(Part(rec, "material"), "[Si      ]");
  EXPECT_EQ(Part(rec, "carrier"), "2");
  EXPECT_EQ(Part(rec, "level"), "0/F 0/F level 0/T");
  EXPECT_EQ(Part(rec, "cross"), "0/F 0/F 0/F");
  EXPECT_EQ(Part(rec, "peak"), "0/F tau 0/F");
  EXPECT_EQ(Part(rec, "treatments"), "0 0000000000");
  EXPECT_EQ(Part(rec, "pair"), "0/F 300/F");
}

TEST(FieldText, PlacesOfTheFields) {
  LibraryRecord raw;
  for (std::size_t i = 0; i < raw.bytes.size(); ++i) raw.bytes[i] = static_cast<char>('A' + i % 26);
  struct Case {
    std::uint16_t field;
    std::size_t offset;
    std::size_t length;
  } cases[] = {{1, 1, 3},    {2, 4, 4},     {6, 28, 8},   {9, 38, 50}, {10, 88, 8},
               {14, 164, 5}, {16, 175, 9},  {20, 206, 7}, {22, 218, 9}, {27, 231, 1},
               {29, 236, 4}, {30, 240, 240}, {0, 0, 0},   {31, 0, 0}};
  for (const Case& c : cases) {
    std::string_view text = FieldText(raw, c.field);
    EXPECT_EQ(text.size(), c.length) << c.field;
    std::size_t offset = text.empty() ? 0 : static_cast<std::size_t>(text.data() - raw.bytes.data());
    EXPECT_EQ(offset, c.offset) << c.field;
  }
}


TEST(FindFieldTexts, EachFieldEndsAtItsFirstZero) {
  LibraryRecord raw = MakeRecord({{9, "Martin (1977)"}, {30, "a note"}});
  FieldTexts fields;
  FindFieldTexts(raw, fields);
  EXPECT_EQ(fields[9], "Martin (1977)" + std::string(37, ' '));
  EXPECT_EQ(fields[30].size(), 240u);
  EXPECT_EQ(fields[0], "");
  EXPECT_EQ(fields[31], "");
  // A 0 ends its own field, wherever the record holds one; the other fields
  // stay whole.
  for (std::size_t at : {std::size_t{44}, std::size_t{500}}) {
    LibraryRecord zero = raw;
    zero.bytes[at] = '\0';
    FindFieldTexts(zero, fields);
    EXPECT_EQ(fields[9], at == 44 ? "Martin" : "Martin (1977)" + std::string(37, ' ')) << at;
    EXPECT_EQ(fields[30].size(), 240u) << at;
    EXPECT_EQ(fields[6], std::string(8, ' ')) << at;
  }
}
TEST(FindFieldTexts, AZeroAnywhereEndsOnlyItsOwnField) {
  // A record with text in every byte and a 0, or two, at each place in
  // turn: every field is its stored text up to its first 0.
  LibraryRecord full;
  for (std::size_t i = 0; i < full.bytes.size(); ++i) {
    full.bytes[i] = static_cast<char>('!' + i % 90);
  }
  FieldTexts fields;
  for (std::size_t at = 0; at < full.bytes.size(); ++at) {
    for (std::size_t second : {at, (at * 7 + 3) % full.bytes.size()}) {
      LibraryRecord raw = full;
      raw.bytes[at] = '\0';
      raw.bytes[second] = '\0';
      FindFieldTexts(raw, fields);
      for (std::uint16_t n = 0; n <= 31; ++n) {
        const std::string_view stored = FieldText(raw, n);
        ASSERT_EQ(fields[n], stored.substr(0, stored.find('\0'))) << n << " zero at " << at;
        if (!fields[n].empty()) {
          ASSERT_EQ(fields[n].data(), stored.data()) << n;
        }
      }
    }
  }
}

struct ReadLibraryRecordTest : ::testing::Test {
  MemoryDos dos;
  FakeBreakKey breakKey;
  DosCalls calls{dos, breakKey};
  FileAccess files{calls};
};

TEST_F(ReadLibraryRecordTest, MarksAndAShortLastRecord) {
  std::string bytes;
  for (char mark : {' ', '*', 'x'}) {
    LibraryRecord raw = MakeRecord({{1, "1"}}, mark);
    bytes.append(raw.bytes.data(), raw.bytes.size());
  }
  bytes += std::string(100, ' ');  // the file ends inside the fourth record
  dos.files["LIBRARY.DBF"] = bytes;
  FileRecord f;
  bool failed = true;
  files.OpenFile(f, "LIBRARY.DBF", failed);
  ASSERT_FALSE(failed);

  std::string seen;
  LibraryRecord raw;
  for (int i = 0; i < 5; ++i) {
    bool inUse = false;
    bool whole = ReadLibraryRecord(files, f, raw, inUse);
    seen += std::string(whole ? "whole" : "short") + (inUse ? " in use, " : " deleted, ");
  }
  EXPECT_EQ(seen,
            "whole in use, whole deleted, whole in use, short in use, short in use, ");
  EXPECT_EQ(f.error, ShortTransfer);
}

}  // namespace
}  // namespace dravolin

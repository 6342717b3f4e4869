// What each column number of a table row is: its letter among the tabular's
// column letters, its default title, the library field behind it, how its
// cell is made and how the cell is brought to its width. The column texts,
// the plan of the cells, the cells, the rows, the table frame and the
// configuration all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dravolin {

// Column numbers run from 0 to 38; every number above 38 is a column like 38.
inline constexpr std::uint16_t kLastColumn = 38;

// How the text of a column's cell is made.
enum class CellMaking : std::uint8_t {
  kEmpty,            // no text at all
  kField,            // the library field as stored
  kWord,             // a word of the record's coded fields, or its stored code where the
                     // configuration asks for codes
  kDate,             // the date field, day first
  kIdentifier,       // the record identifier, made from fields 1 and 2
  kEnergy,           // computed: the field's energy, marked for the carrier
  kLevelEnergy,      // computed: the level energy, marked for the carrier
  kPeakTemperature,  // computed: T-max at the configured time constant
  kEmissionTime,     // computed: tau at the configured temperature
  kRecordIndex,      // the record's position in the library
  kRunningNumber,    // the number of the selected record
};

// The word of the record's coded fields that a kWord column shows.
enum class ColumnWord : std::uint8_t {
  kNone,
  kCarrier,
  kObservation,
  kStatus,
  kRelation,
  kTechnique,
  kMethod,
  kDefectKind,
  kTreatments,
};

// How a cell is brought to its width.
enum class WidthRule : std::uint8_t {
  kWhole,           // as long as its text
  kCut,             // cut to the column's configured width
  kShortened,       // brought to the configured width, in front of a separator if so configured
  kShortenedOrCut,  // shortened by the configured mode, or, with mode 0, as kShortened
  kFixed,           // a number written in a fixed width
};

struct Column {
  std::uint8_t number;
  // 'l' for texts, 'r' for numbers and temperatures.
  char letter;
  // The title when the configuration gives none: the text, or, where
  // titleIsFieldName, the library's name of the field.
  std::string_view title;
  bool titleIsFieldName;
  // The library field the cell shows or is computed from; 0 for none or
  // several.
  std::uint8_t field;
  CellMaking making;
  ColumnWord word;
  // The text can never hold a TeX special character, so it is written
  // without a look for one.
  bool plain;
  WidthRule width;
  // For kFixed: the width of the number text and its decimals (negative:
  // exponent form with that many decimals).
  std::uint8_t fixedWidth;
  std::int8_t decimals;
};

namespace columns {

using enum CellMaking;
using enum ColumnWord;
using enum WidthRule;

constexpr Column Field(std::uint8_t n, char letter, WidthRule width = kWhole) {
  return {n, letter, {}, true, n, kField, kNone, false, width, 0, 0};
}
constexpr Column Word(std::uint8_t n, ColumnWord word, bool plain) {
  return {n, 'l', {}, true, n, kWord, word, plain, kWhole, 0, 0};
}
constexpr Column Made(std::uint8_t n, char letter, std::string_view title, bool titleIsFieldName,
                      std::uint8_t field, CellMaking making, bool plain) {
  return {n, letter, title, titleIsFieldName, field, making, kNone, plain, kWhole, 0, 0};
}
constexpr Column Number(std::uint8_t n, std::string_view title, bool titleIsFieldName,
                        std::uint8_t field, CellMaking making, std::uint8_t width,
                        std::int8_t decimals) {
  return {n, 'r', title, titleIsFieldName, field, making, kNone, true, kFixed, width, decimals};
}

// The status word and the treatment words hold TeX specials ("& prior.",
// "meta_R"); the other words never do.
inline constexpr std::array<Column, kLastColumn + 1> kColumns = {{
    Made(0, 'r', "", false, 0, kEmpty, true),
    Field(1, 'r'),
    Field(2, 'r'),
    Field(3, 'r'),
    Field(4, 'l'),
    Field(5, 'l'),
    Field(6, 'l'),
    Word(7, kCarrier, true),
    Word(8, kObservation, true),
    Field(9, 'l', kShortenedOrCut),
    Made(10, 'l', {}, true, 10, kDate, false),
    Word(11, kStatus, false),
    Field(12, 'l', kShortened),
    Field(13, 'l', kCut),
    Number(14, {}, true, 14, kEnergy, 5, 3),
    Field(15, 'r'),
    Field(16, 'r'),
    Field(17, 'r'),
    Field(18, 'r'),
    Field(19, 'r'),
    Field(20, 'l'),
    Field(21, 'l'),
    Field(22, 'l'),
    Field(23, 'l'),
    Word(24, kRelation, true),
    Word(25, kTechnique, true),
    Word(26, kMethod, true),
    Word(27, kDefectKind, true),
    Field(28, 'l'),
    Word(29, kTreatments, false),
    Field(30, 'l', kShortened),
    Number(31, "Energy", false, 0, kLevelEnergy, 5, 3),
    // The capture cross-section a second time, under its own title.
    {32, 'r', "ID", false, 16, kField, kNone, false, kWhole, 0, 0},
    Made(33, 'r', "", false, 0, kIdentifier, false),
    Number(34, "T-max", false, 0, kPeakTemperature, 5, 1),
    Number(35, "tau", false, 0, kEmissionTime, 8, -2),
    Number(36, "Record", false, 0, kRecordIndex, 4, 0),
    Number(37, "Nr", false, 0, kRunningNumber, 4, 0),
    Made(38, 'r', "", false, 0, kEmpty, true),
}};

static_assert([] {
  for (std::size_t n = 0; n < kColumns.size(); ++n) {
    if (kColumns[n].number != n) return false;
  }
  return true;
}());

}  // namespace columns

using columns::kColumns;

// The column of number n.
constexpr const Column& ColumnOf(std::uint16_t n) {
  return kColumns[n < kLastColumn ? n : kLastColumn];
}

}  // namespace dravolin

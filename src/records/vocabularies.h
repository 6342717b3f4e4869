// The words of the coded fields of a defect record, the text of each column
// of a table row, and the shortening of long free texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "records/columns.h"
#include "records/library_record.h"
#include "support/text.h"

namespace dravolin {

// A word of a record's coded fields: a view of a text kept for the whole
// run, with its length already known and also its length without the
// blanks at its end, so that no cell looks for either.
class CodedWord {
 public:
  constexpr CodedWord() = default;

  // Its text as stored, trailing blanks included.
  constexpr std::string_view view() const { return {entry_->chars, entry_->length}; }
  // The same without the characters of code 32 or less at its end.
  constexpr std::string_view trimmed() const { return {entry_->chars, entry_->trimmedLength}; }
  // Made only of letters, digits, blanks and the signs , . + - ? and /,
  // which no output mode writes differently.
  constexpr bool plain() const { return entry_->plain; }
  // The text's first kReadable bytes may all be read, those past its
  // length included, so that a cell can copy it in whole words.
  static constexpr std::size_t kReadable = 48;
  constexpr const char* data() const { return entry_->chars; }

  // How the text is kept: in the room that may be read, with its lengths.
  // A whole cache line, so that its place is found by a shift.
  struct alignas(64) Entry {
    char chars[kReadable];
    std::uint8_t length;
    std::uint8_t trimmedLength;
    bool plain;
  };
  explicit constexpr CodedWord(const Entry& entry) : entry_(&entry) {}

 private:
  static constexpr Entry kEmpty{{}, 0, 0, true};
  const Entry* entry_ = &kEmpty;
};

struct DefectText {
  CodedWord carrierLetter;
  CodedWord observationWord;
  CodedWord statusWord;
  Text<5> levelEnergyText;
  CodedWord relationWord;
  CodedWord techniqueWord;
  CodedWord methodWord;
  CodedWord defectKindWord;
  // The words of the set treatments joined by commas, cut to 46 characters.
  CodedWord treatmentList;
  // The word of no coded field, always empty.
  CodedWord noWord;
};

// Fills txt with the words of the coded fields of rec.
void MakeDefectText(const DefectRecord& rec, DefectText& txt);

// The text of column number `column` for the record (raw as read, txt as
// made by MakeDefectText); empty for columns without a text of their own.
void ColumnText(std::uint16_t column, const LibraryRecord& raw, const DefectText& txt,
                std::span<char> out);
// The text of column 10 (the date) or 33 (the identifier), made from the
// record's fields into work and cut to its capacity.
std::string_view MadeColumnText(std::uint16_t column, const FieldTexts& fields,
                                std::span<char> work);
// The word of txt that a column shows, found without a branch: the member
// of each ColumnWord, kNone's being a word that is always empty.
inline const CodedWord& CodedWordOf(ColumnWord word, const DefectText& txt) {
  static constexpr CodedWord DefectText::*kMembers[] = {
      &DefectText::noWord,        &DefectText::carrierLetter, &DefectText::observationWord,
      &DefectText::statusWord,    &DefectText::relationWord,  &DefectText::techniqueWord,
      &DefectText::methodWord,    &DefectText::defectKindWord, &DefectText::treatmentList,
  };
  static_assert(std::size(kMembers) == static_cast<std::size_t>(ColumnWord::kTreatments) + 1);
  const auto n = static_cast<std::size_t>(word);
  return txt.*kMembers[n < std::size(kMembers) ? n : 0];
}
inline std::string_view WordView(ColumnWord word, const DefectText& txt) {
  return CodedWordOf(word, txt).view();
}
// The same text as a view: of the record's field texts, of a word in txt,
// or of work for the columns that are made from several fields (10 and
// 33). Asked for every cell, so it is open to the compiler.
inline std::string_view ColumnView(std::uint16_t column, const FieldTexts& fields,
                                   const DefectText& txt, std::span<char> work) {
  const Column& c = ColumnOf(column);
  switch (c.making) {
    case CellMaking::kField:
    case CellMaking::kEnergy: return fields[c.field];
    case CellMaking::kWord: return WordView(c.word, txt);
    case CellMaking::kLevelEnergy: return txt.levelEnergyText.view();
    case CellMaking::kDate:
    case CellMaking::kIdentifier: return MadeColumnText(c.number, fields, work);
    default: break;
  }
  // The record numbers and the computed columns have no text of the record.
  return {};
}

// Shortens s to at most maxLength characters in the given mode.
// Gives the text written.
std::string_view ShortenText(std::uint16_t mode, std::uint16_t maxLength, std::string_view s,
                             std::span<char> out);

// A dBASE date YYYYMMDD as DD.MM.YYYY.
std::string_view DateText(std::string_view source, std::span<char> text);

}  // namespace dravolin

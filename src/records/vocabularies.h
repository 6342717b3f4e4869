// The words of the coded fields of a defect record, the text of each column
// of a table row, and the shortening of long free texts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "records/columns.h"
#include "records/library_record.h"
#include "support/text.h"

namespace dravolin {

struct DefectText {
  Text<1> carrierLetter;
  Text<9> observationWord;
  Text<9> statusWord;
  Text<5> levelEnergyText;
  Text<8> relationWord;
  Text<9> techniqueWord;
  Text<9> methodWord;
  Text<7> defectKindWord;
  Text<46> treatmentList;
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
// The word of txt that a column shows.
inline std::string_view WordView(ColumnWord word, const DefectText& txt) {
  switch (word) {
    case ColumnWord::kCarrier: return txt.carrierLetter.view();
    case ColumnWord::kObservation: return txt.observationWord.view();
    case ColumnWord::kStatus: return txt.statusWord.view();
    case ColumnWord::kRelation: return txt.relationWord.view();
    case ColumnWord::kTechnique: return txt.techniqueWord.view();
    case ColumnWord::kMethod: return txt.methodWord.view();
    case ColumnWord::kDefectKind: return txt.defectKindWord.view();
    case ColumnWord::kTreatments: return txt.treatmentList.view();
    case ColumnWord::kNone: break;
  }
  return {};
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

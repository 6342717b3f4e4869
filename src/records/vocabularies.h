// The words of the coded fields of a defect record, the text of each column
// of a table row, and the shortening of long free texts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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
// The same text as a view: of the record's field texts, of a word in txt,
// or of work for the columns that are made from several fields (10 and
// 33). Asked for every cell, so it is open to the compiler.
inline std::string_view ColumnView(std::uint16_t column, const FieldTexts& fields,
                                   const DefectText& txt, std::span<char> work) {
  switch (column) {
    case 7: return txt.carrierLetter.view();
    case 8: return txt.observationWord.view();
    case 10: return MadeColumnText(column, fields, work);
    case 11: return txt.statusWord.view();
    case 24: return txt.relationWord.view();
    case 25: return txt.techniqueWord.view();
    case 26: return txt.methodWord.view();
    case 27: return txt.defectKindWord.view();
    case 29: return txt.treatmentList.view();
    case 31: return txt.levelEnergyText.view();
    case 32: return fields[16];
    case 33: return MadeColumnText(column, fields, work);
    default: break;
  }
  // Fields 1 to 30 without a word of their own, as stored; every other
  // column number gives the empty text.
  return fields[column];
}

// Shortens s to at most maxLength characters in the given mode.
// Gives the text written.
std::string_view ShortenText(std::uint16_t mode, std::uint16_t maxLength, std::string_view s,
                             std::span<char> out);

// A dBASE date YYYYMMDD as DD.MM.YYYY.
std::string_view DateText(std::string_view source, std::span<char> text);

}  // namespace dravolin

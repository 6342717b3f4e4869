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
// The same text as a view: of the record's own bytes (up to a 0 byte, which
// ends a stored text), of a word in txt, or of work for the columns that
// are made from several fields (10 and 33), cut to work's capacity.
std::string_view ColumnView(std::uint16_t column, const LibraryRecord& raw, const DefectText& txt,
                            std::span<char> work);

// Shortens s to at most maxLength characters in the given mode.
void ShortenText(std::uint16_t mode, std::uint16_t maxLength, std::string_view s,
                 std::span<char> out);

// A dBASE date YYYYMMDD as DD.MM.YYYY.
void DateText(std::string_view source, std::span<char> text);

}  // namespace dravolin

// A defect library (a dBASE III table) and its text source, both ways: the
// source that dravolin-csv2dbf builds a library from and that
// dravolin-dbf2csv writes from one.
//
// The source is text, one line per line of meaning:
//
//   - Lines that begin with "#" are comments; empty lines are skipped.
//   - The first other line gives the date of last update that the header
//     of the table carries:          UPDATED,YYYYMMDD
//     The date comes from here and never from the clock, so the same source
//     always gives the same file.
//   - The next line names the fields: MARK followed by the 32 dBASE field
//     names in record order, each 1 to 10 characters of A-Z, 0-9 and "_",
//     beginning with a letter. A name alone gives the field the type of the
//     library layout (the table in library_text.cc); a cell "NAME,T,LENGTH"
//     or "NAME,T,LENGTH,DECIMALS" (quoted, as it holds commas) states the
//     type (C, N, F or D) and decimals that another writer gave the field.
//     The length is always the layout's: the program reads the fields at
//     fixed places.
//   - Every further line is one record: 33 values, the deletion mark (empty
//     for a record in use, "*" for a deleted one) and the 32 fields.
//
// Values are separated by commas. A value that holds a comma or a double
// quote is written between double quotes, with a quote inside doubled
// (so "Lang, Logan" or "the ""DX"" centre"). Values are taken exactly as
// written, blanks kept, and may hold any byte but the line ends (DOS
// libraries hold their texts in a DOS code page, bytes 0x80 to 0xFF
// included). By the field's type:
//
//   C  text, stored left-aligned and filled with blanks to the width;
//   N  a decimal number ("-" allowed, at most the field's number of
//   F  decimals), stored right-aligned with exactly that many decimals;
//      a value exactly as wide as the field and made only of digits,
//      blanks, signs, points, E and "*" is stored as it stands (a number
//      that overflowed its field is all "*", and other writers align
//      numbers in their own way);
//   D  a date YYYYMMDD;
//
// and an empty value of any type stores a blank field. A value that does
// not fit its field is an error, named by source file and line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dravolin::tools {

struct FieldType {
  char type;
  int length;
  int decimals;
};

// The 32 fields of a defect library; together with the mark byte they fill
// the 512 bytes of a record.
extern const std::array<FieldType, 32> kLayout;
inline constexpr int kRecordLength = 512;
inline constexpr int kHeaderLength = 32 + 32 * 32 + 1;

struct NamedField {
  std::string name;
  FieldType type;
};

// The header and field descriptors of a library of `count` records whose
// last update was the given day, with its terminator: kHeaderLength bytes.
std::string LibraryHeader(int year, int month, int day, std::uint32_t count,
                          std::span<const NamedField> fields);

// The library that the source describes. FALSE with `error` set to
// "FILE:LINE: what was wrong" for a source that cannot be one.
bool BuildLibrary(std::string_view source, const std::string& file, std::string& library,
                  std::string& error);

// The source of a library, such that BuildLibrary gives back every record
// byte, every field's name, type, length and decimals, the record count and
// the date (reserved header bytes come back as this writer fills them, with
// zeros). FALSE with `error` set to "FILE: what was wrong" for a file that is
// not a defect library or holds a byte the source cannot carry.
bool WriteLibraryText(std::string_view library, const std::string& file, std::string& source,
                      std::string& error);

}  // namespace dravolin::tools

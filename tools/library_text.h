// A defect library (a dBASE III table) and its text source, both ways: the
// source that dravolin-csv2dbf builds a library from and that
// dravolin-dbf2csv writes from one.
//
// The source is text, one line per line of meaning:
//
//   - Lines that begin with "#" are comments, and so are lines whose first
//     value begins with "#" and is longer than one character (a spreadsheet
//     may put a comment between quotes); empty lines, and lines of commas
//     only, are skipped.
//   - The first other line gives the date of last update that the header
//     of the table carries:          UPDATED,YYYYMMDD
//     The date comes from here and never from the clock, so the same source
//     always gives the same file. A header that this writer would not write
//     (another version byte, reserved bytes set, a date that is none) is
//     given whole instead:           HEADER,<64 hex digits>
//     its 32 bytes as stored; the record count and the two lengths in it are
//     always worked out anew.
//   - The next line names the fields: MARK followed by the 32 dBASE field
//     names in record order, each 1 to 10 characters of A-Z, 0-9 and "_",
//     beginning with a letter. A name alone gives the field the type of the
//     library layout (the table in library_text.cc); a cell "NAME,T,LENGTH"
//     or "NAME,T,LENGTH,DECIMALS" (quoted, as it holds commas) states the
//     type (C, N, F or D) and decimals that another writer gave the field.
//     Fields 1 to 30 have the layout's lengths, as the program reads them at
//     fixed places; fields 31 and 32 share the last 32 bytes of a record in
//     any way. A type takes only lengths it can have: C 1 to 254, N and F 1
//     to 20 with fewer decimals than the length, D 8. A descriptor that this
//     writer would not write from those four (another type, bytes set that
//     dBASE reserves, a name of other characters) is given whole as a fifth
//     part, "NAME,T,LENGTH,DECIMALS,<64 hex digits>": its 32 bytes as stored,
//     with which the four parts must agree (in the name and the type, a
//     byte that is not printable ASCII, a comma or a quote is shown as "?").
//   - Every further line is one record: 33 values, the deletion mark (empty
//     for a record in use, "*" for a deleted one; another single byte is
//     kept as the mark it is) and the 32 fields.
//   - The bytes after the records, when they are not the one end mark 0x1A
//     that this writer puts there, are the last line: TRAILER,<hex digits>
//     (less than one record's worth; none at all is "TRAILER,").
//
// Values are separated by commas. A value that holds a comma or a double
// quote is written between double quotes, with a quote inside doubled
// (so "Lang, Logan" or "the ""DX"" centre"). Values are taken exactly as
// written, blanks kept, and may hold any byte but the line ends (DOS
// libraries hold their texts in a DOS code page, bytes 0x80 to 0xFF
// included). Cells a spreadsheet adds after the last one, empty, are
// dropped; so is a UTF-8 byte-order mark at the start. By the field's type:
//
//   C  text, stored left-aligned and filled with blanks to the width;
//   N  a decimal number ("-" allowed, at most the field's number of
//   F  decimals), stored right-aligned with exactly that many decimals;
//      a value exactly as wide as the field and made only of digits,
//      blanks, signs, points, E and "*" is stored as it stands (a number
//      that overflowed its field is all "*", and other writers align
//      numbers in their own way);
//   D  a date YYYYMMDD, or 00000000 (another writer's date left empty);
//
// any other type as text, and an empty value of any type stores a blank
// field. A value that does not fit its field is an error, named by source
// file and line. With --encoding, the source is UTF-8 and the library's
// bytes are those of the code page named.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tool_files.h"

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
  // The 32 bytes of the descriptor as another writer stored them; empty for
  // the descriptor this writer makes of name and type.
  std::string stored = {};
};

// The header and field descriptors of a library of `count` records whose
// last update was the given day, with its terminator: kHeaderLength bytes.
std::string LibraryHeader(int year, int month, int day, std::uint32_t count,
                          std::span<const NamedField> fields);

// The library that the source describes. FALSE with `error` set to
// "FILE:LINE: what was wrong" for a source that cannot be one.
bool BuildLibrary(std::string_view source, const std::string& file, const ToolOptions& options,
                  std::string& library, std::string& error);

// The source of a library, such that BuildLibrary gives back every byte of
// the file. FALSE with `error` set to "FILE: what was wrong" for a file that
// the program would refuse to convert, or whose bytes the source cannot
// carry (a line end in a value, a whole record or more after the counted
// records).
bool WriteLibraryText(std::string_view library, const std::string& file,
                      const ToolOptions& options, std::string& source, std::string& error);

// The two tools.
inline constexpr Tool kCsv2Dbf = {
    "dravolin-csv2dbf", "SOURCE.CSV LIBRARY.DBF",
    "Builds the defect library LIBRARY.DBF from its text source SOURCE.CSV.", BuildLibrary};
inline constexpr Tool kDbf2Csv = {
    "dravolin-dbf2csv", "LIBRARY.DBF SOURCE.CSV",
    "Writes the defect library LIBRARY.DBF as the text source SOURCE.CSV.", WriteLibraryText};

}  // namespace dravolin::tools

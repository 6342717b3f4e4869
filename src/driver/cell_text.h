// The texts of the table cells: the column text of the record, treated as
// the table of columns says, the computed columns, trimming and TeX
// escaping.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "driver/row_text.h"
#include "driver/settings.h"
#include "driver/tex_escape.h"
#include "records/columns.h"
#include "records/emission.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "support/text.h"

namespace dravolin {

// Room for the texts a cell is made of before it is escaped: far more than
// the longest field (240 characters), and the width the number texts are
// formed in.
inline constexpr std::size_t kCellLength = 512;

class CellTexts {
 public:
  CellTexts(const Settings& settings, Emission& emission);

  // Appends the cell of column number `column` for the record to row, for
  // a column that PlanCell leaves to be made (CellWay::kMade): treated as
  // the table of columns says, trimmed and, in the TeX modes, escaped; it is
  // written whole, however long escaping makes it. The material parameters
  // must have been set for the record (SelectMaterial); columns 34 and 35
  // may raise a report of the look-up.
  void MadeCell(std::uint16_t column, const FieldTexts& fields, const DefectRecord& rec,
                const DefectText& txt, RowText& row);
  // How the cell of a column is made: by MadeCell, or, for the columns
  // that show a stored field of fewer than sixteen characters or a word of
  // the record as it stands, by FieldCellTo or WordCellTo. Depends on the
  // column and the settings alone, so it is found once per run.
  enum class CellWay : std::uint8_t {
    kMade,
    kField,
    kWord,
    kPlainWord,
    kRecordIndex,
    kRunningNumber,
  };
  struct CellPlan {
    CellWay way = CellWay::kMade;
    // The field FieldCell shows, or the ColumnWord WordCell shows.
    std::uint16_t source = 0;
  };
  CellPlan PlanCell(std::uint16_t column) const;
  // The cells of such columns and of the running number, written from at
  // on, where kCellRoom bytes may be written; each returns the end of its
  // cell. The field texts must point into their record, as FindFieldTexts
  // makes them. Asked for most cells of every row, so they are open to the
  // compiler.
  static constexpr std::size_t kCellRoom = EscapeRoom(CodedWord::kReadable);
  // What those cells are written with, the same for the whole run: taken
  // once for a row and handed to each, so that none looks at the settings.
  struct Style {
    std::uint16_t outputMode;
    bool escapes;     // TeX specials are escaped (output modes 0 and 1)
    bool keepBlanks;  // trailing blanks are kept
  };
  Style StyleOfRun() const {
    return {settings_.outputMode, Escapes(), settings_.keepTrailingBlanks};
  }
  static char* FieldCellTo(std::uint16_t field, const FieldTexts& fields, Style style, char* at);
  static char* WordCellTo(ColumnWord word, bool plain, const DefectText& txt, Style style,
                          char* at);
  // Column 36, the record's place in the library, and column 37, the
  // running number: the one cell that depends on the records before, not
  // on the record.
  static char* RecordIndexCellTo(std::uint16_t recordIndex, char* at);
  static char* RunningNumberCellTo(std::uint16_t runningNumber, char* at);
  void RunningNumberCell(std::uint16_t runningNumber, RowText& row) {
    row.AddedUpTo(RunningNumberCellTo(runningNumber, row.Room(kCellRoom)));
  }
  // The material selection of the emission physics, for the record whose
  // cells come next.
  void SelectMaterial(std::string_view name, std::uint16_t carrier) {
    emission_.SelectMaterial(name, carrier);
  }

 private:
  // The cell of a text of fewer than sixteen characters of which sixteen
  // bytes from its start may be read, trimmed and escaped, written from at
  // on as FieldCellTo writes.
  static char* ShortCellTo(std::string_view cell, Style style, char* at);
  // Whether the output mode escapes TeX specials.
  bool Escapes() const { return settings_.outputMode == 0 || settings_.outputMode == 1; }
  // The energy in the column's width and decimals, marked for its carrier
  // as the energy mark mode and the carrier filter say; formed, when not
  // empty, is that text of the energy already made (in a smaller room).
  std::string_view EnergyText(const Column& column, std::uint16_t carrier, double energy,
                              std::string_view formed = {});
  // The cell cut to width characters; with cutAtSeparator, a longer cell is
  // cut in front of the character before its last "," or ";" instead.
  std::string_view ShortenToWidth(bool cutAtSeparator, std::uint16_t width,
                                  std::string_view cell) const;
  // A field's text brought to the column's width.
  std::string_view FieldToWidth(const Column& column, std::string_view cell);
  // Ten letters, one per treatment bit: the bit's letter when set, x otherwise.
  std::string_view TreatmentLetters(const std::array<bool, 10>& treatments);

  const Settings& settings_;
  Emission& emission_;
  // The cell texts that are made rather than found in the record.
  Text<kCellLength> work_;
};

inline char* CellTexts::FieldCellTo(std::uint16_t field, const FieldTexts& fields, Style style,
                                    char* at) {
  // The field's text lies in the record it was found in; it is shorter than
  // sixteen characters and lies far enough inside the record that sixteen
  // bytes from its start may be read (a test of the plan holds the layout
  // to that).
  return ShortCellTo(fields[field], style, at);
}

inline char* CellTexts::ShortCellTo(std::string_view cell, Style style, char* at) {
  // One look at the sixteen bytes finds both where the text's trailing
  // blanks begin and whether it holds a TeX special.
  const sixteen::Sixteen v = sixteen::Load(cell.data());
  const std::size_t kept =
      style.keepBlanks
          ? cell.size()
          : sixteen::TrimmedLength(sixteen::AboveBlank(v) & sixteen::First(cell.size()));
  if (style.escapes && (escape_detail::SpecialsMask(v) & sixteen::First(kept)) != 0) {
    return EscapeTo(style.outputMode, cell.substr(0, kept), at);
  }
  std::memcpy(at, &v, sizeof v);
  return at + kept;
}

inline char* CellTexts::WordCellTo(ColumnWord word, bool plain, const DefectText& txt, Style style,
                                   char* at) {
  const CodedWord& coded = CodedWordOf(word, txt);
  // The word knows its length with and without its trailing blanks, and
  // whether it holds a character escaping would change: mostly it is
  // copied whole, in the room that may be read, and its length counted.
  const std::string_view cell = style.keepBlanks ? coded.view() : coded.trimmed();
  if (plain || coded.plain() || !style.escapes) {
    std::memcpy(at, coded.data(), CodedWord::kReadable);
    return at + cell.size();
  }
  return EscapeTo(style.outputMode, cell, at);
}

}  // namespace dravolin

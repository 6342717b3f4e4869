// Tests of the cell texts, each through the row of a record built from its
// field texts: energies and their marks, the shortened free texts, the coded
// columns in every style, the computed columns, the empty cells, escaping,
// and the record's material behind the computed columns.
#include "driver/cell_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/row_maker.h"
#include "driver/tex_escape.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

class CellTextTest : public ::testing::Test {
 public:
  CellTextTest() {
    raw.bytes.fill(' ');
    Field(6, "GaAs").Field(7, "N");
  }

  // Writes a field's text at its place, cut to the field's length; the rest
  // of the field keeps its blanks.
  CellTextTest& Field(std::uint16_t field, std::string_view text) {
    const FieldPlace place = FieldPlaceOf(field);
    std::memset(&raw.bytes[place.offset], ' ', place.length);
    std::memcpy(&raw.bytes[place.offset], text.data(),
                std::min<std::size_t>(text.size(), place.length));
    return *this;
  }

  // The cell of the column, as the program makes it: the row of the record
  // with that one column, made whole and made as the workers make it (the
  // running numbers put in afterwards), from which the row's start and end
  // are taken away.
  std::string Cell(std::uint16_t column, std::uint16_t recordIndex = 1,
                   std::uint16_t runningNumber = 1) {
    settings.columnCount = 1;
    settings.columnList[1] = column;
    RowMaker maker(settings, cells);
    maker.Select(raw);
    RowText row;
    maker.MakeRow(raw, recordIndex, runningNumber, row);
    RowText partial;
    RowMaker::RunningNumberPlaces places;
    maker.MakeRowWithoutRunningNumbers(raw, recordIndex, partial, places);
    RowText put;
    maker.PutRunningNumbers(partial.view(), places, runningNumber, put);
    EXPECT_EQ(put.view(), row.view());

    std::string_view cell = row.view();
    const std::string start =
        settings.outputMode == 2 ? std::string(settings.rowPrefix.view()) + " " : " ";
    std::string end;
    if (settings.outputMode == 2) {
      end = " " + std::string(settings.rowSuffix.view());
    } else if (settings.outputMode != 3) {
      end = settings.rowRules ? " \\\\ \\hline" : " \\\\";
    }
    if (cell.size() < start.size() + end.size() || !cell.starts_with(start) ||
        !cell.ends_with(end)) {
      ADD_FAILURE() << "row '" << cell << "'";
      return {};
    }
    cell.remove_prefix(start.size());
    cell.remove_suffix(end.size());
    return std::string(cell);
  }

  ReportFixture fixture;
  Settings settings;
  Emission emission{fixture.reports};
  CellTexts cells{settings, emission};
  LibraryRecord raw;
};

TEST_F(CellTextTest, EnergyMarks) {
  Field(14, "0.43").Field(15, "0.1");
  struct Case {
    std::uint16_t markMode, carrierFilter;
    const char* carrier;
    const char* energy;  // column 14
    const char* level;   // column 31
  } cases[] = {
      {0, 0, "N", "0.430", "0.330"},   {0, 0, "P", "0.430", "0.330"},
      {1, 0, "n", "-0.430", "-0.330"}, {1, 0, "P", " 0.430", " 0.330"},
      {1, 1, "N", "0.430", "0.330"},   {1, 2, "P", "0.430", "0.330"},
      {2, 0, "N", "-0.430", "-0.330"}, {2, 0, "P", " 0.430", " 0.330"},
      {2, 1, "N", "-0.430", "-0.330"}, {2, 2, "P", "0.430", "0.330"},
  };
  for (bool keep : {false, true}) {
    settings.keepTrailingBlanks = keep;
    for (const Case& c : cases) {
      settings.energyMarkMode = c.markMode;
      settings.carrierFilter = c.carrierFilter;
      Field(7, c.carrier);
      SCOPED_TRACE(testing::Message() << "mode " << c.markMode << " filter " << c.carrierFilter
                                      << " carrier " << c.carrier << " keep " << keep);
      EXPECT_EQ(Cell(14), c.energy);
      EXPECT_EQ(Cell(31), c.level);
    }
  }
}

TEST_F(CellTextTest, EnergyEdges) {
  settings.energyMarkMode = 2;
  // A blank energy is decoded as 0.0.
  EXPECT_EQ(Cell(14), "-0.000");
  EXPECT_EQ(Cell(31), "-0.000");
  // A marked negative level gets a second minus sign.
  Field(14, "0.1").Field(15, "0.2");
  EXPECT_EQ(Cell(31), "--0.100");
  settings.energyMarkMode = 0;
  EXPECT_EQ(Cell(31), "-0.100");
  Field(14, "12.5");
  EXPECT_EQ(Cell(14), "12.500");
}

TEST_F(CellTextTest, ShortenedTexts) {
  const std::string longText = "alpha beta, gamma delta";
  struct Case {
    std::uint16_t column;
    bool cut;
    std::uint16_t width;
    std::string text, expected;
  } cases[] = {
      {12, true, 10, longText, "alpha bet"},
      {12, false, 10, longText, "alpha beta"},
      {12, true, 10, "one;two;three and more", "one;tw"},
      {12, true, 10, "no separator at all here", "no separator at all here"},
      {12, true, 10, ",leading comma only", ",leading comma only"},
      {12, true, 30, longText, longText},
      {12, false, 23, longText, longText},
      {12, false, 0, longText, ""},
      {12, false, 600, longText, longText},
      {30, true, 10, longText, "alpha bet"},
      {30, false, 10, longText, "alpha beta"},
      {30, true, 10, "one;two;three and more", "one;tw"},
      {30, false, 512, std::string(240, 'z'), std::string(240, 'z')},
      {9, true, 10, longText, "alpha bet"},
      {9, false, 10, longText, "alpha beta"},
      {9, true, 10, "a,b;c", "a,b;c"},
      {13, false, 0, longText, ""},
      {13, false, 5, longText, "alpha"},
      {13, true, 5, longText, "alpha"},  // column 13 never looks for separators
      {13, false, 100, longText, longText},
  };
  for (const Case& c : cases) {
    settings.column9Mode = 0;
    settings.column9CutAtSeparator = settings.column12CutAtSeparator =
        settings.column30CutAtSeparator = c.cut;
    settings.column9Width = settings.column12Width = settings.column30Width =
        settings.column13Width = c.width;
    Field(c.column, c.text);
    EXPECT_EQ(Cell(c.column), c.expected)
        << "column " << c.column << " cut " << c.cut << " width " << c.width << " " << c.text;
  }
}

TEST_F(CellTextTest, CutInFrontOfTheLastSeparatorWhereverItStands) {
  settings.column30CutAtSeparator = true;
  settings.column30Width = 0;
  settings.outputMode = 3;
  for (std::size_t n = 1; n <= 40; ++n) {
    for (std::size_t p = 0; p <= n; ++p) {
      std::string text(n, 'a');
      for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
      if (p < n) text[p] = p % 2 == 0 ? ',' : ';';
      if (n > 3 && p % 3 == 0) text[(p * 5) % n] = ',';
      // By the rule: the last separator after the first character, the
      // character in front of it and the rest go.
      std::string expected = text;
      for (std::size_t i = n - 1; i >= 1; --i) {
        if (text[i] == ',' || text[i] == ';') {
          expected = text.substr(0, i - 1);
          break;
        }
      }
      Field(30, text);
      EXPECT_EQ(Cell(30), expected) << text;
    }
  }
}

TEST_F(CellTextTest, ShorteningSeesTrailingBlanksWhenTheyAreKept) {
  // Kept blanks make the stored text longer than the width, so the last
  // separator decides; trimmed, the text fits as it is.
  settings.column12CutAtSeparator = true;
  settings.column12Width = 10;
  Field(12, "ab,cd");
  EXPECT_EQ(Cell(12), "ab,cd");
  settings.keepTrailingBlanks = true;
  EXPECT_EQ(Cell(12), "a");
  settings.column12CutAtSeparator = false;
  EXPECT_EQ(Cell(12), "ab,cd     ");
  settings.column13Width = 30;
  Field(13, "x");
  EXPECT_EQ(Cell(13), "x" + std::string(26, ' '));
}

TEST_F(CellTextTest, Column9Modes) {
  settings.column9Limit = 5;
  struct Case {
    std::uint16_t mode;
    std::string_view text;
    const char* expected;
  } cases[] = {
      {1, "Abcdef, Ghi (1988)", "Abcd."},
      {2, "Abcdef, Ghi (1988)", "1988"},
      {3, "Abcdef, Ghi (1988)", "Abcd. (1988)"},
      // The stored blanks count: only a field ended early by a 0 byte can
      // be as short as five characters, which are left alone.
      {2, "ab(c)", "c"},
      {2, std::string_view("ab(c)\0", 6), "ab(c)"},
      {2, "ab(cd)", "cd"},
      {1, "no comma at all", ""},
  };
  for (const Case& c : cases) {
    settings.column9Mode = c.mode;
    Field(9, c.text);
    EXPECT_EQ(Cell(9), c.expected) << "mode " << c.mode << " " << c.text;
  }
}

TEST_F(CellTextTest, CodedColumns) {
  Field(24, "1").Field(25, "2").Field(27, "3");
  struct Case {
    std::uint16_t column;
    bool words;
    const char* expected;
  } cases[] = {
      {24, true, "main"}, {24, false, "1"},     {25, true, "DLTS"},
      {25, false, "2"},   {27, true, "me-nme"}, {27, false, "3"},
  };
  for (const Case& c : cases) {
    settings.relationWords = settings.techniqueWords = settings.defectKindWords = c.words;
    EXPECT_EQ(Cell(c.column), c.expected) << "column " << c.column << " words " << c.words;
  }
  // A code outside the vocabulary: "?" as a word, the stored character as a code.
  Field(25, "A");
  settings.techniqueWords = true;
  EXPECT_EQ(Cell(25), "?");
  settings.techniqueWords = false;
  EXPECT_EQ(Cell(25), "A");
}

TEST_F(CellTextTest, Treatments) {
  struct Case {
    const char* field;
    std::uint16_t style;
    bool keep;
    const char* expected;
  } cases[] = {
      {" 517", 0, false, " 517"},  // bits 0, 2 and 9, as stored
      {"517 ", 0, false, "517"},
      {"517 ", 0, true, "517 "},
      {" 517", 1, false, "UxHxxxxxxN"},
      {"1023", 1, false, "UUHR0MRHSN"},
      {"   0", 1, false, "xxxxxxxxxx"},
      {" 517", 2, false, "unstab,heat,native"},
      {" 517", 7, false, "unstab,heat,native"},
      {"   0", 2, false, ""},  // the list of no treatment is one blank
      {"   0", 2, true, " "},
  };
  for (const Case& c : cases) {
    settings.treatmentStyle = c.style;
    settings.keepTrailingBlanks = c.keep;
    Field(29, c.field);
    EXPECT_EQ(Cell(29), c.expected)
        << "'" << c.field << "' style " << c.style << " keep " << c.keep;
  }
}

TEST_F(CellTextTest, ComputedColumns) {
  settings.tmaxTimeConstant = 1.0E-3;
  settings.tauTemperature = 300.0;
  Field(14, "0.5").Field(16, "1.0E-15");
  // GaAs electrons, effective mass 0.068.
  EXPECT_EQ(Cell(34), "340.3");
  EXPECT_EQ(Cell(35), "1.26E-02");
  // A cross-section given for mass 1 is converted to 0.068 without any report.
  Field(18, "1.0");
  EXPECT_EQ(Cell(34), "298.0");
  EXPECT_EQ(Cell(35), "8.60E-04");
  EXPECT_TRUE(fixture.machine.handlers.calls.empty());
  // Only the second cross-section, another material, holes.
  Field(6, "Si").Field(7, "P").Field(14, "0.43").Field(16, "").Field(17, ">2E-16").Field(18, "");
  EXPECT_EQ(Cell(34), "289.8");
  EXPECT_EQ(Cell(35), "5.14E-04");
}

TEST_F(CellTextTest, ComputedColumnsWithoutAValue) {
  settings.tmaxTimeConstant = 1.0E-3;
  settings.tauTemperature = 300.0;
  // No cross-section, then no energy: both cells stay empty.
  Field(14, "0.5");
  EXPECT_EQ(Cell(34), "");
  EXPECT_EQ(Cell(35), "");
  Field(14, "").Field(16, "1.0E-15");
  EXPECT_EQ(Cell(34), "");
  EXPECT_EQ(Cell(35), "");
  // No temperature found, no time constant computed.
  Field(14, "0.5");
  settings.tmaxTimeConstant = 1.0E-12;
  settings.tauTemperature = 0.5;
  EXPECT_EQ(Cell(34), "  0.0");
  EXPECT_EQ(Cell(35), "0.00E+00");
  // A time constant too large for a double has no text.
  Field(14, "0.25").Field(16, "1.0E-300");
  settings.tauTemperature = 10.0;
  EXPECT_EQ(Cell(35), "");
}

TEST_F(CellTextTest, RecordNumbers) {
  EXPECT_EQ(Cell(36, 7, 3), "   7");
  EXPECT_EQ(Cell(37, 7, 3), "   3");
  EXPECT_EQ(Cell(36, 12345, 65535), "12345");
  EXPECT_EQ(Cell(37, 12345, 65535), "65535");
}

TEST_F(CellTextTest, FieldsShownAsStoredMayBeLookedThroughSixteenBytesInPlace) {
  // The cells of fields shown as stored are checked for TeX specials
  // sixteen bytes at a time from the field's start, within the record.
  settings.relationWords = settings.techniqueWords = settings.defectKindWords = false;
  settings.treatmentStyle = 0;
  int planned = 0;
  for (std::uint16_t column = 0; column <= 38; ++column) {
    const CellTexts::CellPlan plan = cells.PlanCell(column);
    if (plan.way != CellTexts::CellWay::kField) continue;
    ++planned;
    const FieldPlace place = FieldPlaceOf(plan.source);
    EXPECT_LT(place.length, 16) << column;
    EXPECT_LE(place.offset + 16, kLibraryRecordLength) << column;
  }
  EXPECT_EQ(planned, 21);  // columns 1 to 6, 15 to 25, 27 to 29 and 32
}

TEST_F(CellTextTest, EmptyColumnsAndTrimming) {
  Field(3, "abc");
  for (std::uint16_t column : {0, 38, 100}) EXPECT_EQ(Cell(column), "") << column;
  EXPECT_EQ(Cell(3), "abc");
  settings.keepTrailingBlanks = true;
  EXPECT_EQ(Cell(3), "abc    ");
}

TEST_F(CellTextTest, WordsWrittenWithoutEscapingHoldNothingToEscape) {
  // The cells written without a look for TeX specials, which escaping would
  // leave as they are: the carrier letter
  // and the words of observation, relation, technique, method and defect
  // kind, for every code a field can hold.
  settings.relationWords = settings.techniqueWords = settings.defectKindWords = true;
  for (int code = 0; code < 256; ++code) {
    const std::string character(1, static_cast<char>(code));
    Field(7, character).Field(8, character).Field(24, character).Field(25, character);
    Field(26, character).Field(27, character);
    for (std::uint16_t column : {7, 8, 24, 25, 26, 27}) {
      settings.outputMode = 1;
      const std::string cell = Cell(column);
      RowText escaped;
      AppendEscaped(1, cell, escaped);
      EXPECT_EQ(escaped.view(), cell) << "column " << column << " code " << code;
    }
  }
}

TEST_F(CellTextTest, TrimmingStopsAtTheLastCharacterAboveABlank) {
  // Blanks and control characters go; '!' (33) and codes of 128 and more
  // stay, wherever they stand among the last characters of the field.
  settings.column30Width = 240;
  settings.outputMode = 3;
  const std::string alphabet = std::string(" \t\x01\x1f!a") + "\x80\xff";
  std::uint32_t state = 7;
  for (int round = 0; round < 400; ++round) {
    std::string text(static_cast<std::size_t>(round % 40), ' ');
    for (char& ch : text) {
      state = state * 1103515245U + 12345U;
      ch = alphabet[(state >> 16) % alphabet.size()];
    }
    Field(30, text);
    std::string stored = text + std::string(240 - text.size(), ' ');
    while (!stored.empty() && static_cast<unsigned char>(stored.back()) <= 32) stored.pop_back();
    EXPECT_EQ(Cell(30), stored) << round;
  }
}

TEST_F(CellTextTest, FieldsShownAsStoredAreTrimmedAndEscapedWhateverFollowsThem) {
  // Each field shown as stored holds random characters among blanks,
  // control characters, TeX specials and codes of 128 and more, and so does
  // the whole record around it: the cell is the field's own text, trimmed
  // unless blanks are kept, and escaped in the TeX modes, as the rule says.
  const auto byRule = [](std::string_view text) {
    RowText escaped;
    for (char ch : text) AppendEscaped(1, std::string_view(&ch, 1), escaped);
    return std::string(escaped.view());
  };
  settings.relationWords = settings.techniqueWords = settings.defectKindWords = false;
  settings.treatmentStyle = 0;
  const std::string alphabet = std::string(" \t\x01!a_%$<>^|\"&#") + "\x80\xff";
  std::uint32_t state = 11;
  const auto next = [&] {
    state = state * 1103515245U + 12345U;
    return alphabet[(state >> 16) % alphabet.size()];
  };
  for (int round = 0; round < 60; ++round) {
    for (char& byte : raw.bytes) byte = next();
    // Blanks at the end of some fields, as stored fields mostly have them.
    for (std::uint16_t field = 1; field <= 30; ++field) {
      const FieldPlace place = FieldPlaceOf(field);
      for (std::size_t k = place.length - round % 4; k < place.length; ++k) {
        raw.bytes[place.offset + k] = ' ';
      }
    }
    for (std::uint16_t column = 1; column <= 37; ++column) {
      const CellTexts::CellPlan plan = cells.PlanCell(column);
      if (plan.way != CellTexts::CellWay::kField) continue;
      std::string text(FieldText(raw, plan.source));
      for (bool keep : {false, true}) {
        settings.keepTrailingBlanks = keep;
        std::string kept = text;
        while (!keep && !kept.empty() && static_cast<unsigned char>(kept.back()) <= 32) {
          kept.pop_back();
        }
        for (std::uint16_t mode : {1, 3}) {
          settings.outputMode = mode;
          EXPECT_EQ(Cell(column), mode == 1 ? byRule(kept) : kept)
              << "round " << round << ", column " << column << ", keep " << keep << ", mode "
              << mode;
        }
      }
    }
  }
}

TEST_F(CellTextTest, ARowOfManyLongCellsIsWhole) {
  // Cells written in place get room for several at a time, made anew
  // after each made cell. A long escaped free text, then 36 stored fields
  // and treatment lists that escaping makes ten times longer, need that room
  // made anew several times beyond what the row had, and every cell is whole.
  Field(30, std::string(150, '^')).Field(16, std::string(9, '^')).Field(29, "1023");
  settings.treatmentStyle = 2;
  settings.column30Width = 240;
  settings.outputMode = 1;
  const std::string text = Cell(30);
  const std::string field = Cell(16);
  const std::string list = Cell(29);
  ASSERT_EQ(field.size(), 90u);
  ASSERT_NE(list.find("\\_"), std::string::npos) << "the list holds an escaped special";
  settings.columnCount = 37;
  std::string expected = " " + text;
  settings.columnList[1] = 30;
  for (std::uint16_t k = 2; k <= 37; ++k) {
    settings.columnList[k] = k % 4 == 0 ? 29 : 16;
    expected += " & " + (k % 4 == 0 ? list : field);
  }
  expected += " \\\\";
  RowMaker maker(settings, cells);
  maker.Select(raw);
  RowText row;
  maker.MakeRow(raw, 1, 1, row);
  EXPECT_EQ(row.view(), expected);
}

TEST_F(CellTextTest, DateAndIdentifierAreEscapedAsTheyAreMade) {
  // Whatever their fields hold, the date and the identifier in the TeX
  // modes are the texts of the other modes, escaped.
  const std::string alphabet = std::string(" \t1234567890._%$<>^|\"&") + "\x80";
  std::uint32_t state = 17;
  for (int round = 0; round < 300; ++round) {
    for (std::uint16_t field : {1, 2, 10}) {
      std::string text(FieldPlaceOf(field).length, ' ');
      for (char& ch : text) {
        state = state * 1103515245U + 12345U;
        ch = alphabet[(state >> 16) % alphabet.size()];
      }
      Field(field, text);
    }
    for (std::uint16_t column : {10, 33}) {
      settings.outputMode = 3;
      const std::string plain = Cell(column);
      RowText escaped;
      AppendEscaped(1, plain, escaped);
      settings.outputMode = 1;
      EXPECT_EQ(Cell(column), escaped.view()) << "round " << round << ", column " << column;
    }
  }
}

TEST_F(CellTextTest, Escaping) {
  Field(9, "50% & a_b <x> |^ \"q\" $");
  settings.column9Width = 50;
  const char* escaped = "50\\% \\& a\\_b $<$x$>$ $|$$\\uparrow$ 'q' \\$";
  for (std::uint16_t mode : {0, 1, 2, 3}) {
    settings.outputMode = mode;
    EXPECT_EQ(Cell(9), mode < 2 ? escaped : "50% & a_b <x> |^ \"q\" $") << "mode " << mode;
  }
  // Escaping makes a cell as long as it needs: 240 characters become 1,320.
  std::string carets;
  std::string upArrows;
  for (int i = 0; i < 120; ++i) {
    carets += "x^";
    upArrows += "x$\\uparrow$";
  }
  Field(30, carets);
  settings.column30Width = 240;
  settings.outputMode = 1;
  EXPECT_EQ(Cell(30), upArrows);
}

TEST_F(CellTextTest, TheRowSelectsTheRecordsMaterialForItsCells) {
  // Each record's row, even one of an empty column only, leaves the
  // physics with its own material and carrier.
  for (const char* name : {"InP", "Si", " g a a s"}) {
    emission.parameters = MaterialParameters{};
    emission.parameters.electronMass = emission.parameters.holeMass = -1.0;
    Field(6, name).Field(7, "p");
    Cell(0);
    Emission selected{fixture.reports};
    selected.SelectMaterial(name, 2);
    const MaterialParameters& p = emission.parameters;
    SCOPED_TRACE(name);
    EXPECT_EQ(p.electronMass, selected.parameters.electronMass);
    EXPECT_EQ(p.holeMass, selected.parameters.holeMass);
    EXPECT_EQ(p.carrier, 2);
    EXPECT_EQ(p.materialNames[1].view(), Text<8>(FieldText(raw, 6)).view());
  }
}

}  // namespace
}  // namespace dravolin

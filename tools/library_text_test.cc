// The library and its text, both ways, in one process: descriptors, headers
// and bytes after the records that other writers leave come back as they
// were; what the two directions accept is the same; a source as a
// spreadsheet saves it reads as the source; UTF-8 text comes back to the
// code page's bytes.
#include "library_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace dravolin::tools {
namespace {

constexpr std::size_t kHeader = 1057;
constexpr std::size_t kRecord = 512;

std::string Example() {
  std::ifstream in(std::string(DRAVOLIN_SOURCE_DIR) + "/examples/LIBRARY.DBF", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string WithCount(std::string library, std::uint32_t count) {
  for (int k = 0; k < 4; ++k) library[4 + k] = static_cast<char>((count >> (8 * k)) & 0xFF);
  return library;
}

// The example's header with these records and this end.
std::string Library(const std::string& header, const std::vector<std::string>& records,
                    const std::string& end = "\x1A") {
  std::string library = WithCount(header.substr(0, kHeader), static_cast<std::uint32_t>(records.size()));
  for (const std::string& record : records) library += record;
  return library + end;
}

void SetDescriptor(std::string& library, int number, const std::string& name, char type,
                   int length, int decimals) {
  std::string descriptor(32, '\0');
  descriptor.replace(0, name.size(), name);
  descriptor[11] = type;
  descriptor[16] = static_cast<char>(length);
  descriptor[17] = static_cast<char>(decimals);
  library.replace(32 + 32 * static_cast<std::size_t>(number - 1), 32, descriptor);
}

struct Trip {
  bool written = false;
  bool built = false;
  std::string text;
  std::string rebuilt;
  std::string error;
};

Trip RoundTrip(const std::string& library, ToolOptions options = {}) {
  Trip trip;
  trip.written = WriteLibraryText(library, "IN.DBF", options, trip.text, trip.error);
  if (trip.written) trip.built = BuildLibrary(trip.text, "IN.CSV", options, trip.rebuilt, trip.error);
  return trip;
}

// What other writers leave in a library, each of it read by the program:
// the trailing 32 bytes split in other ways, other types and decimals,
// reserved bytes set, names of other characters, other headers and ends.
TEST(LibraryText, WhatOtherWritersLeaveComesBackByteForByte) {
  const std::string example = Example();
  const std::string record = example.substr(kHeader, kRecord);
  auto changed = [&](auto change) {
    std::string library = Library(example, {record, record});
    change(library);
    return library;
  };
  struct Case {
    const char* what;
    std::string library;
    const char* shown;  // a piece of the text, or ""
  } cases[] = {
      {"24/8", changed([](std::string&) {}), ",KEYWORDS,CHECKED\n"},
      {"16/16", changed([](std::string& l) {
         SetDescriptor(l, 31, "USER_A", 'C', 16, 0);
         SetDescriptor(l, 32, "USER_B", 'C', 16, 0);
       }),
       ",\"USER_A,C,16,0\",\"USER_B,C,16,0\"\n"},
      {"8/24", changed([](std::string& l) {
         SetDescriptor(l, 31, "STAMP", 'D', 8, 0);
         SetDescriptor(l, 32, "REST", 'C', 24, 0);
         l.replace(kHeader + 480, 32, "19970106antisite                ");
         l.replace(kHeader + kRecord + 480, 32, std::string(32, ' '));
       }),
       ",\"STAMP,D,8,0\",\"REST,C,24,0\"\n"},
      {"types and decimals as stored", changed([](std::string& l) {
         SetDescriptor(l, 1, "ID_SUB", 'C', 3, 0);
         SetDescriptor(l, 14, "E_ACT", 'F', 5, 2);
         SetDescriptor(l, 28, "YEAR", 'L', 4, 0);
       }),
       ",\"ID_SUB,C,3,0\","},
      {"reserved bytes and a lower-case name", changed([](std::string& l) {
         l[32 + 12] = 1;  // an offset, as python3-dbf and LibreOffice store it
         l[32 + 32 * 2] = 'l';
       }),
       "\"ID_SUB,N,3,0,49445F535542000000000"},
      {"another header", changed([](std::string& l) {
         l[0] = static_cast<char>(0x83);
         l[2] = 0;   // no month
         l[29] = 0x02;  // a language driver
       }),
       "\nHEADER,83"},
      {"no end mark", Library(example, {record}, ""), "\nTRAILER,\n"},
      {"an end mark and more", Library(example, {record}, std::string("\x1A\0\0", 3)),
       "\nTRAILER,1A0000\n"},
      {"marks of other bytes", changed([](std::string& l) {
         l[kHeader] = '\0';
         l[kHeader + kRecord] = '#';
       }),
       "\n\"#\",1,1,"},
      {"a record of blanks", Library(example, {std::string(kRecord, ' ')}), "\n,,, ,,"},
      // Field 10 at offset 88 and field 32 at 504.
      {"dates left empty as zeros", changed([](std::string& l) {
         l.replace(kHeader + 88, 8, "00000000");
         l.replace(kHeader + kRecord + 504, 8, "00000000");
       }),
       ",00000000,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trip trip = RoundTrip(c.library);
    ASSERT_TRUE(trip.written && trip.built) << trip.error;
    EXPECT_TRUE(trip.rebuilt == c.library);
    EXPECT_NE(trip.text.find(c.shown), std::string::npos) << trip.text.substr(0, 2000);
  }
}

// Every descriptor of field 31 (field 32 taking the rest of the 32 bytes)
// that either direction accepts, the other gives back: a cell csv2dbf
// reads, dbf2csv writes again, and a descriptor dbf2csv writes, csv2dbf
// builds again.
TEST(LibraryText, BothWaysAgreeOnEveryDescriptor) {
  const std::string example = Library(Example(), {});
  int shortForms = 0;
  for (char type : {'C', 'N', 'F', 'D', 'L', 'M', 'X', '\0'}) {
    for (int length = 0; length <= 32; ++length) {
      for (int decimals = 0; decimals <= length + 1 && decimals < 34; ++decimals) {
        std::string library = example;
        SetDescriptor(library, 31, "FREE", type, length, decimals);
        SetDescriptor(library, 32, "REST", 'C', 32 - length, 0);
        std::string text;
        std::string error;
        ASSERT_TRUE(WriteLibraryText(library, "IN.DBF", {}, text, error)) << error;
        std::string rebuilt;
        ASSERT_TRUE(BuildLibrary(text, "IN.CSV", {}, rebuilt, error))
            << type << length << "," << decimals << ": " << error;
        ASSERT_TRUE(rebuilt == library) << type << length << "," << decimals;

        std::string cell = std::string("FREE,") + type + "," + std::to_string(length) + "," +
                           std::to_string(decimals);
        // The text with the cell of field 31 as a user would type it.
        std::string hand = text;
        std::size_t from = hand.find(",FREE");
        if (from == std::string::npos) from = hand.find(",\"FREE");
        std::size_t rest = hand.find(",REST");
        if (rest == std::string::npos) rest = hand.find(",\"REST");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(rest, std::string::npos);
        hand.replace(from, rest - from, ",\"" + cell + "\"");
        std::string built;
        std::string refusal;
        bool accepted = type != '\0' && BuildLibrary(hand, "IN.CSV", {}, built, refusal);
        if (accepted) {
          ++shortForms;
          EXPECT_TRUE(built == library) << cell;
        }
        // What the short cell says is refused exactly where dbf2csv needs the bytes.
        // dbf2csv gave the descriptor's bytes: a quoted cell of five parts.
        std::size_t quoted = text.find("\"FREE,");
        std::string written = quoted == std::string::npos
                                  ? std::string()
                                  : text.substr(quoted, text.find('"', quoted + 1) - quoted);
        bool bytesWritten = std::count(written.begin(), written.end(), ',') == 4;
        EXPECT_EQ(accepted, !bytesWritten)
            << cell << ": " << refusal;
      }
    }
  }
  EXPECT_GT(shortForms, 200);
}

TEST(LibraryText, SourcesThatCannotBeALibraryAreRefusedByLine) {
  std::string text;
  std::string error;
  ASSERT_TRUE(WriteLibraryText(Library(Example(), {Example().substr(kHeader, kRecord)}), "IN.DBF",
                               {}, text, error));
  struct Case {
    std::string from, to;
    std::string message;
  } cases[] = {
      // A date stated for a field of another length shifted every later
      // record by its missing bytes.
      {",REFERENCE,", ",\"REFERENCE,D,50\",",
       "IN.CSV:3: field 9: D,50,0: a date field is 8 bytes long (YYYYMMDD)"},
      {",E_ACT,", ",\"E_ACT,N,5,5\",",
       "IN.CSV:3: field 14: N,5,5: a number field has fewer decimals than its length"},
      {",NOTES,", ",\"NOTES,N,240\",", "IN.CSV:3: field 30: N,240,0: a number field is 1 to 20"},
      {",LABEL,", ",\"LABEL,C,8\",", "IN.CSV:3: field 3: the length is 7 in every defect library"},
      {",KEYWORDS,", ",\"KEYWORDS,C,20\",",
       "IN.CSV:3: fields 31 and 32 are 20 and 8 bytes long; together they fill"},
      {",LABEL,", ",\"LABEL,L,7\",", "IN.CSV:3: field 3: L,7,0: the types are C, N, F and D"},
      {",LABEL,", ",\"LABEL,C,7,0,4C4142454C000000000000430000000007\",",
       "IN.CSV:3: field 3: '4C4142454C000000000000430000000007' is not the 64 hex digits"},
      {",LABEL,", ",\"LABEL,C,8,0,4C4142454C0000000000004300000000070000000000000000000000000000"
                  "00\",",
       "IN.CSV:3: field 3: 'LABEL,C,8,0' is not what its descriptor bytes hold, 'LABEL,C,7,0'"},
      {"UPDATED,19990815", "UPDATED,19990815,1", "IN.CSV:2: expected the date of last update"},
      {"\n,1,", "\nX1,1,", "IN.CSV:4: the mark is empty, \"*\" or one other byte, not 'X1'"},
      {"\n,1,", "\nTRAILER,00\n,1,", "IN.CSV:5: nothing follows the TRAILER line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string source = text;
    std::size_t at = source.find(c.from);
    ASSERT_NE(at, std::string::npos);
    source.replace(at, c.from.size(), c.to);
    std::string library = "untouched";
    EXPECT_FALSE(BuildLibrary(source, "IN.CSV", {}, library, error));
    EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
    EXPECT_EQ(library, "untouched");
  }
}

TEST(LibraryText, LibrariesTheProgramRefusesOrTheTextCannotCarryAreRefused) {
  const std::string example = Example();
  const std::string record = example.substr(kHeader, kRecord);
  std::string longHeader = Library(example, {record});
  longHeader[8] = 0x22;
  std::string lineEnd = record;
  lineEnd[100] = '\n';
  struct Case {
    std::string library;
    std::string message;
  } cases[] = {
      {example.substr(0, 500), "library file 'IN.DBF' ends within its header of 1057"},
      {longHeader, "library file 'IN.DBF' has a header of 1058 bytes; a defect library "
                   "has 1057"},
      {WithCount(Library(example, {}), 70000), "library file 'IN.DBF' holds 70000 records"},
      {Library(example, {record, record}).substr(0, kHeader + kRecord + 10),
       "IN.DBF: ends after 1 of its 2 records"},
      // Records past the count were dropped without a word.
      {WithCount(Library(example, {record, record}), 1),
       "IN.DBF: holds 513 bytes after its 1 records, the number its header gives"},
      {Library(example, {lineEnd}), "IN.DBF: record 1, field IDENT: the stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(WriteLibraryText(c.library, "IN.DBF", {}, text, error));
    EXPECT_EQ(error.rfind(c.message, 0), 0U) << error;
  }
}

// The text as LibreOffice Calc and Excel save it again: every row as wide
// as the widest, CR LF, quotes around texts, a byte-order mark, an empty
// row of commas.
TEST(LibraryText, ASourceAsASpreadsheetSavesItBuildsTheSameLibrary) {
  const std::string library = Example();
  std::string text;
  std::string error;
  ASSERT_TRUE(WriteLibraryText(library, "IN.DBF", {}, text, error));
  std::string saved = "\xEF\xBB\xBF";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t cells = 1;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++cells;
    }
    if (line.starts_with("UPDATED")) line = "\"UPDATED\",\"19990815\"";
    saved += line + std::string(33 - std::min<std::size_t>(cells, 33), ',') + "\r\n";
    if (line.starts_with("MARK")) saved += std::string(32, ',') + "\r\n";
  }
  saved += "\"# a note a user typed into a cell, with a comma\",,,\r\n";
  std::string rebuilt;
  ASSERT_TRUE(BuildLibrary(saved, "SAVED.CSV", {}, rebuilt, error)) << error;
  EXPECT_TRUE(rebuilt == library);
}

TEST(LibraryText, Utf8TextComesBackToTheCodePagesBytes) {
  std::string record = Example().substr(kHeader, kRecord);
  record.replace(97, 21, "M\x81ller, Gr\x94\xE1" "e, K\x84" "fer ");
  const std::string library = Library(Example(), {record});
  for (const char* page : {"437", "850", "cp1252"}) {
    SCOPED_TRACE(page);
    ToolOptions options{CodePageNamed(page)};
    Trip trip = RoundTrip(library, options);
    ASSERT_TRUE(trip.written && trip.built) << trip.error;
    EXPECT_TRUE(trip.rebuilt == library);
  }
  Trip trip = RoundTrip(library, ToolOptions{CodePage::k850});
  EXPECT_NE(trip.text.find("M\u00FCller, Gr\u00F6\u00DFe, K\u00E4fer"), std::string::npos);

  std::string error;
  std::string built;
  std::string euro = trip.text;
  euro.replace(euro.find("M\u00FCller"), 1, "\u20AC");
  EXPECT_FALSE(BuildLibrary(euro, "IN.CSV", ToolOptions{CodePage::k850}, built, error));
  EXPECT_EQ(error, "IN.CSV:4: '\u20AC' is not a character of code page 850");
  std::string tooLong = trip.text;
  tooLong.replace(tooLong.find("M\u00FCller"), 1, std::string(40, 'x'));
  EXPECT_FALSE(BuildLibrary(tooLong, "IN.CSV", ToolOptions{CodePage::k850}, built, error));
  EXPECT_NE(error.find("x\u00FCller, Gr\u00F6\u00DFe"), std::string::npos)
      << "the letters in the text's codes: " << error;
  std::string raw = trip.text;
  raw.replace(raw.find("M\u00FCller"), 1, "\x81");
  EXPECT_FALSE(BuildLibrary(raw, "IN.CSV", ToolOptions{CodePage::k850}, built, error));
  EXPECT_EQ(error, "IN.CSV:4: byte 81 is not UTF-8, as --encoding reads the source");
}

}  // namespace
}  // namespace dravolin::tools

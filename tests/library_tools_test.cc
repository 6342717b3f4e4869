// The library as text and back: dravolin-dbf2csv writes a library as the
// source that dravolin-csv2dbf builds it from again, for the example, a large
// library of every kind of value, and a library of another writer; and both
// tools refuse what they cannot carry with a message naming the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "program_helpers.h"

namespace dravolin::testing {
namespace {

const std::string kSourceDir = DRAVOLIN_SOURCE_DIR;
constexpr std::size_t kHeader = 1057;
constexpr std::size_t kRecord = 512;

struct Field {
  char type;
  std::size_t offset;
  std::size_t length;
  int decimals;
};

// The fields as the example library's descriptors give them.
std::vector<Field> FieldsOf(const std::string& library) {
  std::vector<Field> fields;
  std::size_t offset = 1;
  for (std::size_t i = 0; i < 32; ++i) {
    const char* descriptor = library.data() + 32 + 32 * i;
    Field field{descriptor[11], offset, static_cast<std::uint8_t>(descriptor[16]),
                static_cast<std::uint8_t>(descriptor[17])};
    offset += field.length;
    fields.push_back(field);
  }
  return fields;
}

// A library of the example's header with these records.
std::string LibraryWith(const std::string& example, const std::vector<std::string>& records) {
  std::string library = example.substr(0, kHeader);
  std::uint32_t count = static_cast<std::uint32_t>(records.size());
  for (int k = 0; k < 4; ++k) library[4 + k] = static_cast<char>((count >> (8 * k)) & 0xFF);
  for (const std::string& record : records) library += record;
  return library + '\x1A';
}

// Both tools in a row: the library to text and back. The text, or the
// tools' messages when one of them failed.
struct RoundTrip {
  std::string text;
  std::string rebuilt;
  std::string messages;
  bool ok = false;
};

RoundTrip RoundTripOf(const std::string& library) {
  TemporaryDirectory scratch;
  WriteFile(scratch.Path("IN.DBF"), library);
  RoundTrip trip;
  ProgramResult out =
      RunProgram(DRAVOLIN_DBF2CSV, {"IN.DBF", "LIBRARY.CSV"}, scratch.path());
  ProgramResult in = RunProgram(DRAVOLIN_CSV2DBF, {"LIBRARY.CSV", "OUT.DBF"}, scratch.path());
  trip.messages = out.standardError + in.standardError;
  trip.ok = out.status == 0 && in.status == 0 && trip.messages.empty();
  trip.text = ReadFile(scratch.Path("LIBRARY.CSV"));
  trip.rebuilt = ReadFile(scratch.Path("OUT.DBF"));
  return trip;
}

TEST(LibraryTools, ExampleComesBackByteForByte) {
  std::string example = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  RoundTrip trip = RoundTripOf(example);
  ASSERT_TRUE(trip.ok) << trip.messages;
  EXPECT_TRUE(trip.rebuilt == example);
  // Deleted records keep their mark, the date its place.
  EXPECT_NE(trip.text.find("\nUPDATED,19990815\n"), std::string::npos);
  EXPECT_NE(trip.text.find("\n*,8,1,EL2,"), std::string::npos) << trip.text;
}

// Texts, numbers and marks as they come from a DOS library, each where a
// writer of the source could go wrong, and what the source line shows.
TEST(LibraryTools, ValuesThatNeedCareComeBackAndReadAsText) {
  std::string example = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  std::vector<Field> fields = FieldsOf(example);
  std::string record = example.substr(kHeader, kRecord);
  auto set = [&](int number, const std::string& bytes) {
    const Field& field = fields[static_cast<std::size_t>(number - 1)];
    std::string padded = bytes + std::string(field.length - bytes.size(), ' ');
    record.replace(field.offset, field.length, padded);
  };
  set(3, " EL\"2");                                // a quote, a leading blank
  set(9, "Lang, Logan, \"the DX centre\"");        // commas and quotes
  set(12, "M\x81ller, Gr\x94\xE1" "e, K\x84" "fer");  // code page 850
  set(13, "\xDB\xB1\xFF\x01\t;");                 // any byte but the line ends
  set(14, "*****");                               // an overflowed number
  set(15, "");                                    // a blank number
  set(19, " .25");                                // another writer's alignment
  set(21, "12.5 ");
  set(10, "");                                    // a blank date
  record[0] = 'X';                                // a mark the program reads as in use
  std::string library = LibraryWith(example, {record});
  RoundTrip trip = RoundTripOf(library);
  ASSERT_TRUE(trip.ok) << trip.messages;
  EXPECT_TRUE(trip.rebuilt == library);

  std::string line = trip.text.substr(trip.text.rfind("\nX,") + 1);
  for (std::string shown :
       {",\" EL\"\"2\",", ",\"Lang, Logan, \"\"the DX centre\"\"\",,",
        ",\"M\x81ller, Gr\x94\xE1" "e, K\x84" "fer\",", ",\xDB\xB1\xFF\x01\t;,", ",*****,,",
        ", .25,300-400,", ",12.5 ,2.0E-02,"}) {
    EXPECT_NE(line.find(shown), std::string::npos) << shown << " in " << line;
  }
}

// Every kind of value at random in a large library: texts of any byte but the line ends, numbers canonical,
// blank, overflowed and aligned in other ways, dates and blanks, deleted
// records among them.
TEST(LibraryTools, LargeLibraryOfEveryKindOfValueComesBackByteForByte) {
  std::string example = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  std::vector<Field> fields = FieldsOf(example);
  std::mt19937 random(20261222);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  auto digits = [&](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('0' + below(10));
    return text;
  };
  std::vector<std::string> records;
  for (int r = 0; r < 20000; ++r) {
    std::string record(kRecord, ' ');
    if (below(10) == 0) record[0] = '*';
    for (const Field& field : fields) {
      std::string value;
      std::size_t kind = below(5);
      if (field.type == 'C') {
        std::size_t length = below(field.length + 1);
        while (value.size() < length) {
          char c = static_cast<char>(below(256));
          if (c != '\r' && c != '\n') value += c;
        }
      } else if (field.type == 'D') {
        if (kind > 0) {
          value = std::to_string(1900 + below(256)) + "0" + std::to_string(1 + below(9)) +
                  std::to_string(10 + below(19));
        }
      } else if (kind == 1) {
        value.assign(field.length, '*');
      } else if (kind > 1) {
        std::size_t room = field.length - (field.decimals > 0 ? field.decimals + 1 : 0);
        std::string number = digits(1 + below(room));
        if (number.size() < room && below(2) == 0) number = "-" + number;
        if (field.decimals > 0) number += "." + digits(static_cast<std::size_t>(field.decimals));
        std::string padding(field.length - number.size(), ' ');
        value = kind == 4 ? number + padding : padding + number;  // 4: left-aligned
      }
      record.replace(field.offset, value.size(), value);
    }
    records.push_back(record);
  }
  std::string library = LibraryWith(example, records);
  RoundTrip trip = RoundTripOf(library);
  ASSERT_TRUE(trip.ok) << trip.messages;
  EXPECT_EQ(trip.rebuilt.size(), library.size());
  EXPECT_TRUE(trip.rebuilt == library);
}

// Libraries of other writers, the last 32 bytes of a record split 24/8,
// 16/16 and 8/24, come back byte for byte: reserved bytes (a code page mark,
// the fields' offsets), their header dates and their ends included.
// shapelib and LibreOffice Calc made the kept ones (tests/data/other_writers,
// made by make_libraries.sh there); python3-dbf writes its own each run.
TEST(LibraryTools, LibrariesOfOtherWritersComeBackByteForByte) {
  for (const char* name : {"SHP2408", "SHP1616", "SHP0824", "LO2408", "LO1616", "LO0824"}) {
    SCOPED_TRACE(name);
    std::string theirs =
        ReadFile(kSourceDir + "/tests/data/other_writers/" + std::string(name) + ".DBF");
    ASSERT_EQ(theirs.size(), kHeader + 3 * kRecord + 1);
    RoundTrip trip = RoundTripOf(theirs);
    ASSERT_TRUE(trip.ok) << trip.messages;
    EXPECT_TRUE(trip.rebuilt == theirs);
    EXPECT_NE(trip.text.find("M\x81ller, Gr\x94\xE1" "e, K\x84" "fer"), std::string::npos);
    EXPECT_NE(trip.text.find(",-/0,"), std::string::npos);
  }
  if (RunProgram("/usr/bin/python3", {"-c", "import dbf"}, kSourceDir).status != 0) {
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbf (Debian package python3-dbf)";
  }
  for (const char* split : {"24/8", "16/16", "8/24"}) {
    SCOPED_TRACE(split);
    TemporaryDirectory scratch;
    ProgramResult written = RunProgram(
        "/usr/bin/python3", {kSourceDir + "/tests/write_dbf_library.py", "THEIRS.DBF", split},
        scratch.path());
    ASSERT_EQ(written.status, 0) << written.standardError;
    std::string theirs = ReadFile(scratch.Path("THEIRS.DBF"));
    ASSERT_EQ(theirs.size() >= kHeader + 4 * kRecord, true) << "python3-dbf wrote too little";
    RoundTrip trip = RoundTripOf(theirs);
    ASSERT_TRUE(trip.ok) << trip.messages;
    EXPECT_TRUE(trip.rebuilt == theirs);
    EXPECT_NE(trip.text.find("M\x81ller, Gr\x94\xE1" "e, K\x84" "fer"), std::string::npos);
    EXPECT_NE(trip.text.find("\n*,4,30,Au-,"), std::string::npos) << trip.text;
  }
}

TEST(LibraryTools, WhatTheTextCannotCarryIsRefusedByFileAndRecord) {
  std::string example = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
  std::string record = example.substr(kHeader, kRecord);
  std::string lineEnd = record;
  lineEnd[100] = '\n';
  std::string badDate = record;
  badDate.replace(88, 8, "19971340");
  std::string otherLength = LibraryWith(example, {record});
  otherLength[32 + 16] = 4;  // field 1 four bytes long
  std::string longNumber = record;
  longNumber.replace(164, 5, "0.8X5");
  struct Case {
    std::string library;
    std::string message;
  } cases[] = {
      {example.substr(0, 500), "library file 'IN.DBF' ends within its header of 1057"},
      {LibraryWith(example, {record, record}).substr(0, kHeader + kRecord + 10),
       "IN.DBF: ends after 1 of its 2 records"},
      {otherLength, "IN.DBF: not a defect library: field 1 (ID_SUB) is 4 bytes long, not 3"},
      {LibraryWith(example, {lineEnd}), "IN.DBF: record 1, field IDENT: the stored"},
      {LibraryWith(example, {badDate}), "IN.DBF: record 1, field ENTERED: the stored '19971340'"},
      {LibraryWith(example, {longNumber}), "IN.DBF: record 1, field E_ACT: the stored '0.8X5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TemporaryDirectory scratch;
    WriteFile(scratch.Path("IN.DBF"), c.library);
    ProgramResult result = RunProgram(DRAVOLIN_DBF2CSV, {"IN.DBF", "OUT.CSV"}, scratch.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError.rfind("dravolin-dbf2csv: " + c.message, 0), 0U)
        << result.standardError;
    EXPECT_FALSE(FileExists(scratch.Path("OUT.CSV")));
  }
}

// An output that exists is replaced whole, through a new file beside it
// that is renamed over it, and nothing else is left in the directory.
TEST(LibraryTools, AnExistingOutputIsReplacedWhole) {
  TemporaryDirectory scratch;
  const std::string source = ReadFile(kSourceDir + "/examples/library.csv");
  WriteFile(scratch.Path("library.csv"), source);
  WriteFile(scratch.Path("LIBRARY.DBF"), std::string(100000, 'x'));
  WriteFile(scratch.Path("LIBRARY.DBF.tmp"), "someone's");
  ProgramResult built = RunProgram(DRAVOLIN_CSV2DBF, {"library.csv", "LIBRARY.DBF"}, scratch.path());
  ASSERT_EQ(built.status, 0) << built.standardError;
  EXPECT_TRUE(ReadFile(scratch.Path("LIBRARY.DBF")) ==
              ReadFile(kSourceDir + "/examples/LIBRARY.DBF"));
  EXPECT_EQ(ReadFile(scratch.Path("LIBRARY.DBF.tmp")), "someone's");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 3U);
}

TEST(LibraryTools, AnOutputThatIsTheInputIsRefusedAndTheInputKept) {
  // By its own name, through a symbolic link and through a hard link.
  struct Case {
    std::string tool;
    std::string input;
    std::string output;
  } cases[] = {
      {DRAVOLIN_DBF2CSV, "LIBRARY.DBF", "LIBRARY.DBF"},
      {DRAVOLIN_DBF2CSV, "LIBRARY.DBF", "SOFT.DBF"},
      {DRAVOLIN_CSV2DBF, "library.csv", "library.csv"},
      {DRAVOLIN_CSV2DBF, "library.csv", "HARD.CSV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    TemporaryDirectory scratch;
    const std::string library = ReadFile(kSourceDir + "/examples/LIBRARY.DBF");
    const std::string source = ReadFile(kSourceDir + "/examples/library.csv");
    WriteFile(scratch.Path("LIBRARY.DBF"), library);
    WriteFile(scratch.Path("library.csv"), source);
    std::filesystem::create_hard_link(scratch.Path("library.csv"), scratch.Path("HARD.CSV"));
    std::error_code noSymbolicLinks;
    std::filesystem::create_symlink("LIBRARY.DBF", scratch.Path("SOFT.DBF"), noSymbolicLinks);
    if (noSymbolicLinks && c.output == "SOFT.DBF") {
      std::cout << "no symbolic links here: " << noSymbolicLinks.message() << '\n';
      continue;
    }
    ProgramResult result = RunProgram(c.tool, {c.input, c.output}, scratch.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standardError.find("is the input"), std::string::npos) << result.standardError;
    EXPECT_EQ(ReadFile(scratch.Path("LIBRARY.DBF")), library);
    EXPECT_EQ(ReadFile(scratch.Path("library.csv")), source);
  }
}

}  // namespace
}  // namespace dravolin::testing

// Tests of the coded-field words, the column texts and the text shortening.
#include "records/vocabularies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "testing/library_image.h"

namespace dravolin {
namespace {

TEST(MakeDefectText, WordsOfEveryVocabulary) {
  // Codes of carrier, observation, status, relation, technique, method and
  // defect kind, and their words in that order.
  struct Case {
    std::uint16_t codes[7];
    const char* words;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0}, "n|?| |?|?|unknown|unknown"},
      {{2, 1, 1, 1, 1, 1, 1}, "p|normal|no|main|unknown|dir-vari|metal"},
      {{0, 2, 2, 2, 2, 2, 2}, "?|both|yes|other|DLTS|dir-const|me-int"},
      {{3, 3, 3, 3, 3, 3, 3}, "?|p+n inv|user|similiar|DLTFS|tempscan|me-nme"},
      {{1, 4, 4, 4, 4, 4, 4}, "n|?|& prior.|same|DLTFS own|isotherm|me-me"},
      {{1, 5, 5, 5, 5, 5, 5}, "n|?|& group|?|?|temp-calc|me-Ns"},
      {{1, 6, 6, 6, 6, 6, 6}, "n|?|all|?|?|dir-one|nme"},
      {{1, 7, 7, 7, 7, 7, 7}, "n|?|?|?|?|temp-one|int"},
      {{1, 8, 8, 8, 8, 8, 8}, "n|?|?|?|?|iso-one|nme-int"},
      {{1, 9, 9, 9, 9, 9, 9}, "n|?|?|?|?|?|n-i-Ns"},
      // Letters (A is 10), the signs between digits and letters, and blank.
      {{1, 10, 10, 10, 10, 10, 10}, "n|?|?|?|?|?|?"},
      {{1, 254, 254, 254, 254, 254, 254}, "n|?|?|?|?|?|?"},
      {{1, 255, 255, 255, 255, 255, 255}, "n|?|?|?|?|?|?"},
  };
  for (const Case& c : cases) {
    DefectRecord rec;
    rec.carrier = c.codes[0];
    rec.observation = c.codes[1];
    rec.status = c.codes[2];
    rec.relation = c.codes[3];
    rec.technique = c.codes[4];
    rec.method = c.codes[5];
    rec.defectKind = c.codes[6];
    DefectText txt;
    MakeDefectText(rec, txt);
    std::string words = std::string(txt.carrierLetter.view()) + "|" +
                        std::string(txt.observationWord.view()) + "|" +
                        std::string(txt.statusWord.view()) + "|" +
                        std::string(txt.relationWord.view()) + "|" +
                        std::string(txt.techniqueWord.view()) + "|" +
                        std::string(txt.methodWord.view()) + "|" +
                        std::string(txt.defectKindWord.view());
    EXPECT_EQ(words, c.words) << "code " << c.codes[1];
  }
}

TEST(MakeDefectText, TreatmentListsAndLevelEnergy) {
  struct Case {
    std::uint16_t bits;
    const char* list;
  } lists[] = {
      {0, " "},
      {512, "native"},
      {18, "?,?"},
      {33, "unstab,meta_R"},
      // Bits 0 to 8 fill the 46 characters; the word of bit 9 no longer fits.
      {1023, "unstab,?,heat,RTA,?,meta_R,irrad,H_pass,stress"},
      {1023 - 1 - 4, "?,RTA,?,meta_R,irrad,H_pass,stress,native"},
  };
  for (const Case& c : lists) {
    DefectRecord rec;
    for (std::size_t i = 0; i < 10; ++i) rec.treatments[i] = ((c.bits >> i) & 1U) != 0;
    DefectText txt;
    MakeDefectText(rec, txt);
    EXPECT_EQ(txt.treatmentList.view(), c.list) << c.bits;
  }

  struct Level {
    double levelEnergy;
    const char* text;
  } levels[] = {{0.825, "0.825"}, {0.0, "0.000"}, {9.9994, "9.999"},
                {9.9995, ""},     {12.0, ""},     {-0.15, ""}};
  for (const Level& c : levels) {
    DefectRecord rec;
    rec.levelEnergy = c.levelEnergy;
    DefectText txt;
    txt.levelEnergyText = Text<5>("junk!");
    MakeDefectText(rec, txt);
    EXPECT_EQ(txt.levelEnergyText.view(), c.text) << c.levelEnergy;
  }
}

// Every set of treatments, against the words joined one by one and cut to
// the list's 46 characters; the cell's trimmed view and the plain mark with
// them.
TEST(MakeDefectText, EveryTreatmentList) {
  const char* words[10] = {"unstab", "?",     "heat",   "RTA",    "?",
                           "meta_R", "irrad", "H_pass", "stress", "native"};
  for (std::uint16_t bits = 0; bits < 1024; ++bits) {
    DefectRecord rec;
    std::string list;
    for (std::size_t i = 0; i < 10; ++i) {
      rec.treatments[i] = ((bits >> i) & 1U) != 0;
      if (!rec.treatments[i]) continue;
      if (!list.empty()) list += ',';
      list += words[i];
    }
    list = list.empty() ? " " : list.substr(0, 46);
    DefectText txt;
    MakeDefectText(rec, txt);
    EXPECT_EQ(txt.treatmentList.view(), list) << bits;
    EXPECT_EQ(txt.treatmentList.trimmed(), bits == 0 ? "" : list) << bits;
    EXPECT_EQ(txt.treatmentList.plain(), list.find('_') == std::string::npos) << bits;
    EXPECT_EQ(WordView(ColumnWord::kTreatments, txt), list) << bits;
  }
}

// The view a cell takes of each word: without its trailing blanks, and
// marked plain unless it holds a sign that an output mode may write
// otherwise ("&" of the status words, "_" of the treatments).
TEST(MakeDefectText, TrimmedAndPlainWords) {
  struct Case {
    ColumnWord word;
    std::uint16_t code;
    const char* trimmed;
    bool plain;
  } cases[] = {
      {ColumnWord::kCarrier, 0, "?", true},
      {ColumnWord::kCarrier, 2, "p", true},
      {ColumnWord::kObservation, 3, "p+n inv", true},
      {ColumnWord::kStatus, 0, "", true},  // one blank
      {ColumnWord::kStatus, 4, "& prior.", false},
      {ColumnWord::kStatus, 5, "& group", false},
      {ColumnWord::kStatus, 6, "all", true},
      {ColumnWord::kRelation, 3, "similiar", true},
      {ColumnWord::kTechnique, 4, "DLTFS own", true},
      {ColumnWord::kMethod, 2, "dir-const", true},
      {ColumnWord::kDefectKind, 9, "n-i-Ns", true},
      {ColumnWord::kDefectKind, 300, "?", true},
      {ColumnWord::kNone, 0, "", true},
  };
  for (const Case& c : cases) {
    DefectRecord rec;
    rec.carrier = rec.observation = rec.status = rec.relation = rec.technique = rec.method =
        rec.defectKind = c.code;
    DefectText txt;
    MakeDefectText(rec, txt);
    const CodedWord& word = CodedWordOf(c.word, txt);
    EXPECT_EQ(word.trimmed(), c.trimmed) << static_cast<int>(c.word) << " " << c.code;
    EXPECT_EQ(word.plain(), c.plain) << static_cast<int>(c.word) << " " << c.code;
    EXPECT_EQ(word.view().substr(0, word.trimmed().size()), word.trimmed());
    EXPECT_EQ(word.data(), word.view().data());
  }
  // A record without words has empty ones.
  const DefectText none;
  EXPECT_EQ(none.statusWord.view(), "");
  EXPECT_EQ(none.treatmentList.trimmed(), "");
}

TEST(ColumnText, EveryColumnOfARecord) {
  LibraryRecord raw = MakeRecord({
      {1, "  7"},        {2, "1 2"},         {3, "EL2"},        {4, "ET1"},
      {5, "0/+"},        {6, "GaAs"},        {7, "N"},          {8, "1"},
      {9, "Martin, Mitonneau (1977)"},       {10, "19970506"},  {11, "2"},
      {12, "antisite"},  {13, "LEC"},        {14, "0.825"},     {15, "0.066"},
      {16, "<1.2E-13"},  {17, "*3E-16"},     {18, "0.068"},     {19, "0.30"},
      {20, "300-400"},   {21, "381.9"},      {22, "2.0E-02"},   {23, "A"},
      {24, "3"},         {25, "4"},          {26, "5"},         {27, "8"},
      {28, "1977"},      {29, "1023"},       {30, "main trap"},
  });
  DefectRecord rec;
  DecodeDefectRecord(raw, rec);
  DefectText txt;
  MakeDefectText(rec, txt);
  const char* expected[40] = {
      "",                                           // 0
      "  7",                                        // 1
      "1 2 ",                                       // 2
      "EL2    ",                                    // 3
      "ET1     ",                                   // 4
      "0/+  ",                                      // 5
      "GaAs    ",                                   // 6
      "n",                                          // 7
      "normal",                                     // 8
      "Martin, Mitonneau (1977)                          ",  // 9
      "06.05.1997",                                 // 10
      "yes",                                        // 11
      "antisite                                ",   // 12
      "LEC                        ",                // 13
      "0.825",                                      // 14
      "0.066 ",                                     // 15
      "<1.2E-13 ",                                  // 16
      "*3E-16   ",                                  // 17
      "0.068    ",                                  // 18
      "0.30",                                       // 19
      "300-400",                                    // 20
      "381.9",                                      // 21
      "2.0E-02  ",                                  // 22
      "A",                                          // 23
      "similiar",                                   // 24
      "DLTFS own",                                  // 25
      "temp-calc",                                  // 26
      "nme-int",                                    // 27
      "1977",                                       // 28
      "unstab,?,heat,RTA,?,meta_R,irrad,H_pass,stress",  // 29
      nullptr,                                      // 30: main trap and 231 blanks
      "0.759",                                      // 31
      "<1.2E-13 ",                                  // 32
      "  12-007",                                   // 33
      "", "", "", "", "", "",                       // 34 to 39
  };
  for (std::uint16_t column = 0; column < 40; ++column) {
    Text<512> out("stale text");
    ColumnText(column, raw, txt, out);
    std::string want = expected[column] != nullptr ? expected[column]
                                                   : "main trap" + std::string(231, ' ');
    EXPECT_EQ(out.view(), want) << "column " << column;
  }

  // A small result array takes what fits.
  Text<3> small;
  ColumnText(9, raw, txt, small);
  EXPECT_EQ(small.view(), "Mar");
}

TEST(ColumnText, IdentifierFillsInFront) {
  struct Case {
    const char* sub;
    const char* main;
    const char* identifier;
  } cases[] = {
      {"  7", "  12", "  12-007"},
      {"7  ", "12  ", "  12-007"},
      {" 7 ", "1 2 ", "  12-007"},  // blanks go wherever they stand
      {"123", "4567", "4567-123"},
      {"   ", "    ", "    -000"},
  };
  for (const Case& c : cases) {
    LibraryRecord raw = MakeRecord({{1, c.sub}, {2, c.main}});
    DefectText txt;
    Text<20> out;
    ColumnText(33, raw, txt, out);
    EXPECT_EQ(out.view(), c.identifier) << "[" << c.sub << "] [" << c.main << "]";
  }
}

// Every sub and main number made of blanks and digits, of every length up
// to its field's, against the rule: the characters other than blanks,
// the main number right-aligned in four with blanks in front, the sub
// number in three with zeros in front.
TEST(ColumnText, EveryIdentifierOfBlanksAndDigits) {
  const auto texts = [](std::size_t longest, const char* alphabet) {
    std::vector<std::string> all = {""};
    for (std::size_t k = 0; k < all.size(); ++k) {
      if (all[k].size() == longest) continue;
      for (const char* ch = alphabet; *ch != '\0'; ++ch) all.push_back(all[k] + *ch);
    }
    return all;
  };
  const auto kept = [](const std::string& text, std::size_t width, char fill) {
    std::string digits;
    for (char ch : text) {
      if (ch != ' ') digits += ch;
    }
    return std::string(width - digits.size(), fill) + digits;
  };
  for (const std::string& sub : texts(3, " 17")) {
    for (const std::string& main : texts(4, " 29")) {
      // A number shorter than its field ends at a 0.
      const std::string subField = sub.size() < 3 ? sub + '\0' : sub;
      const std::string mainField = main.size() < 4 ? main + '\0' : main;
      const LibraryRecord raw = MakeRecord({{1, subField}, {2, mainField}});
      FieldTexts fields;
      FindFieldTexts(raw, fields);
      ASSERT_EQ(fields[1], sub);
      ASSERT_EQ(fields[2], main);
      char work[12];
      const std::string want = kept(main, 4, ' ') + "-" + kept(sub, 3, '0');
      EXPECT_EQ(MadeColumnText(33, fields, work), want) << "[" << sub << "] [" << main << "]";
      EXPECT_EQ(work[8], '\0');
      char small[5];
      EXPECT_EQ(MadeColumnText(33, fields, small), want.substr(0, 5));
    }
  }
}

TEST(DateText, DayMonthYear) {
  struct Case {
    std::string_view source;
    const char* text;
  } cases[] = {
      {"19970506", "06.05.1997"},
      {"        ", "  .  .    "},
      {"", ".."},
      {"2001", "..2001"},
      {"199705", ".05.1997"},
      {std::string_view("1997\0" "506", 8), "..1997"},
  };
  for (const Case& c : cases) {
    Text<10> text("stale");
    const std::string given(DateText(c.source, text));
    EXPECT_EQ(text.view(), c.text) << "[" << c.source << "]";
    EXPECT_EQ(given, c.text) << "[" << c.source << "]";
  }
  Text<5> cut;
  DateText("19970506", cut);
  EXPECT_EQ(cut.view(), "06.05");

  // A date that a 0 ends at any place, and results of every size around
  // the date's ten characters: the result is the date's text up to that 0,
  // cut to the result, ended by a 0 when shorter.
  for (std::size_t zero = 0; zero <= 9; ++zero) {
    std::string source = "199705061";
    if (zero < source.size()) source[zero] = '\0';
    const std::string stored = source.substr(0, source.find('\0'));
    const auto part = [&stored](std::size_t at, std::size_t n) {
      return at < stored.size() ? stored.substr(at, n) : std::string();
    };
    const std::string date = part(6, 2) + "." + part(4, 2) + "." + part(0, 4);
    for (std::size_t size : {0, 1, 9, 10, 11, 20}) {
      char text[21];
      std::memset(text, 'x', sizeof text);
      const std::string_view given = DateText(source, std::span<char>(text, size));
      EXPECT_EQ(given, date.substr(0, size)) << zero << " " << size;
      EXPECT_EQ(given.data(), text);
      if (given.size() < size) {
        EXPECT_EQ(text[given.size()], '\0') << zero << " " << size;
      }
      EXPECT_EQ(text[size], 'x') << zero << " " << size;
    }
  }
}

TEST(ShortenText, Modes) {
  struct Case {
    std::uint16_t mode;
    std::uint16_t maxLength;
    std::string s;
    std::string out;
  } cases[] = {
      {1, 5, "Abcdef, Ghi (1988)", "Abcd."},
      {2, 5, "Abcdef, Ghi (1988)", "1988"},
      {3, 5, "Abcdef, Ghi (1988)", "Abcd. (1988)"},
      {0, 5, "Abcdef, Ghi (1988)", ""},
      // Texts of one character or none give nothing.
      {1, 5, "a", ""},
      {3, 5, "(", ""},
      {3, 5, "", ""},
      // A first part that fits is kept whole; mode 3 adds its blank even
      // without a bracketed part.
      {1, 5, "Abcde, x", "Abcde"},
      {3, 10, "Lang, Logan", "Lang "},
      {3, 10, ", Logan", " "},
      {1, 5, "No comma (1988)", ""},
      {3, 5, "No comma (1988)", "(1988)"},
      // The last pair of brackets counts; an open one runs to the end.
      {2, 5, "A (x) B (yz)", "yz"},
      {2, 5, "A (x) B (1988", "1988"},
      {2, 5, "A (x)) tail", "x"},
      {2, 5, ")ab", ""},
      {2, 5, "()", ""},
      {3, 5, "A, B ()", "A ()"},
      // With no room the first part is empty; mode 3 still adds the blank.
      {1, 0, "Abc, d", ""},
      {3, 0, "Abc, d (x)", " (x)"},
      {1, 1, "Abc, d", "."},
      // Each part is held in 80 characters: a long first part is cut there
      // (and mode 3's blank no longer fits), a long bracketed part too, and
      // its closing bracket is the first thing to go.
      {1, 100, std::string(90, 'a') + ", b", std::string(80, 'a')},
      {3, 100, std::string(85, 'a') + ", x (yz)", std::string(80, 'a') + "(yz)"},
      {2, 5, "x (" + std::string(90, 'b') + ")", std::string(80, 'b')},
      {3, 5, "x (" + std::string(90, 'b') + ")", "(" + std::string(79, 'b')},
  };
  for (const Case& c : cases) {
    Text<200> out("stale");
    const std::string given(ShortenText(c.mode, c.maxLength, c.s, out));
    EXPECT_EQ(out.view(), c.out) << "mode " << c.mode << " max " << c.maxLength << " [" << c.s
                                 << "]";
    EXPECT_EQ(given, c.out) << "the text handed back, mode " << c.mode << " [" << c.s << "]";
  }
}

// Texts of commas, brackets, blanks and letters in every mode and limit,
// against the rule written out plainly: the part before the first comma
// (held in 80 characters; longer than the limit, cut to it and ended by a
// point; in mode 3 a blank after it) and the part in the last brackets,
// up to the first closing one or the end (in mode 3 with its brackets; held
// in 80 characters), the whole cut to the result.
std::string ShortenedByRule(std::uint16_t mode, std::uint16_t maxLength, std::string s,
                            std::size_t size) {
  s = s.substr(0, s.find('\0'));
  if (s.size() <= 1) return "";
  std::string a;
  std::string b;
  const std::size_t comma = s.find(',');
  if (mode % 2 == 1 && comma != std::string::npos) {
    a = s.substr(0, std::min<std::size_t>(comma, 80));
    if (a.size() > maxLength) {
      a.resize(maxLength);
      if (maxLength > 0) a.back() = '.';
    }
    if (mode == 3 && a.size() < 80) a += ' ';
  }
  const std::size_t open = s.rfind('(');
  if (mode > 1 && open != std::string::npos) {
    const std::size_t close = s.find(')', open);
    std::string inner =
        s.substr(open + 1, (close == std::string::npos ? s.size() : close) - open - 1);
    inner = inner.substr(0, 80);
    b = mode == 3 ? ("(" + inner + ")").substr(0, 80) : inner;
  }
  return (a + b).substr(0, size);
}

TEST(ShortenText, AgreesWithTheRule) {
  std::mt19937 random(22);
  const char alphabet[] = {'a', 'b', ',', '(', ')', ' ', ';', '\0'};
  for (int k = 0; k < 20000; ++k) {
    // Short texts, often with a 0 in them, and long ones with long parts.
    const std::size_t length = k % 4 == 0 ? random() % 200 : random() % 20;
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t pick = random() % (k % 8 == 1 ? 8 : 7);
      const std::size_t repeat = k % 4 == 0 && pick < 2 ? random() % 90 : 1;
      s += std::string(repeat, alphabet[pick]);
    }
    const auto mode = static_cast<std::uint16_t>(random() % 6);
    const auto maxLength = static_cast<std::uint16_t>(k % 3 == 0 ? random() % 100 : random() % 6);
    const std::size_t size = k % 5 == 0 ? random() % 30 : 200;
    char out[201];
    std::memset(out, 'x', sizeof out);
    const std::string_view given = ShortenText(mode, maxLength, s, std::span<char>(out, size));
    const std::string want = ShortenedByRule(mode, maxLength, s, size);
    ASSERT_EQ(given, want) << "mode " << mode << " max " << maxLength << " size " << size << " ["
                           << s << "]";
    EXPECT_EQ(given.data(), out);
    if (given.size() < size) {
      EXPECT_EQ(out[given.size()], '\0');
    }
    EXPECT_EQ(out[size], 'x');
  }
}

}  // namespace
}  // namespace dravolin

// The vocabularies of the coded fields and the texts of the table columns.
#include "records/vocabularies.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "support/number_text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

// The pieces one after the other in out, cut to its capacity and ended by
// a 0 when shorter; gives the text written. No piece may share memory with
// out.
std::string_view Joined(std::span<char> out, std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) {
    const std::size_t n = std::min(piece.size(), out.size() - length);
    std::copy_n(piece.data(), n, out.data() + length);
    length += n;
  }
  if (length < out.size()) out[length] = '\0';
  return {out.data(), length};
}

// The word of code `code` in a vocabulary that lists codes 0 to N-1; codes
// beyond it, letters and signs included, are unknown to every vocabulary.
// A vocabulary as the texts of the field its words go into, "?" last: one
// copy of a text per word, made once.
template <std::size_t Capacity, std::size_t N>
constexpr std::array<Text<Capacity>, N + 1> WordTexts(const std::array<std::string_view, N>& words) {
  std::array<Text<Capacity>, N + 1> texts{};
  for (std::size_t i = 0; i < N; ++i) texts[i] = Text<Capacity>(words[i]);
  texts[N] = Text<Capacity>("?");
  return texts;
}

template <std::size_t Capacity, std::size_t M>
const Text<Capacity>& WordText(const std::array<Text<Capacity>, M>& texts, std::uint16_t code) {
  return texts[code < M - 1 ? code : M - 1];
}

constexpr std::array<std::string_view, 4> kObservationWords = {"?", "normal", "both", "p+n inv"};
constexpr std::array<std::string_view, 7> kStatusWords = {" ",        "no",      "yes", "user",
                                                          "& prior.", "& group", "all"};
constexpr std::array<std::string_view, 5> kRelationWords = {"?", "main", "other", "similiar",
                                                            "same"};
constexpr std::array<std::string_view, 5> kTechniqueWords = {"?", "unknown", "DLTS", "DLTFS",
                                                             "DLTFS own"};
constexpr std::array<std::string_view, 9> kMethodWords = {
    "unknown",   "dir-vari", "dir-const", "tempscan", "isotherm",
    "temp-calc", "dir-one",  "temp-one",  "iso-one"};
constexpr std::array<std::string_view, 10> kDefectKindWords = {
    "unknown", "metal", "me-int", "me-nme", "me-me", "me-Ns", "nme", "int", "nme-int", "n-i-Ns"};
// Bits 1 and 4 never got a word of their own.
constexpr std::array<std::string_view, 10> kTreatmentWords = {
    "unstab", "?", "heat", "RTA", "?", "meta_R", "irrad", "H_pass", "stress", "native"};

// The treatment words, each in eight characters.
constexpr auto kPaddedTreatmentWords = [] {
  std::array<std::array<char, 8>, kTreatmentWords.size()> padded{};
  for (std::size_t i = 0; i < kTreatmentWords.size(); ++i) {
    for (std::size_t k = 0; k < kTreatmentWords[i].size(); ++k) padded[i][k] = kTreatmentWords[i][k];
  }
  return padded;
}();
static_assert([] {
  for (std::string_view word : kTreatmentWords) {
    if (word.size() > 8) return false;
  }
  return true;
}());

constexpr auto kObservationTexts = WordTexts<9>(kObservationWords);
constexpr auto kStatusTexts = WordTexts<9>(kStatusWords);
constexpr auto kRelationTexts = WordTexts<8>(kRelationWords);
constexpr auto kTechniqueTexts = WordTexts<9>(kTechniqueWords);
constexpr auto kMethodTexts = WordTexts<9>(kMethodWords);
constexpr auto kDefectKindTexts = WordTexts<7>(kDefectKindWords);

std::string_view CarrierLetter(std::uint16_t carrier) {
  if (carrier == 1) return "n";
  if (carrier == 2) return "p";
  return "?";
}

// The record identifier "main-sub": blanks go wherever they stand, the main
// number is filled with blanks in front and the sub number with zeros.
// The characters of text other than blanks, and how many there are (at
// most the array's size).
template <std::size_t N>
std::size_t WithoutBlanks(std::string_view text, char (&kept)[N]) {
  std::size_t n = 0;
  for (char ch : text.substr(0, N)) {
    if (ch != ' ') kept[n++] = ch;
  }
  return n;
}

std::string_view IdentifierText(const FieldTexts& fields, std::span<char> out) {
  char sub[3];
  char main[4];
  const std::size_t subLength = WithoutBlanks(fields[1], sub);
  const std::size_t mainLength = WithoutBlanks(fields[2], main);
  char text[8];
  std::fill_n(text, 4 - mainLength, ' ');
  std::copy_n(main, mainLength, text + 4 - mainLength);
  text[4] = '-';
  std::fill_n(text + 5, 3 - subLength, '0');
  std::copy_n(sub, subLength, text + 8 - subLength);
  return Joined(out, {std::string_view(text, sizeof text)});
}

}  // namespace

void MakeDefectText(const DefectRecord& rec, DefectText& txt) {
  txt.carrierLetter = Text<1>(CarrierLetter(rec.carrier));
  txt.observationWord = WordText(kObservationTexts, rec.observation);
  txt.statusWord = WordText(kStatusTexts, rec.status);
  txt.relationWord = WordText(kRelationTexts, rec.relation);
  txt.techniqueWord = WordText(kTechniqueTexts, rec.technique);
  txt.methodWord = WordText(kMethodTexts, rec.method);
  txt.defectKindWord = WordText(kDefectKindTexts, rec.defectKind);

  // The words joined by commas, and then cut to the list's capacity, which
  // gives the same as cutting at every step. Every word is written, a comma
  // and eight characters at a time, and only a set treatment's word is
  // counted, so the joining does not branch on the treatments.
  char list[kTreatmentWords.size() * 8 + 16];
  std::size_t length = 0;
  for (std::size_t i = 0; i < rec.treatments.size(); ++i) {
    const std::size_t comma = length > 0 ? 1 : 0;
    list[length] = ',';
    std::memcpy(list + length + comma, kPaddedTreatmentWords[i].data(), 8);
    length += rec.treatments[i] ? comma + kTreatmentWords[i].size() : 0;
  }
  txt.treatmentList = length > 0 ? Text<46>(std::string_view(list, length)) : Text<46>(" ");

  bool ok = false;
  txt.levelEnergyText = Text<5>();
  RealToText(rec.levelEnergy, 3, 5, txt.levelEnergyText, ok);  // too wide or negative: empty
}

void ColumnText(std::uint16_t column, const LibraryRecord& raw, const DefectText& txt,
                std::span<char> out) {
  FieldTexts fields;
  FindFieldTexts(raw, fields);
  StrAssign(ColumnView(column, fields, txt, out), out);
}

std::string_view MadeColumnText(std::uint16_t column, const FieldTexts& fields,
                                std::span<char> work) {
  return column == 10 ? DateText(fields[10], work) : IdentifierText(fields, work);
}

std::string_view ShortenText(std::uint16_t mode, std::uint16_t maxLength, std::string_view s,
                             std::span<char> out) {
  s = TextView(s);
  // The two parts, each in a work text of 80 characters.
  constexpr std::size_t kPart = 80;
  char a[kPart];
  char b[kPart];
  std::size_t aLength = 0;
  std::size_t bLength = 0;
  const std::size_t n = s.size();
  if (n > 1) {
    const std::size_t comma = s.find(',');
    if (mode % 2 == 1 && comma != std::string_view::npos) {
      aLength = std::min(comma, kPart);
      std::copy_n(s.data(), aLength, a);
      if (aLength > maxLength) {
        // With no room at all there is no last character to turn into a point.
        aLength = maxLength;
        if (maxLength > 0) a[maxLength - 1] = '.';
      }
      if (mode == 3 && aLength < kPart) a[aLength++] = ' ';
    }
    if (mode > 1) {
      std::size_t e = n;
      for (std::size_t i = n; i-- > 0;) {
        if (s[i] == ')') e = i;
        if (s[i] != '(') continue;
        const std::string_view inner = s.substr(i + 1, e - i - 1).substr(0, kPart);
        if (mode == 3) {
          bLength = Joined(b, {"(", inner, ")"}).size();
        } else {
          bLength = inner.size();
          std::copy_n(inner.data(), bLength, b);
        }
        break;
      }
    }
  }
  return Joined(out, {std::string_view(a, aLength), std::string_view(b, bLength)});
}

std::string_view DateText(std::string_view source, std::span<char> text) {
  source = TextView(source);
  if (source.size() >= 8 && text.size() >= 10) {
    // The usual whole date, moved in place.
    const char date[10] = {source[6], source[7], '.', source[4], source[5],
                           '.', source[0], source[1], source[2], source[3]};
    return Joined(text, {std::string_view(date, sizeof date)});
  }
  auto part = [source](std::size_t at, std::size_t n) {
    return at < source.size() ? source.substr(at, n) : std::string_view();
  };
  // Day, month and year in that order.
  return Joined(text, {part(6, 2), ".", part(4, 2), ".", part(0, 4)});
}

}  // namespace dravolin

// The vocabularies of the coded fields and the texts of the table columns.
#include "records/vocabularies.h"

#include <algorithm>
#include <array>
#include <bit>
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

// The position of the last ch in text, or npos when there is none; looked
// for eight characters at a time from the end.
std::size_t LastPosition(std::string_view text, char ch) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(ch);
  std::size_t end = text.size();
  for (; end >= 8; end -= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    // The high bit of each character that equals ch, and of no other.
    const std::uint64_t t = word ^ pattern;
    const std::uint64_t found = ~(((t & kLow) + kLow) | t) & ~kLow;
    if (found == 0) continue;
    const int last = std::endian::native == std::endian::little
                         ? (63 - std::countl_zero(found)) / 8
                         : 7 - std::countr_zero(found) / 8;
    return end - 8 + static_cast<std::size_t>(last);
  }
  for (std::size_t i = end; i-- > 0;) {
    if (text[i] == ch) return i;
  }
  return std::string_view::npos;
}

using Entry = CodedWord::Entry;

// Whether no output mode writes the character differently.
constexpr bool PlainCharacter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == ' ' || ch == ',' || ch == '.' || ch == '+' || ch == '-' || ch == '?' || ch == '/';
}

// A word kept as an entry: its characters, cut to the capacity of the
// field it goes into, and its lengths with and without its trailing blanks.
constexpr Entry EntryOf(std::string_view word, std::size_t capacity) {
  Entry entry{};
  const std::size_t length = std::min({word.size(), capacity, CodedWord::kReadable});
  std::size_t trimmed = 0;
  entry.plain = true;
  for (std::size_t i = 0; i < length; ++i) {
    entry.chars[i] = word[i];
    if (static_cast<unsigned char>(word[i]) > 32) trimmed = i + 1;
    if (!PlainCharacter(word[i])) entry.plain = false;
  }
  entry.length = static_cast<std::uint8_t>(length);
  entry.trimmedLength = static_cast<std::uint8_t>(trimmed);
  return entry;
}

// A vocabulary that lists codes 0 to N-1 as the entries of the words, cut
// to the capacity of the field they go into, "?" last: codes beyond the
// list, letters and signs included, are unknown to every vocabulary.
template <std::size_t Capacity, std::size_t N>
constexpr std::array<Entry, N + 1> WordEntries(const std::array<std::string_view, N>& words) {
  std::array<Entry, N + 1> entries{};
  for (std::size_t i = 0; i < N; ++i) entries[i] = EntryOf(words[i], Capacity);
  entries[N] = EntryOf("?", Capacity);
  return entries;
}

template <std::size_t M>
CodedWord WordOf(const std::array<Entry, M>& entries, std::uint16_t code) {
  return CodedWord(entries[code < M - 1 ? code : M - 1]);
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

// The capacity of the field of the joined treatment words.
constexpr std::size_t kTreatmentListCapacity = 46;
static_assert(kTreatmentListCapacity <= CodedWord::kReadable);

constexpr std::array<std::string_view, 3> kCarrierLetters = {"?", "n", "p"};

// The capacities are those of the fields the words went into when each
// record had its own copy of them.
constexpr auto kCarrierEntries = WordEntries<1>(kCarrierLetters);
constexpr auto kObservationEntries = WordEntries<9>(kObservationWords);
constexpr auto kStatusEntries = WordEntries<9>(kStatusWords);
constexpr auto kRelationEntries = WordEntries<8>(kRelationWords);
constexpr auto kTechniqueEntries = WordEntries<9>(kTechniqueWords);
constexpr auto kMethodEntries = WordEntries<9>(kMethodWords);
constexpr auto kDefectKindEntries = WordEntries<7>(kDefectKindWords);

// The list of every set of treatments, by its bits: the words of the set
// bits joined by commas and cut to the list's capacity, or one blank for
// none. Made once, so that a record only looks its list up.
constexpr std::size_t kTreatmentSets = std::size_t{1} << kTreatmentWords.size();
constexpr std::array<Entry, kTreatmentSets> kTreatmentListEntries = [] {
  std::array<Entry, kTreatmentSets> entries{};
  for (std::size_t bits = 0; bits < kTreatmentSets; ++bits) {
    char list[kTreatmentWords.size() * 9] = {};
    std::size_t length = 0;
    for (std::size_t i = 0; i < kTreatmentWords.size(); ++i) {
      if (((bits >> i) & 1U) == 0) continue;
      if (length > 0) list[length++] = ',';
      for (char ch : kTreatmentWords[i]) list[length++] = ch;
    }
    entries[bits] = length > 0 ? EntryOf(std::string_view(list, length), kTreatmentListCapacity)
                               : EntryOf(" ", kTreatmentListCapacity);
  }
  return entries;
}();

// The bits of the set treatments, treatment 0 lowest.
std::size_t TreatmentSet(const std::array<bool, 10>& treatments) {
  std::size_t bits = static_cast<std::size_t>(treatments[8]) << 8 |
                     static_cast<std::size_t>(treatments[9]) << 9;
  if constexpr (std::endian::native == std::endian::little) {
    // The first eight, each a byte of 0 or 1, gathered by one product: the
    // multiplier moves byte i's bit to bit 56 + i, and no two of its
    // products meet, so nothing carries.
    static_assert(sizeof(bool) == 1);
    std::uint64_t flags;
    std::memcpy(&flags, treatments.data(), sizeof flags);
    return bits | static_cast<std::size_t>((flags * 0x0102040810204080ULL) >> 56);
  } else {
    for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::size_t>(treatments[i]) << i;
    return bits;
  }
}

// The record identifier "main-sub": blanks go wherever they stand, the main
// number is filled with blanks in front and the sub number with zeros.
// Each is written from its last character on, a character that is kept
// moving the place on: a blank of the main number is left where the
// fill goes, one of the sub number is written as the zero of the fill.
std::string_view IdentifierText(const FieldTexts& fields, std::span<char> out) {
  char text[8] = {' ', ' ', ' ', ' ', '-', '0', '0', '0'};
  const std::string_view main = fields[2].substr(0, 4);
  std::size_t at = 4;
  for (std::size_t i = main.size(); i-- > 0;) {
    text[at - 1] = main[i];
    at -= main[i] != ' ' ? 1 : 0;
  }
  const std::string_view sub = fields[1].substr(0, 3);
  at = 8;
  for (std::size_t i = sub.size(); i-- > 0;) {
    const bool kept = sub[i] != ' ';
    text[at - 1] = kept ? sub[i] : '0';
    at -= kept ? 1 : 0;
  }
  if (out.size() > sizeof text) {
    std::memcpy(out.data(), text, sizeof text);
    out[sizeof text] = '\0';
    return {out.data(), sizeof text};
  }
  return Joined(out, {std::string_view(text, sizeof text)});
}

// Whether the first eight characters of text, of which there are at least
// eight, hold no 0.
bool NoZeroInFirstEight(std::string_view text) {
  std::uint64_t word;
  std::memcpy(&word, text.data(), sizeof word);
  return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) == 0;
}

}  // namespace

void MakeDefectText(const DefectRecord& rec, DefectText& txt) {
  txt.carrierLetter = WordOf(kCarrierEntries, rec.carrier);
  txt.observationWord = WordOf(kObservationEntries, rec.observation);
  txt.statusWord = WordOf(kStatusEntries, rec.status);
  txt.relationWord = WordOf(kRelationEntries, rec.relation);
  txt.techniqueWord = WordOf(kTechniqueEntries, rec.technique);
  txt.methodWord = WordOf(kMethodEntries, rec.method);
  txt.defectKindWord = WordOf(kDefectKindEntries, rec.defectKind);
  txt.treatmentList = CodedWord(kTreatmentListEntries[TreatmentSet(rec.treatments)]);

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
  // The two parts, each held in 80 characters, one after the other.
  constexpr std::size_t kPart = 80;
  char text[2 * kPart];
  std::size_t length = 0;
  const std::size_t n = s.size();
  if (n > 1) {
    const std::size_t comma = mode % 2 == 1 ? s.find(',') : std::string_view::npos;
    if (comma != std::string_view::npos) {
      const std::size_t whole = std::min(comma, kPart);
      length = std::min<std::size_t>(whole, maxLength);
      std::memcpy(text, s.data(), length);
      // A first part that is cut ends in a point; with no room at all there
      // is no last character to turn into one.
      if (length < whole && length > 0) text[length - 1] = '.';
      if (mode == 3 && length < kPart) text[length++] = ' ';
    }
    // The last opening bracket, up to the first closing one after it or
    // else to the end.
    const std::size_t open = mode > 1 ? LastPosition(s, '(') : std::string_view::npos;
    if (open != std::string_view::npos) {
      std::size_t close = open + 1;
      while (close < n && s[close] != ')') ++close;
      const std::size_t bracketed = mode == 3 ? 1 : 0;
      // The inner part and the brackets around it in mode 3 are held in 80
      // characters, so the closing bracket is the first to go.
      const std::size_t inner = std::min(close - open - 1, kPart - bracketed);
      char* b = text + length;
      b[0] = '(';
      std::memcpy(b + bracketed, s.data() + open + 1, inner);
      length += bracketed + inner;
      if (mode == 3 && inner + 2 <= kPart) text[length++] = ')';
    }
  }
  const std::size_t kept = std::min(length, out.size());
  if (kept > 0) std::memcpy(out.data(), text, kept);
  if (kept < out.size()) out[kept] = '\0';
  return {out.data(), kept};
}

std::string_view DateText(std::string_view source, std::span<char> text) {
  if (source.size() >= 8 && text.size() >= 10 && NoZeroInFirstEight(source)) {
    // The usual whole date, moved in place.
    const char date[10] = {source[6], source[7], '.', source[4], source[5],
                           '.', source[0], source[1], source[2], source[3]};
    std::memcpy(text.data(), date, sizeof date);
    if (text.size() > sizeof date) text[sizeof date] = '\0';
    return {text.data(), sizeof date};
  }
  source = TextView(source);
  auto part = [source](std::size_t at, std::size_t n) {
    return at < source.size() ? source.substr(at, n) : std::string_view();
  };
  // Day, month and year in that order.
  return Joined(text, {part(6, 2), ".", part(4, 2), ".", part(0, 4)});
}

}  // namespace dravolin

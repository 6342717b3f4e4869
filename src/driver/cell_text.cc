// The texts of the table cells.
#include "driver/cell_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "driver/tex_escape.h"
#include "records/columns.h"
#include "records/library_record.h"
#include "records/vocabularies.h"
#include "support/number_text.h"
#include "support/text.h"
#include "support/text_utilities.h"

namespace dravolin {

namespace {

// The configured width of a column that is cut or shortened to one.
struct ConfiguredWidth {
  std::uint16_t width = 0;
  bool cutAtSeparator = false;
};
ConfiguredWidth ConfiguredWidthOf(const Settings& s, std::uint16_t column) {
  switch (column) {
    case 9: return {s.column9Width, s.column9CutAtSeparator};
    case 12: return {s.column12Width, s.column12CutAtSeparator};
    case 13: return {s.column13Width, false};
    case 30: return {s.column30Width, s.column30CutAtSeparator};
    default: return {};
  }
}

// Whether the configuration shows the coded field's stored code in place
// of its word.
bool ShowsStoredCode(const Settings& s, ColumnWord word) {
  switch (word) {
    case ColumnWord::kRelation: return !s.relationWords;
    case ColumnWord::kTechnique: return !s.techniqueWords;
    case ColumnWord::kDefectKind: return !s.defectKindWords;
    case ColumnWord::kTreatments: return s.treatmentStyle == 0;
    default: return false;
  }
}

// The letter of each treatment bit, bit 0 first.
constexpr std::string_view kTreatmentLetters = "UUHR0MRHSN";

// A text cut to at most width characters.
std::string_view CutTo(std::size_t width, std::string_view cell) {
  return width < cell.size() ? cell.substr(0, width) : cell;
}

// The position, from the first, of the last character of a word of
// characters that is above a blank (code 33 or more), or -1 when there is
// none.
template <typename Word>
int LastAboveBlank(Word word) {
  constexpr Word kLow = static_cast<Word>(0x7F7F7F7F7F7F7F7FULL);
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080ULL);
  constexpr Word kAdd = static_cast<Word>(0x5F5F5F5F5F5F5F5FULL);
  constexpr int kBits = 8 * sizeof(Word);
  // A character below 128 passes 127 when 95 is added exactly when it is
  // above 32; one of 128 or more has the high bit already.
  const Word above = static_cast<Word>((((word & kLow) + kAdd) | word) & kHigh);
  if (above == 0) return -1;
  if constexpr (std::endian::native == std::endian::little) {
    return (kBits - 1 - std::countl_zero(above)) / 8;
  } else {
    return static_cast<int>(sizeof(Word)) - 1 - std::countr_zero(above) / 8;
  }
}

template <typename Word>
Word WordAt(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The position of the last "," or ";" of the text after its first
// character, or 0 when there is none; looked for eight characters at a time
// from the end.
std::size_t LastSeparator(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
  // The high bit of each character of the word that equals ch, and of no other.
  const auto equal = [](std::uint64_t word, char ch) {
    const std::uint64_t t = word ^ (kOnes * static_cast<unsigned char>(ch));
    return ~(((t & kLow) + kLow) | t) & ~kLow;
  };
  std::size_t end = text.size();
  for (; end >= 9; end -= 8) {
    const std::uint64_t word = WordAt<std::uint64_t>(text.data() + end - 8);
    const std::uint64_t found = equal(word, ',') | equal(word, ';');
    if (found == 0) continue;
    const int last = std::endian::native == std::endian::little
                         ? (63 - std::countl_zero(found)) / 8
                         : 7 - std::countr_zero(found) / 8;
    return end - 8 + static_cast<std::size_t>(last);
  }
  for (std::size_t i = end; i-- > 1;) {
    if (text[i] == ',' || text[i] == ';') return i;
  }
  return 0;
}

// The text without the characters of code 32 or less at its end, looked at
// sixteen, then eight and then four at a time from the end.
[[gnu::always_inline]] inline std::string_view TrimmedRight(std::string_view cell) {
  std::size_t kept = cell.size();
  while (kept >= 16) {
    const unsigned above = sixteen::AboveBlank(sixteen::Load(cell.data() + kept - 16));
    if (above != 0) return cell.substr(0, kept - 16 + sixteen::TrimmedLength(above));
    kept -= 16;
  }
  if (kept >= 8) {
    const int last = LastAboveBlank(WordAt<std::uint64_t>(cell.data() + kept - 8));
    if (last >= 0) return cell.substr(0, kept - 8 + static_cast<std::size_t>(last) + 1);
    kept -= 8;
  }
  if (kept >= 4) {
    const int last = LastAboveBlank(WordAt<std::uint32_t>(cell.data() + kept - 4));
    if (last >= 0) return cell.substr(0, kept - 4 + static_cast<std::size_t>(last) + 1);
    kept -= 4;
  }
  while (kept > 0 && static_cast<unsigned char>(cell[kept - 1]) <= 32) --kept;
  return cell.substr(0, kept);
}

// The cell of a record number right-aligned in width, written in place:
// the number is at most five digits, blanks go in front of it only, so
// there is nothing to trim, and no digit is a TeX special.
constexpr std::size_t kCardinalRoom = 8;
char* CardinalTo(std::uint16_t n, std::uint16_t width, char* at) {
  return at + CardText(n, std::span<char>(at, kCardinalRoom), width).size();
}


}  // namespace

CellTexts::CellTexts(const Settings& settings, Emission& emission)
    : settings_(settings), emission_(emission) {}

void CellTexts::MadeCell(std::uint16_t column, const FieldTexts& fields, const DefectRecord& rec,
                         const DefectText& txt, RowText& row) {
  const Settings& s = settings_;
  const Column& c = ColumnOf(column);
  // A view of the record's own text where the column shows it; the texts
  // that are made go into work_.
  std::string_view cell;
  bool plain = c.plain;
  switch (c.making) {
    case CellMaking::kField:
      cell = FieldToWidth(c, fields[c.field]);
      break;
    case CellMaking::kDate:
    case CellMaking::kIdentifier:
      cell = MadeColumnText(c.number, fields, work_);
      // Ten characters at most, made at the start of the work text, so
      // sixteen bytes from there may be read.
      static_assert(kCellLength >= 16);
      if (cell.size() < 16) {
        row.AddedUpTo(ShortCellTo(cell, StyleOfRun(), row.Room(kCellRoom)));
        return;
      }
      break;
    case CellMaking::kEnergy:
      cell = EnergyText(c, rec.carrier, rec.energy);
      break;
    case CellMaking::kLevelEnergy:
      // The record's words hold the level energy formed the same way
      // already, unless it is too wide for them.
      cell = EnergyText(c, rec.carrier, rec.levelEnergy, txt.levelEnergyText.view());
      break;
    case CellMaking::kWord:
      // The plan leaves only the treatment letters to be made; letters and
      // x are no TeX specials.
      cell = TreatmentLetters(rec.treatments);
      plain = true;
      break;
    case CellMaking::kPeakTemperature:
      if (rec.energyValid && Emission::CrossSectionKind(rec) < 2) {
        const double sigma = emission_.EffectiveCrossSection(0.0, rec);
        const double T = emission_.PeakTemperature(s.tmaxTimeConstant, rec.energy, sigma);
        cell = RealText(T, c.decimals, c.fixedWidth, work_);
      }
      break;
    case CellMaking::kEmissionTime:
      if (rec.energyValid && Emission::CrossSectionKind(rec) < 2) {
        const double sigma = emission_.EffectiveCrossSection(0.0, rec);
        const double t = emission_.EmissionTime(s.tauTemperature, rec.energy, sigma);
        cell = RealText(t, c.decimals, c.fixedWidth, work_);
      }
      break;
    case CellMaking::kEmpty:
      break;
    case CellMaking::kRecordIndex:
    case CellMaking::kRunningNumber:
      // The plan writes both numbers in place; MadeCell is not asked.
      break;
  }
  if (!s.keepTrailingBlanks) cell = TrimmedRight(cell);
  if (plain) {
    row.Append(cell);
  } else {
    AppendEscaped(s.outputMode, cell, row);
  }
}

std::string_view CellTexts::FieldToWidth(const Column& c, std::string_view cell) {
  const Settings& s = settings_;
  switch (c.width) {
    case WidthRule::kShortenedOrCut:
      if (s.column9Mode != 0) {
        return cell.size() > 5 ? ShortenText(s.column9Mode, s.column9Limit, cell, work_) : cell;
      }
      [[fallthrough]];
    case WidthRule::kShortened: {
      const ConfiguredWidth w = ConfiguredWidthOf(s, c.number);
      return ShortenToWidth(w.cutAtSeparator, w.width, cell);
    }
    case WidthRule::kCut:
      return CutTo(ConfiguredWidthOf(s, c.number).width, cell);
    case WidthRule::kWhole:
    case WidthRule::kFixed:
      break;
  }
  return cell;
}

CellTexts::CellPlan CellTexts::PlanCell(std::uint16_t column) const {
  const Column& c = ColumnOf(column);
  switch (c.making) {
    case CellMaking::kField:
      // A short field that is not brought to a width is shown as it stands.
      if (c.width == WidthRule::kWhole && FieldPlaceOf(c.field).length < 16) {
        return {CellWay::kField, c.field};
      }
      break;
    case CellMaking::kWord:
      // Every coded field is a short one.
      if (ShowsStoredCode(settings_, c.word)) return {CellWay::kField, c.field};
      // The treatment letters are made.
      if (c.word == ColumnWord::kTreatments && settings_.treatmentStyle == 1) break;
      return {c.plain ? CellWay::kPlainWord : CellWay::kWord, static_cast<std::uint16_t>(c.word)};
    case CellMaking::kRecordIndex:
      return {CellWay::kRecordIndex, column};
    case CellMaking::kRunningNumber:
      return {CellWay::kRunningNumber, column};
    default:
      break;
  }
  return {};
}

// Both record numbers are written in place, in the room of a cell.
static_assert(kCardinalRoom <= CellTexts::kCellRoom);

char* CellTexts::RecordIndexCellTo(std::uint16_t recordIndex, char* at) {
  return CardinalTo(recordIndex, ColumnOf(36).fixedWidth, at);
}

char* CellTexts::RunningNumberCellTo(std::uint16_t runningNumber, char* at) {
  return CardinalTo(runningNumber, ColumnOf(37).fixedWidth, at);
}

std::string_view CellTexts::EnergyText(const Column& column, std::uint16_t carrier,
                                       double energy, std::string_view formed) {
  // Formed in the whole work text: a huge energy is written with all its digits.
  std::size_t length = formed.size();
  if (length > 0) {
    std::memcpy(work_.chars.data(), formed.data(), length);
  } else {
    length = RealText(energy, column.decimals, column.fixedWidth, work_).size();
  }
  const std::uint16_t mode = settings_.energyMarkMode;
  const bool bothCarriers = settings_.carrierFilter == 0;
  char mark = '\0';
  if (carrier == 2) {
    if (mode > 0 && bothCarriers) mark = ' ';
  } else if ((mode == 1 && bothCarriers) || mode == 2) {
    mark = '-';
  }
  // An empty number is marked too; a mark that fills the work text pushes
  // its last character off.
  if (mark == '\0') return {work_.chars.data(), length};
  const std::size_t kept = std::min(length, work_.capacity() - 1);
  std::memmove(work_.chars.data() + 1, work_.chars.data(), kept);
  work_[0] = mark;
  return {work_.chars.data(), kept + 1};
}

std::string_view CellTexts::ShortenToWidth(bool cutAtSeparator, std::uint16_t width,
                                           std::string_view cell) const {
  if (!settings_.keepTrailingBlanks) cell = TrimmedRight(cell);
  const std::size_t length = cell.size();
  if (!cutAtSeparator || length <= width) return CutTo(width, cell);
  // The separator, the character in front of it and the rest go; a
  // separator in the first position is never looked at.
  const std::size_t at = LastSeparator(cell);
  return at == 0 ? cell : cell.substr(0, at - 1);
}

std::string_view CellTexts::TreatmentLetters(const std::array<bool, 10>& treatments) {
  StrAssign("xxxxxxxxxx", work_);
  for (std::size_t i = 0; i < treatments.size(); ++i) {
    if (treatments[i]) work_[i] = kTreatmentLetters[i];
  }
  return work_.view();
}

}  // namespace dravolin

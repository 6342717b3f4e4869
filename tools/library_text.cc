// The defect library and its text source, both ways.
#include "library_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "driver/library_header.h"
#include "support/code_pages.h"

namespace dravolin::tools {

// Fields 1 to 30 take 479 bytes, fields 31 and 32 another 32, and the mark byte one more: 479 + 32
// + 1 = 512, kRecordLength. A change to one length shifts every later field and breaks that sum.
// The types and decimals are only defaults for cells that give a name alone; ShapeFault compares
// just the lengths.
const std::array<FieldType, 32> kLayout = {{
    {'N', 3, 0},  {'N', 4, 0},   {'C', 7, 0},  {'C', 8, 0},  {'C', 5, 0},  {'C', 8, 0},
    {'C', 1, 0},  {'C', 1, 0},   {'C', 50, 0}, {'D', 8, 0},  {'C', 1, 0},  {'C', 40, 0},
    {'C', 27, 0}, {'N', 5, 3},   {'N', 6, 3},  {'C', 9, 0},  {'C', 9, 0},  {'C', 9, 0},
    {'N', 4, 2},  {'C', 7, 0},   {'N', 5, 1},  {'C', 9, 0},  {'C', 1, 0},  {'C', 1, 0},
    {'C', 1, 0},  {'C', 1, 0},   {'C', 1, 0},  {'N', 4, 0},  {'N', 4, 0},  {'C', 240, 0},
    {'C', 24, 0}, {'D', 8, 0},
}};

namespace {

// Splits one line into its values; nullopt with `why` set for a quote that
// does not close or stray text after a closing quote.
std::optional<std::vector<std::string>> SplitValues(std::string_view line, std::string& why) {
  // Each turn of the outer loop reads one value and stops at its comma or at the line's end. A
  // quote opens a quoted value only as its first character; further in, it is plain text. For
  // example, `"a""b",c` gives a"b and c.
  std::vector<std::string> values;
  std::string value;
  std::size_t i = 0;
  while (true) {
    value.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= line.size()) {
          why = "a quoted value does not end";
          return std::nullopt;
        }
        if (line[i] == '"') {
          // Two quotes in a row stand for one quote inside the value, so this test comes before a
          // quote is taken as the closing one.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += line[i++];
      }
      if (i < line.size() && line[i] != ',') {
        why = "text follows a closing quote";
        return std::nullopt;
      }
    } else {
      // With no comma left the value runs to the end of the line. At a position just past the last
      // comma this gives an empty value, so "a," splits into two values, not one.
      std::size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) comma = line.size();
      value.assign(line.substr(i, comma - i));
      i = comma;
    }
    values.push_back(value);
    // The end is tested after the value is stored and before the comma is skipped. Only a line
    // that ends without a further comma returns here, which keeps an empty last value.
    if (i >= line.size()) return values;
    ++i;  // the comma
  }
}

bool IsDigits(std::string_view s) {
  // An empty string is not a number here. NumberField relies on that to turn down "-", ".5" and
  // "1." when they do not already fill the field.
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects digits only, and few enough for an int: callers pass parts of a checked date or at most
// three digits, as nothing here looks for overflow.
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool ValidDate(std::string_view s) {
  // The length and the digits are checked first, so that the substr and Number calls below work on
  // exactly eight digits.
  if (s.size() != 8 || !IsDigits(s)) return false;
  int year = Number(s.substr(0, 4));
  int month = Number(s.substr(4, 2));
  int day = Number(s.substr(6, 2));
  // The years are those that fit the header's one byte counted from 1900: 0 gives 1900 and 255
  // gives 2155. The month must also be in range before it indexes kDays below.
  if (year < 1900 || year > 2155 || month < 1 || month > 12 || day < 1) return false;
  // February stands here with 29 days; the leap test takes the 29th away in other years. So
  // 20000229 passes, while 19000229 fails, as 1900 divides by 100 but not by 400.
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  return day <= kDays[month - 1];
}

bool ValidName(std::string_view name) {
  // Ten characters at most leave at least one 0 byte in the 11 bytes that a descriptor has for the
  // name. The readers look for that byte to find where the name ends.
  if (name.empty() || name.size() > 10 || name[0] < 'A' || name[0] > 'Z') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A number as dBASE stores it: right-aligned with exactly `decimals`
// decimals. Done on the digits, so no value changes on its way.
std::optional<std::string> NumberField(std::string_view value, const FieldType& field) {
  // The sign, the whole part and the fraction are cut from the text and put together again without
  // a conversion to floating point. With length 5 and 3 decimals, "1.5" becomes "1.500", while
  // "12.5" would become "12.500", six characters, and is refused.
  std::string_view rest = value;
  bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.remove_prefix(1);
  std::size_t point = rest.find('.');
  std::string_view whole = rest.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
  if (!IsDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos && !IsDigits(fraction)) return std::nullopt;
  // Surplus decimals are refused, not rounded. This also keeps the count of zeros appended below
  // from going under zero.
  if (static_cast<int>(fraction.size()) > field.decimals) return std::nullopt;
  std::string text = negative ? "-" : "";
  text.append(whole);
  if (field.decimals > 0) {
    text += '.';
    text.append(fraction);
    text.append(static_cast<std::size_t>(field.decimals) - fraction.size(), '0');
  }
  if (static_cast<int>(text.size()) > field.length) return std::nullopt;
  return std::string(static_cast<std::size_t>(field.length) - text.size(), ' ') + text;
}

// A number field's bytes that are kept as they stand: an overflow fill of
// "*" or a number aligned in another writer's way.
bool StoredNumber(std::string_view value, const FieldType& field) {
  // Only the width and the set of characters are checked, not whether they form a number, since
  // the aim is to give the same bytes back.
  if (static_cast<int>(value.size()) != field.length) return false;
  for (char c : value) {
    bool ok = (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' ||
              c == 'E' || c == 'e' || c == '*';
    if (!ok) return false;
  }
  return true;
}

// The date that some writers store for none.
constexpr std::string_view kZeroDate = "00000000";

// How a field's values are written: as numbers, dates or text. Both ways
// ask this, so a field is read as it is written.
enum class Kind { kNumber, kDate, kText };

// A number type whose decimals are not fewer than its length is handled as text, as NumberField
// could not lay out such a value. These can come from a descriptor given whole, which does not go
// through TypeFault.
Kind KindOf(const FieldType& field) {
  if ((field.type == 'N' || field.type == 'F') && field.decimals < field.length) {
    return Kind::kNumber;
  }
  if (field.type == 'D' && field.length == 8) return Kind::kDate;
  return Kind::kText;
}

// The bytes of one field, exactly field.length of them, or an empty
// optional with `why` set.
std::optional<std::string> FieldBytes(const std::string& value, const FieldType& field,
                                      std::string& why) {
  // The source is cut into lines before quotes are looked at, so not even a quoted value could
  // carry a line end. WriteLibraryText relies on this refusal to find stored values that it cannot
  // write.
  if (value.find_first_of("\r\n") != std::string::npos) {
    why = "a value cannot hold a line end";
    return std::nullopt;
  }
  std::string blank(static_cast<std::size_t>(field.length), ' ');
  if (value.empty()) return blank;
  switch (KindOf(field)) {
    case Kind::kNumber: {
      // Bytes that already fill the field are taken before any layout is tried. With length 5 and
      // 3 decimals, " 1.50" stays as it is, where NumberField would turn down the leading blank.
      if (StoredNumber(value, field)) return value;
      std::optional<std::string> text = NumberField(value, field);
      if (!text) {
        why = "'" + value + "' is not a number of at most " + std::to_string(field.length) +
              " characters with at most " + std::to_string(field.decimals) + " decimals";
      }
      return text;
    }
    case Kind::kDate:
      // Other writers store a date left empty as zeros; the program reads
      // it as it reads blanks.
      if (value == kZeroDate) return value;
      if (!ValidDate(value)) {
        why = "'" + value + "' is not a date YYYYMMDD";
        return std::nullopt;
      }
      return value;
    case Kind::kText:
      break;
  }
  if (static_cast<int>(value.size()) > field.length) {
    why = "'" + value + "' is longer than the field's " + std::to_string(field.length) +
          " characters";
    return std::nullopt;
  }
  // The value is no longer than the field here, so the substr is in range and yields just the
  // missing blanks.
  return value + blank.substr(value.size());
}

// Why a type cannot have this length and these decimals; empty when it can.
std::string TypeFault(const FieldType& field) {
  // Tests the length against both ends, inclusive. The messages below start with the type as the
  // cell states it, such as "C,300,0: ".
  auto between = [&](int least, int most) {
    return field.length >= least && field.length <= most;
  };
  std::string what = std::string(1, field.type) + "," + std::to_string(field.length) + "," +
                     std::to_string(field.decimals) + ": ";
  switch (field.type) {
    case 'C':
      if (!between(1, 254)) return what + "a text field is 1 to 254 bytes long";
      if (field.decimals != 0) return what + "a text field has no decimals";
      return {};
    case 'N':
    case 'F':
      if (!between(1, 20)) return what + "a number field is 1 to 20 bytes long";
      if (field.decimals >= field.length) {
        return what + "a number field has fewer decimals than its length";
      }
      return {};
    case 'D':
      if (field.length != 8) return what + "a date field is 8 bytes long (YYYYMMDD)";
      if (field.decimals != 0) return what + "a date field has no decimals";
      return {};
    default:
      return what + "the types are C, N, F and D";
  }
}

// Why these 32 fields do not make up the records the program reads; empty
// when they do. Both ways ask this.
std::string ShapeFault(std::span<const NamedField> fields) {
  // The bound i + 2 leaves out the last two fields, whose lengths may vary as long as their sum
  // does not. FieldCell checks stated lengths too, but a descriptor given whole is returned before
  // that check, so this one must catch it.
  for (std::size_t i = 0; i + 2 < fields.size(); ++i) {
    if (fields[i].type.length != kLayout[i].length) {
      return "field " + std::to_string(i + 1) + " (" + fields[i].name + ") is " +
             std::to_string(fields[i].type.length) + " bytes long, not " +
             std::to_string(kLayout[i].length) +
             ": the program reads every field at its fixed place";
    }
  }
  // Reads fields 31 and 32 directly, so the span must hold all 32. With the first 30 lengths
  // fixed, a sum of 32 here makes the record exactly 512 bytes.
  int trailing = fields[30].type.length + fields[31].type.length;
  if (trailing != 32) {
    return "fields 31 and 32 are " + std::to_string(fields[30].type.length) + " and " +
           std::to_string(fields[31].type.length) +
           " bytes long; together they fill the last 32 bytes of a record";
  }
  return {};
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and its shifted value would
    // index outside kDigits; the unsigned copy keeps both halves within 0 to 15.
    auto b = static_cast<unsigned char>(c);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Empty text gives empty bytes, not a failure, which is how "TRAILER," states that nothing follows
// the records. Callers check the length they need themselves.
std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int high = digit(text[i]);
    int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// The descriptor this writer makes of a name and a type.
std::string Descriptor(const std::string& name, const FieldType& type) {
  // The other bytes stay 0, and FieldCellOf compares all 32, so a stored descriptor with anything
  // else set counts as foreign. The name must be at most 11 bytes and the numbers must fit one
  // byte; ValidName and TypeFault see to that for names and types from a source.
  std::string descriptor(32, '\0');
  descriptor.replace(0, name.size(), name);
  descriptor[11] = type.type;
  descriptor[16] = static_cast<char>(type.length);
  descriptor[17] = static_cast<char>(type.decimals);
  return descriptor;
}

FieldType TypeOf(std::string_view descriptor) {
  // Length and decimals go through an unsigned byte, so that a stored 240, the width of field 30,
  // does not come out negative.
  return {descriptor[11], static_cast<std::uint8_t>(descriptor[16]),
          static_cast<std::uint8_t>(descriptor[17])};
}

// A byte of a descriptor as the cells show it: a byte that is not
// printable ASCII, a comma or a quote as "?".
char Shown(char c) { return (c > ' ' && c < 127 && c != ',' && c != '"') ? c : '?'; }

// The name in a descriptor, up to its first 0 byte, as the cells show it.
std::string ShownName(std::string_view descriptor) {
  std::string_view name = descriptor.substr(0, 11);
  name = name.substr(0, name.find('\0'));
  std::string shown;
  for (char c : name) shown += Shown(c);
  return shown;
}

// The name, type, length and decimals of a descriptor as the cells show them.
std::string ShownParts(std::string_view descriptor) {
  FieldType type = TypeOf(descriptor);
  return ShownName(descriptor) + "," + Shown(type.type) + "," + std::to_string(type.length) +
         "," + std::to_string(type.decimals);
}

// The cell of the field-name line for a descriptor, which FieldCell reads
// back to the same 32 bytes.
std::string FieldCellOf(std::string_view descriptor, std::size_t number) {
  // `number` counts from 1, as in the messages, while kLayout counts from 0.
  const FieldType& layout = kLayout[number - 1];
  FieldType type = TypeOf(descriptor);
  std::string name(descriptor.substr(0, 11));
  name = name.substr(0, name.find('\0'));
  std::string parts = name + "," + type.type + "," + std::to_string(type.length) + "," +
                      std::to_string(type.decimals);
  // The short forms are used only if Descriptor would make the same 32 bytes again from name and
  // type. A single differing reserved byte is enough to call for the hex form.
  bool ours = ValidName(name) && TypeFault(type).empty() && Descriptor(name, type) == descriptor;
  if (!ours) return ShownParts(descriptor) + "," + Hex(descriptor);
  // A type equal to the layout's is left out, as FieldCell fills it in from the same table.
  // Changing kLayout therefore changes what a source with bare names means.
  if (type.type == layout.type && type.length == layout.length &&
      type.decimals == layout.decimals) {
    return name;
  }
  return parts;
}

// One cell of the field-name line: NAME, NAME,T,LENGTH[,DECIMALS] or
// NAME,T,LENGTH,DECIMALS,HEX.
std::optional<NamedField> FieldCell(const std::string& cell, std::size_t number, std::string& why) {
  const FieldType& layout = kLayout[number - 1];
  std::string at = "field " + std::to_string(number) + ": ";
  std::vector<std::string> parts;
  // Splits the already unquoted cell at its commas. The loop always stores at least one part, so
  // parts[0] exists even for an empty cell.
  for (std::size_t start = 0;;) {
    std::size_t comma = cell.find(',', start);
    parts.push_back(cell.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Five parts mean that the hex decides and the first four only repeat it for the reader. They
  // must match ShownParts exactly, so that an edit to the readable part is reported and not
  // silently ignored.
  if (parts.size() == 5) {
    std::optional<std::string> stored = FromHex(parts[4]);
    if (!stored || stored->size() != 32) {
      why = at + "'" + parts[4] + "' is not the 64 hex digits of a field descriptor";
      return std::nullopt;
    }
    FieldType type = TypeOf(*stored);
    std::string stated = parts[0] + "," + parts[1] + "," + parts[2] + "," + parts[3];
    std::string held = ShownParts(*stored);
    if (stated != held) {
      why = at + "'" + stated + "' is not what its descriptor bytes hold, '" + held + "'";
      return std::nullopt;
    }
    std::string name = stored->substr(0, 11);
    // Keeps the 32 bytes in `stored`, which HeaderBytes then writes in place of a new descriptor.
    // Name and type are still filled in, for the messages and for FieldBytes.
    return NamedField{name.substr(0, name.find('\0')), type, *stored};
  }
  if (!ValidName(parts[0])) {
    why = at + "'" + parts[0] + "' is not a dBASE field name (A-Z, 0-9, _, up to 10)";
    return std::nullopt;
  }
  NamedField field{parts[0], layout};
  if (parts.size() == 1) return field;
  // The size tests come before the parts they guard are read. Three digits at most keep Number far
  // from overflow; TypeFault then judges the range.
  bool known = parts.size() >= 3 && parts.size() <= 4 && parts[1].size() == 1 &&
               IsDigits(parts[2]) && parts[2].size() <= 3 &&
               (parts.size() < 4 || (IsDigits(parts[3]) && parts[3].size() <= 3));
  if (!known) {
    why = at + "'" + cell + "' is not NAME,TYPE,LENGTH[,DECIMALS]";
    return std::nullopt;
  }
  field.type = {parts[1][0], Number(parts[2]), parts.size() == 4 ? Number(parts[3]) : 0};
  if (std::string fault = TypeFault(field.type); !fault.empty()) {
    why = at + fault;
    return std::nullopt;
  }
  // Fields 31 and 32 pass here with any length their type allows, because only both together can
  // be judged, and ShapeFault does that once all cells are read.
  if (number <= 30 && field.type.length != layout.length) {
    why = at + "the length is " + std::to_string(layout.length) +
          " in every defect library, not " + parts[2];
    return std::nullopt;
  }
  return field;
}

// Low byte first, as dBASE stores its numbers: the header length 1057, which is 0x0421, is written
// as 21 04.
void PutWord16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

std::uint32_t Word16(std::string_view in, std::size_t at) {
  // Without the unsigned casts a byte from 0x80 up could be sign-extended and set the upper bits
  // of the result.
  return static_cast<std::uint8_t>(in[at]) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + 1])) << 8;
}

std::string Digits(int value, std::size_t width) {
  // Pads with zeros but never cuts. A month byte of 200 thus makes the date nine characters long,
  // ValidDate turns it down, and the header is written whole.
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// The value as the source writes it: quoted when it holds a comma or a
// quote, or when it would begin the line with the comment mark.
void AppendValue(std::string& line, std::string_view value, bool first = false) {
  // `first` is set for the deletion mark alone. A mark of "#" without quotes would make
  // BuildLibrary skip the record as a comment; quoted and one character long, it is read as a
  // mark.
  bool quote = value.find_first_of(",\"") != std::string_view::npos ||
               (first && value.starts_with('#'));
  if (!quote) {
    line.append(value);
    return;
  }
  line += '"';
  for (char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first 32 bytes of a header this writer makes, with the count and the
// lengths left for HeaderBytes.
std::string HeaderStart(int year, int month, int day) {
  // Expects a year from 1900 to 2155, so that the difference fits one byte. WriteLibraryText
  // compares a stored header with this block, so a byte set here also decides which headers can be
  // written as UPDATED.
  std::string start(32, '\0');
  start[0] = 3;  // dBASE III without memo fields
  start[1] = static_cast<char>(year - 1900);
  start[2] = static_cast<char>(month);
  start[3] = static_cast<char>(day);
  return start;
}

std::string HeaderBytes(std::string start, std::uint32_t count,
                        std::span<const NamedField> fields) {
  std::string header = std::move(start);
  // Bytes 4 to 11 are overwritten even when `start` came from a HEADER line, so records can be
  // added or removed in the source without touching its hex. The count takes four bytes, written
  // as two words, low word first.
  PutWord16(header, 4, count & 0xFFFF);
  PutWord16(header, 6, count >> 16);
  PutWord16(header, 8, kHeaderLength);
  PutWord16(header, 10, kRecordLength);
  for (const NamedField& field : fields) {
    header += field.stored.empty() ? Descriptor(field.name, field.type) : field.stored;
  }
  header += '\x0D';
  return header;
}

std::size_t LineOf(std::string_view text, std::size_t at) {
  // Lines count from 1, and only the line ends before `at` are counted, so the result is the line
  // that holds that byte.
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

// A message about values of the library in the character codes of the
// text: UTF-8 with --encoding, so that the terminal of such a user shows
// the letters.
std::string InTextCodes(const ToolOptions& options, const std::string& what) {
  if (!options.encoding) return what;
  std::string text;
  AppendUtf8(*options.encoding, what, text);
  return text;
}

}  // namespace

std::string LibraryHeader(int year, int month, int day, std::uint32_t count,
                          std::span<const NamedField> fields) {
  return HeaderBytes(HeaderStart(year, month, day), count, fields);
}

// One pass over the lines, where the variables tell what is due: while `start` is empty the date
// or header, while `fields` is empty the names, then records until `trailer` is set. `library` is
// assigned only at the end, so a refused source leaves it as it was.
bool BuildLibrary(std::string_view given, const std::string& file, const ToolOptions& options,
                  std::string& library, std::string& error) {
  if (given.starts_with("\xEF\xBB\xBF")) given.remove_prefix(3);
  std::string decoded;
  if (options.encoding) {
    std::size_t at = 0;
    // Decoding comes first, so that lengths and padding below count the library's single bytes and
    // not UTF-8 sequences. `given` still holds the source at this point, so the line number and
    // the quoted character come from the text as the user sees it.
    if (!AppendFromUtf8(*options.encoding, given, decoded, at)) {
      std::size_t length = Utf8CharacterLength(given, at);
      std::string what =
          length > 0 ? "'" + std::string(given.substr(at, length)) +
                           "' is not a character of code page " +
                           std::string(CodePageNumber(*options.encoding))
                     : "byte " + Hex(given.substr(at, 1)) + " is not UTF-8, as --encoding reads the source";
      error = file + ":" + std::to_string(LineOf(given, at)) + ": " + what;
      return false;
    }
    // From here on `given` is a view into `decoded`, which therefore has to live until the
    // function returns.
    given = decoded;
  }
  std::string_view source = given;
  std::string start;  // the header's first 32 bytes, once read
  std::vector<NamedField> fields;
  std::string records;
  std::optional<std::string> trailer;
  std::uint32_t count = 0;
  int line = 0;
  // Captures `line` by reference, so each message carries the line being read at the time of the
  // call, and always returns false so that callers can return it directly.
  auto refuse = [&](const std::string& what) {
    error = file + ":" + std::to_string(line) + ": " + InTextCodes(options, what);
    return false;
  };
  for (std::size_t begin = 0; begin < source.size();) {
    std::size_t end = source.find('\n', begin);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(begin, end - begin);
    begin = end + 1;
    ++line;
    // Takes one carriage return off, so sources with DOS line ends read the same. One left inside
    // a value is refused later by FieldBytes.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text[0] == '#') continue;
    std::string why;
    std::optional<std::vector<std::string>> found = SplitValues(text, why);
    if (!found) return refuse(why);
    std::vector<std::string>& values = *found;
    // A spreadsheet writes every row as wide as its widest.
    std::size_t wanted = start.empty() ? 2 : kLayout.size() + 1;
    while (values.size() > wanted && values.back().empty()) values.pop_back();
    // A spreadsheet's empty row; a blank record is never written so.
    if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); })) {
      continue;
    }
    // This catches comments that begin with a quote in the file, which the test on the raw line
    // cannot see. A single "#" passes, as it can be a record's deletion mark.
    if (values[0].size() > 1 && values[0][0] == '#') continue;
    // Comes after the skips above, so comments and empty rows may still follow the trailer, but no
    // record may.
    if (trailer) return refuse("nothing follows the TRAILER line");

    if (start.empty()) {
      if (values.size() == 2 && values[0] == "UPDATED" && ValidDate(values[1])) {
        start = HeaderStart(Number(std::string_view(values[1]).substr(0, 4)),
                            Number(std::string_view(values[1]).substr(4, 2)),
                            Number(std::string_view(values[1]).substr(6, 2)));
        continue;
      }
      std::optional<std::string> bytes =
          values.size() == 2 && values[0] == "HEADER" ? FromHex(values[1]) : std::nullopt;
      if (!bytes || bytes->size() != 32) {
        return refuse("expected the date of last update: UPDATED,YYYYMMDD (or HEADER and the "
                      "64 hex digits of a header)");
      }
      start = *bytes;
      continue;
    }
    if (fields.empty()) {
      if (values.size() != kLayout.size() + 1 || values[0] != "MARK") {
        return refuse("expected MARK and the names of the 32 fields");
      }
      // `i` serves as the field number as well: values[0] is MARK, so the first field's cell is
      // values[1], and FieldCell counts from 1.
      for (std::size_t i = 1; i < values.size(); ++i) {
        std::optional<NamedField> field = FieldCell(values[i], i, why);
        if (!field) {
          fields.clear();
          return refuse(why);
        }
        fields.push_back(*field);
      }
      if (std::string fault = ShapeFault(fields); !fault.empty()) {
        fields.clear();
        return refuse(fault);
      }
      continue;
    }
    if (values[0] == "TRAILER" && values.size() == 2) {
      trailer = FromHex(values[1]);
      // A trailer of 512 bytes or more could hold a whole record that the count leaves out;
      // WriteLibraryText refuses such a file by the same limit.
      if (!trailer || trailer->size() >= static_cast<std::size_t>(kRecordLength)) {
        return refuse("'" + values[1] + "' is not the hex digits of less than a record");
      }
      continue;
    }

    if (values.size() != kLayout.size() + 1) {
      return refuse("a record has 33 values (the mark and 32 fields), not " +
                    std::to_string(values.size()));
    }
    if (values[0].size() > 1 || values[0] == "\r" || values[0] == "\n") {
      return refuse("the mark is empty, \"*\" or one other byte, not '" + values[0] + "'");
    }
    if (count == 65535) return refuse("a library holds at most 65535 records");
    // An empty mark cell becomes the blank that marks a record in use; WriteLibraryText turns that
    // blank back into an empty cell.
    std::string record(1, values[0].empty() ? ' ' : values[0][0]);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::optional<std::string> bytes = FieldBytes(values[i + 1], fields[i].type, why);
      if (!bytes) return refuse("field " + std::to_string(i + 1) + ": " + why);
      record += *bytes;
    }
    // Every field is checked to its length; this holds the record to its
    // place in the file whatever a field's rules let through.
    if (record.size() != static_cast<std::size_t>(kRecordLength)) {
      return refuse("the record would be " + std::to_string(record.size()) + " bytes long, not " +
                    std::to_string(kRecordLength));
    }
    records += record;
    ++count;
  }
  // Reached with no names read, for an empty source too. Names without any records are enough and
  // give a library whose count is 0.
  if (fields.empty()) return refuse("the source ends before its field names");

  library = HeaderBytes(start, count, fields);
  library += records;
  library += trailer ? *trailer : std::string("\x1A");
  return true;
}

// Checks the structure first, then writes the date or header, the names and the records in the
// order BuildLibrary expects them. Each value is tried through FieldBytes, the function that will
// read it, before it is written. `text` is set only at the end.
bool WriteLibraryText(std::string_view library, const std::string& file,
                      const ToolOptions& options, std::string& text, std::string& error) {
  auto refuse = [&](const std::string& what) {
    error = file + ": " + InTextCodes(options, what);
    return false;
  };
  // What the program itself refuses, in its words, which name the file.
  if (library.size() < static_cast<std::size_t>(kHeaderLength)) {
    error = "library file '" + file + "' ends within its header of " +
            std::to_string(kHeaderLength) + " bytes";
    return false;
  }
  HeaderBlock block;
  library.copy(block.data(), block.size());
  if (std::string fault = LibraryStructureFault(block, file); !fault.empty()) {
    error = fault;
    return false;
  }
  std::uint32_t count = Word16(library, 4) | Word16(library, 6) << 16;
  // The size check above keeps this subtraction from wrapping around. The division counts whole
  // records, and refusing when `held` is below `count` keeps the later substr calls within the
  // file.
  std::size_t held = (library.size() - kHeaderLength) / kRecordLength;
  if (held < count) {
    return refuse("ends after " + std::to_string(held) + " of its " + std::to_string(count) +
                  " records");
  }
  std::string_view trailer = library.substr(kHeaderLength + std::size_t{count} * kRecordLength);
  if (trailer.size() >= static_cast<std::size_t>(kRecordLength)) {
    return refuse("holds " + std::to_string(trailer.size()) + " bytes after its " +
                  std::to_string(count) + " records, the number its header gives; the program "
                  "reads only those, and a source would make the rest records");
  }
  if (library[kHeaderLength - 1] != 0x0D) {
    return refuse("the byte after the field descriptors is " + Hex(library.substr(kHeaderLength - 1, 1)) +
                  ", not the terminator 0D");
  }

  std::string source = "# A defect library as text: dravolin-csv2dbf builds it again.\n";
  std::string date = Digits(1900 + static_cast<std::uint8_t>(library[1]), 4) +
                     Digits(static_cast<std::uint8_t>(library[2]), 2) +
                     Digits(static_cast<std::uint8_t>(library[3]), 2);
  std::string start(library.substr(0, 32));
  // Clears the count and the two lengths, which HeaderStart leaves at 0, so the comparison below
  // looks only at the version, the date and the remaining bytes.
  std::fill(start.begin() + 4, start.begin() + 12, '\0');
  if (ValidDate(date) && start == HeaderStart(Number(std::string_view(date).substr(0, 4)),
                                              Number(std::string_view(date).substr(4, 2)),
                                              Number(std::string_view(date).substr(6, 2)))) {
    source += "UPDATED," + date + "\n";
  } else {
    source += "HEADER," + Hex(library.substr(0, 32)) + "\n";
  }
  source += "MARK";

  std::array<NamedField, 32> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view descriptor = library.substr(32 + 32 * i, 32);
    std::string name(descriptor.substr(0, 11));
    fields[i] = {name.substr(0, name.find('\0')), TypeOf(descriptor), std::string(descriptor)};
    source += ',';
    AppendValue(source, FieldCellOf(descriptor, i + 1));
  }
  // Must pass before the records are cut up: it makes the field lengths add up to 511, so the walk
  // below ends exactly at the end of each record.
  if (std::string fault = ShapeFault(fields); !fault.empty()) {
    return refuse("not a defect library: " + fault);
  }
  source += '\n';

  for (std::uint32_t r = 0; r < count; ++r) {
    std::string_view record =
        library.substr(kHeaderLength + std::size_t{r} * kRecordLength, kRecordLength);
    std::string where = "record " + std::to_string(r + 1);
    if (record[0] == '\r' || record[0] == '\n') {
      return refuse(where + ": the deletion mark is a line end, byte " + Hex(record.substr(0, 1)));
    }
    AppendValue(source, record[0] == ' ' ? std::string_view() : record.substr(0, 1), true);
    std::size_t at = 1;
    bool lineHasValue = record[0] != ' ';
    for (const NamedField& field : fields) {
      std::string stored(record.substr(at, static_cast<std::size_t>(field.type.length)));
      at += stored.size();
      // The shortest value that gives the stored bytes back: the text
      // without its padding, else the bytes as they stand.
      std::string value(KindOf(field.type) == Kind::kText
                            ? stored.substr(0, stored.find_last_not_of(' ') + 1)
                            : std::string(Trimmed(stored)));
      std::string why;
      // The short form is kept only if it gives the same bytes back. In a number field of length 5
      // with 3 decimals, a stored " 1.50" is trimmed to "1.50", which would come back as "1.500",
      // so the five stored bytes are written instead.
      if (FieldBytes(value, field.type, why) != stored) value = stored;
      // The stored bytes can fail as well, for instance with a line end in them or letters in a
      // number field. The tool then stops rather than write a source that builds a different
      // library.
      if (FieldBytes(value, field.type, why) != stored) {
        return refuse(where + ", field " + field.name + ": the stored '" + stored +
                      "' cannot be written as a value that comes back as it is");
      }
      // A record of blanks alone is written with one blank in its first
      // text field: a line of commas only is a spreadsheet's empty row.
      if (value.empty() && !lineHasValue && KindOf(field.type) == Kind::kText &&
          record.find_first_not_of(' ') == std::string_view::npos) {
        value = " ";
      }
      lineHasValue = lineHasValue || !value.empty();
      source += ',';
      AppendValue(source, value);
    }
    source += '\n';
  }
  // An empty trailer differs from the single end mark too, so it gets its own line, "TRAILER,".
  // Without it BuildLibrary would add the mark and the file would grow by a byte.
  if (trailer != "\x1A") source += "TRAILER," + Hex(trailer) + "\n";
  // Conversion comes last, over the whole source, so that everything above works on the library's
  // own bytes.
  if (options.encoding) {
    text.clear();
    AppendUtf8(*options.encoding, source, text);
  } else {
    text = std::move(source);
  }
  return true;
}

}  // namespace dravolin::tools

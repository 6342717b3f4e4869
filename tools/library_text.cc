// The defect library and its text source, both ways.
#include "library_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravolin::tools {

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
      std::size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) comma = line.size();
      value.assign(line.substr(i, comma - i));
      i = comma;
    }
    values.push_back(value);
    if (i >= line.size()) return values;
    ++i;  // the comma
  }
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool ValidDate(std::string_view s) {
  if (s.size() != 8 || !IsDigits(s)) return false;
  int year = Number(s.substr(0, 4));
  int month = Number(s.substr(4, 2));
  int day = Number(s.substr(6, 2));
  if (year < 1900 || year > 2155 || month < 1 || month > 12 || day < 1) return false;
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  return day <= kDays[month - 1];
}

bool ValidName(std::string_view name) {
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
  std::string_view rest = value;
  bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.remove_prefix(1);
  std::size_t point = rest.find('.');
  std::string_view whole = rest.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
  if (!IsDigits(whole)) return std::nullopt;
  if (point != std::string_view::npos && !IsDigits(fraction)) return std::nullopt;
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
  if (static_cast<int>(value.size()) != field.length) return false;
  for (char c : value) {
    bool ok = (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' ||
              c == 'E' || c == 'e' || c == '*';
    if (!ok) return false;
  }
  return true;
}

// The bytes of one field, or an empty optional with `why` set.
std::optional<std::string> FieldBytes(const std::string& value, const FieldType& field,
                                      std::string& why) {
  if (value.find_first_of("\r\n") != std::string::npos) {
    why = "a value cannot hold a line end";
    return std::nullopt;
  }
  std::string blank(static_cast<std::size_t>(field.length), ' ');
  if (value.empty()) return blank;
  switch (field.type) {
    case 'N':
    case 'F': {
      if (StoredNumber(value, field)) return value;
      std::optional<std::string> text = NumberField(value, field);
      if (!text) {
        why = "'" + value + "' is not a number of at most " + std::to_string(field.length) +
              " characters with at most " + std::to_string(field.decimals) + " decimals";
      }
      return text;
    }
    case 'D':
      if (!ValidDate(value)) {
        why = "'" + value + "' is not a date YYYYMMDD";
        return std::nullopt;
      }
      return value;
    default:
      if (static_cast<int>(value.size()) > field.length) {
        why = "'" + value + "' is longer than the field's " + std::to_string(field.length) +
              " characters";
        return std::nullopt;
      }
      return value + blank.substr(value.size());
  }
}

// One cell of the field-name line: NAME, or NAME,T,LENGTH[,DECIMALS].
std::optional<NamedField> FieldCell(const std::string& cell, std::size_t number, std::string& why) {
  const FieldType& layout = kLayout[number - 1];
  std::string at = "field " + std::to_string(number) + ": ";
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t comma = cell.find(',', start);
    parts.push_back(cell.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (!ValidName(parts[0])) {
    why = at + "'" + parts[0] + "' is not a dBASE field name (A-Z, 0-9, _, up to 10)";
    return std::nullopt;
  }
  NamedField field{parts[0], layout};
  if (parts.size() == 1) return field;
  bool known = parts.size() >= 3 && parts.size() <= 4 && parts[1].size() == 1 &&
               std::string_view("CNFD").find(parts[1][0]) != std::string_view::npos &&
               IsDigits(parts[2]) && (parts.size() < 4 || IsDigits(parts[3]));
  if (!known) {
    why = at + "'" + cell + "' is not NAME,TYPE,LENGTH[,DECIMALS] with a type C, N, F or D";
    return std::nullopt;
  }
  field.type.type = parts[1][0];
  if (parts[2].size() > 3 || Number(parts[2]) != layout.length) {
    why = at + "the length is " + std::to_string(layout.length) +
          " in every defect library, not " + parts[2];
    return std::nullopt;
  }
  field.type.decimals = parts.size() == 4 && parts[3].size() <= 3 ? Number(parts[3]) : 0;
  if (parts.size() == 4 && (parts[3].size() > 3 || field.type.decimals >= layout.length)) {
    why = at + parts[3] + " decimals do not fit a field of " +
          std::to_string(layout.length);
    return std::nullopt;
  }
  return field;
}

void PutWord16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

std::uint32_t Word16(std::string_view in, std::size_t at) {
  return static_cast<std::uint8_t>(in[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(in[at + 1])) << 8;
}

std::string Digits(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// The value as the source writes it: quoted when it holds a comma or a quote.
void AppendValue(std::string& line, std::string_view value) {
  if (value.find_first_of(",\"") == std::string_view::npos) {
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

}  // namespace

std::string LibraryHeader(int year, int month, int day, std::uint32_t count,
                          std::span<const NamedField> fields) {
  std::string header(kHeaderLength, '\0');
  header[0] = 3;  // dBASE III without memo fields
  header[1] = static_cast<char>(year - 1900);
  header[2] = static_cast<char>(month);
  header[3] = static_cast<char>(day);
  PutWord16(header, 4, count & 0xFFFF);
  PutWord16(header, 6, count >> 16);
  PutWord16(header, 8, kHeaderLength);
  PutWord16(header, 10, kRecordLength);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::size_t at = 32 + 32 * i;
    header.replace(at, fields[i].name.size(), fields[i].name);
    header[at + 11] = fields[i].type.type;
    header[at + 16] = static_cast<char>(fields[i].type.length);
    header[at + 17] = static_cast<char>(fields[i].type.decimals);
  }
  header[kHeaderLength - 1] = 0x0D;
  return header;
}

bool BuildLibrary(std::string_view source, const std::string& file, std::string& library,
                  std::string& error) {
  std::string date;
  std::vector<NamedField> fields;
  std::string records;
  std::uint32_t count = 0;
  int line = 0;
  auto refuse = [&](const std::string& what) {
    error = file + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  for (std::size_t start = 0; start < source.size();) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    start = end + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text[0] == '#') continue;
    std::string why;
    std::optional<std::vector<std::string>> found = SplitValues(text, why);
    if (!found) return refuse(why);
    const std::vector<std::string>& values = *found;

    if (date.empty()) {
      if (values.size() != 2 || values[0] != "UPDATED" || !ValidDate(values[1])) {
        return refuse("expected the date of last update: UPDATED,YYYYMMDD");
      }
      date = values[1];
      continue;
    }
    if (fields.empty()) {
      if (values.size() != kLayout.size() + 1 || values[0] != "MARK") {
        return refuse("expected MARK and the names of the 32 fields");
      }
      for (std::size_t i = 1; i < values.size(); ++i) {
        std::optional<NamedField> field = FieldCell(values[i], i, why);
        if (!field) {
          fields.clear();
          return refuse(why);
        }
        fields.push_back(*field);
      }
      continue;
    }

    if (values.size() != kLayout.size() + 1) {
      return refuse("a record has 33 values (the mark and 32 fields), not " +
                    std::to_string(values.size()));
    }
    if (values[0] != "" && values[0] != "*") {
      return refuse("the mark is empty or \"*\", not '" + values[0] + "'");
    }
    if (count == 65535) return refuse("a library holds at most 65535 records");
    records += values[0].empty() ? ' ' : '*';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::optional<std::string> bytes = FieldBytes(values[i + 1], fields[i].type, why);
      if (!bytes) return refuse("field " + std::to_string(i + 1) + ": " + why);
      records += *bytes;
    }
    ++count;
  }
  if (fields.empty()) return refuse("the source ends before its field names");

  library = LibraryHeader(Number(std::string_view(date).substr(0, 4)),
                          Number(std::string_view(date).substr(4, 2)),
                          Number(std::string_view(date).substr(6, 2)), count, fields);
  library += records;
  library += '\x1A';
  return true;
}

bool WriteLibraryText(std::string_view library, const std::string& file, std::string& source,
                      std::string& error) {
  auto refuse = [&](const std::string& what) {
    error = file + ": " + what;
    return false;
  };
  if (library.size() < static_cast<std::size_t>(kHeaderLength)) {
    return refuse("not a defect library: shorter than its header of " +
                  std::to_string(kHeaderLength) + " bytes");
  }
  if (library[0] != 3) return refuse("not a dBASE III table without memo fields");
  if (Word16(library, 8) != kHeaderLength || Word16(library, 10) != kRecordLength ||
      library[kHeaderLength - 1] != 0x0D) {
    return refuse("not a defect library: its header is not 1057 bytes of 32 fields, or its "
                  "records are not 512 bytes");
  }
  std::uint32_t count = Word16(library, 4) | Word16(library, 6) << 16;
  if (count > 65535) return refuse("a library holds at most 65535 records, not " + std::to_string(count));
  std::size_t held = (library.size() - kHeaderLength) / kRecordLength;
  if (held < count) {
    return refuse("ends after " + std::to_string(held) + " of its " + std::to_string(count) +
                  " records");
  }

  std::string date = Digits(1900 + static_cast<std::uint8_t>(library[1]), 4) +
                     Digits(static_cast<std::uint8_t>(library[2]), 2) +
                     Digits(static_cast<std::uint8_t>(library[3]), 2);
  if (!ValidDate(date)) {
    return refuse("the date of last update in the header (" + date + ") is not a date");
  }
  source = "# A defect library as text: dravolin-csv2dbf builds it again.\n";
  source += "UPDATED," + date + "\nMARK";

  std::array<NamedField, 32> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view descriptor = library.substr(32 + 32 * i, 32);
    std::string_view name = descriptor.substr(0, 11);
    name = name.substr(0, name.find('\0'));
    NamedField& field = fields[i];
    field.name = name;
    field.type = {descriptor[11], static_cast<std::uint8_t>(descriptor[16]),
                  static_cast<std::uint8_t>(descriptor[17])};
    const FieldType& layout = kLayout[i];
    std::string number = "field " + std::to_string(i + 1) + " (" + field.name + ")";
    if (field.type.length != layout.length) {
      return refuse("not a defect library: " + number + " is " +
                    std::to_string(field.type.length) + " bytes long, not " +
                    std::to_string(layout.length));
    }
    if (!ValidName(field.name) ||
        std::string_view("CNFD").find(field.type.type) == std::string_view::npos) {
      return refuse(number + ": the source can only name fields of A-Z, 0-9 and _ of the types "
                    "C, N, F and D");
    }
    source += ',';
    if (field.type.type == layout.type && field.type.decimals == layout.decimals) {
      source += field.name;
    } else {
      AppendValue(source, field.name + "," + field.type.type + "," +
                              std::to_string(field.type.length) + "," +
                              std::to_string(field.type.decimals));
    }
  }
  source += '\n';

  for (std::uint32_t r = 0; r < count; ++r) {
    std::string_view record = library.substr(kHeaderLength + std::size_t{r} * kRecordLength, kRecordLength);
    std::string where = "record " + std::to_string(r + 1);
    if (record[0] != ' ' && record[0] != '*') {
      return refuse(where + ": the deletion mark is a blank or \"*\", not byte " +
                    std::to_string(static_cast<std::uint8_t>(record[0])));
    }
    source += record[0] == '*' ? "*" : "";
    std::size_t at = 1;
    for (const NamedField& field : fields) {
      std::string stored(record.substr(at, static_cast<std::size_t>(field.type.length)));
      at += stored.size();
      // The shortest value that gives the stored bytes back: the text
      // without its padding, else the bytes as they stand.
      std::string value(field.type.type == 'C' ? stored.substr(0, stored.find_last_not_of(' ') + 1)
                                               : std::string(Trimmed(stored)));
      std::string why;
      if (FieldBytes(value, field.type, why) != stored) value = stored;
      if (FieldBytes(value, field.type, why) != stored) {
        return refuse(where + ", field " + field.name + ": the stored '" + stored +
                      "' cannot be written as a value that comes back as it is");
      }
      source += ',';
      AppendValue(source, value);
    }
    source += '\n';
  }
  return true;
}

}  // namespace dravolin::tools

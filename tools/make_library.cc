// make_library: builds a defect library (a dBASE III table) from its text
// source, so that the sample library can be rebuilt byte for byte.
//
// Usage: make_library SOURCE.csv OUTPUT.DBF
//
// The source is plain ASCII text, one line per line of meaning:
//
//   - Lines that begin with "#" are comments; empty lines are skipped.
//   - The first other line gives the date of last update that the header
//     of the table carries:          UPDATED,YYYYMMDD
//     The date comes from here and never from the clock, so the same source
//     always gives the same file.
//   - The next line names the fields: MARK followed by the 32 dBASE field
//     names in record order, each 1 to 10 characters of A-Z, 0-9 and "_",
//     beginning with a letter.
//   - Every further line is one record: 33 values, the deletion mark (empty
//     for a record in use, "*" for a deleted one) and the 32 fields.
//
// Values are separated by commas. A value that holds a comma or a double
// quote is written between double quotes, with a quote inside doubled
// (so "Lang, Logan" or "the ""DX"" centre"). Values are taken exactly as
// written: blanks are kept. The type and width of every field are those of
// the library layout (the table below):
//
//   C  text, stored left-aligned and filled with blanks to the width;
//   N  a decimal number ("-" allowed, at most the field's number of
//      decimals), stored right-aligned with exactly that many decimals;
//   D  a date YYYYMMDD;
//
// and an empty value of any type stores a blank field. A value that does
// not fit its field is an error. Errors name the source file and line and
// end the tool with status 1; nothing is written then.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FieldType {
  char type;
  int length;
  int decimals;
};

// The 32 fields of a defect library; together with the mark byte they fill
// the 512 bytes of a record.
constexpr std::array<FieldType, 32> kFields = {{
    {'N', 3, 0},  {'N', 4, 0},   {'C', 7, 0},  {'C', 8, 0},  {'C', 5, 0},  {'C', 8, 0},
    {'C', 1, 0},  {'C', 1, 0},   {'C', 50, 0}, {'D', 8, 0},  {'C', 1, 0},  {'C', 40, 0},
    {'C', 27, 0}, {'N', 5, 3},   {'N', 6, 3},  {'C', 9, 0},  {'C', 9, 0},  {'C', 9, 0},
    {'N', 4, 2},  {'C', 7, 0},   {'N', 5, 1},  {'C', 9, 0},  {'C', 1, 0},  {'C', 1, 0},
    {'C', 1, 0},  {'C', 1, 0},   {'C', 1, 0},  {'N', 4, 0},  {'N', 4, 0},  {'C', 240, 0},
    {'C', 24, 0}, {'D', 8, 0},
}};
constexpr int kRecordLength = 512;
constexpr int kHeaderLength = 32 + 32 * 32 + 1;

// "SOURCE:LINE: what was wrong", the one message of a refused source.
std::string SourceError(const std::string& file, int line, const std::string& what) {
  return file + ":" + std::to_string(line) + ": " + what;
}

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
      while (i < line.size() && line[i] != ',') value += line[i++];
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

bool ValidDate(std::string_view s) {
  if (s.size() != 8 || !IsDigits(s)) return false;
  int year = std::stoi(std::string(s.substr(0, 4)));
  int month = std::stoi(std::string(s.substr(4, 2)));
  int day = std::stoi(std::string(s.substr(6, 2)));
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

// The bytes of one field, or an empty optional with `why` set.
std::optional<std::string> FieldBytes(const std::string& value, const FieldType& field,
                                      std::string& why) {
  for (char c : value) {
    if (c < ' ' || c > '~') {
      why = "only printable ASCII characters can be stored";
      return std::nullopt;
    }
  }
  std::string blank(static_cast<std::size_t>(field.length), ' ');
  if (value.empty()) return blank;
  switch (field.type) {
    case 'N': {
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

void PutWord16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The whole table made from the source; FALSE with `error` set for a source
// that cannot be one.
bool MakeLibrary(std::istream& in, const std::string& file, std::string& out,
                 std::string& error) {
  std::string date;
  std::vector<std::string> names;
  std::string records;
  std::uint32_t count = 0;
  std::string text;
  int line = 0;
  auto refuse = [&](const std::string& what) {
    error = SourceError(file, line, what);
    return false;
  };
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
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
    if (names.empty()) {
      if (values.size() != kFields.size() + 1 || values[0] != "MARK") {
        return refuse("expected MARK and the names of the 32 fields");
      }
      for (std::size_t i = 1; i < values.size(); ++i) {
        if (!ValidName(values[i])) {
          return refuse("field " + std::to_string(i) + ": '" + values[i] +
                        "' is not a dBASE field name (A-Z, 0-9, _, up to 10)");
        }
      }
      names.assign(values.begin() + 1, values.end());
      continue;
    }

    if (values.size() != kFields.size() + 1) {
      return refuse("a record has 33 values (the mark and 32 fields), not " +
                    std::to_string(values.size()));
    }
    if (values[0] != "" && values[0] != "*") {
      return refuse("the mark is empty or \"*\", not '" + values[0] + "'");
    }
    if (count == 65535) return refuse("a library holds at most 65535 records");
    std::string record = values[0].empty() ? " " : "*";
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      std::optional<std::string> bytes = FieldBytes(values[i + 1], kFields[i], why);
      if (!bytes) return refuse("field " + std::to_string(i + 1) + ": " + why);
      record += *bytes;
    }
    records += record;
    ++count;
  }
  if (names.empty()) return refuse("the source ends before its field names");

  out.assign(kHeaderLength, '\0');
  out[0] = 3;  // dBASE III without memo fields
  out[1] = static_cast<char>(std::stoi(date.substr(0, 4)) - 1900);
  out[2] = static_cast<char>(std::stoi(date.substr(4, 2)));
  out[3] = static_cast<char>(std::stoi(date.substr(6, 2)));
  PutWord16(out, 4, count & 0xFFFF);
  PutWord16(out, 6, count >> 16);
  PutWord16(out, 8, kHeaderLength);
  PutWord16(out, 10, kRecordLength);
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    std::size_t at = 32 + 32 * i;
    for (std::size_t k = 0; k < names[i].size(); ++k) out[at + k] = names[i][k];
    out[at + 11] = kFields[i].type;
    out[at + 16] = static_cast<char>(kFields[i].length);
    out[at + 17] = static_cast<char>(kFields[i].decimals);
  }
  out[kHeaderLength - 1] = 0x0D;
  out += records;
  out += '\x1A';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_library SOURCE.csv OUTPUT.DBF\n";
    return 1;
  }
  std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "make_library: cannot open " << source << '\n';
    return 1;
  }
  std::string library;
  std::string error;
  if (!MakeLibrary(in, source, library, error)) {
    std::cerr << "make_library: " << error << '\n';
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(library.data(), static_cast<std::streamsize>(library.size()));
  out.close();
  if (!out) {
    std::cerr << "make_library: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}

// dravolin-synthlib: writes a large defect library of made-up records for
// benchmarks and whole-run comparisons. The same arguments always give the
// same file, byte for byte, on every machine.
//
// Usage: dravolin-synthlib OUTPUT.DBF [RECORDS [SEED]]
//
// RECORDS is 0 to 65535 (default 65535, the most a library holds), SEED any
// whole number (default 1). Every record is in use and every one of its 32
// fields is filled, in the layout the fields have in real libraries: numbers
// right-aligned with their decimals, cross-sections as d.dE-ee with the
// marks *, < and > now and then, codes inside their vocabularies, dates that
// exist, materials in the spellings found in libraries (GaAs, gaas, G a A s,
// InP, AlGaAs, Si ...), references and notes of every length up to their
// fields' widths, with the characters TeX must have escaped. The treatment
// numbers stay within 0 to 15, the values that stored configurations let
// pass, so that a configuration taking every record selects them all.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "library_text.h"

namespace {

using dravolin::tools::kHeaderLength;
using dravolin::tools::kLayout;
using dravolin::tools::kRecordLength;

// The names of the 32 fields of a defect library, in record order; their
// types and lengths are the library layout's.
constexpr std::array<std::string_view, 32> kFieldNames = {
    "ID_SUB",    "ID_MAIN",  "LABEL",   "ALIAS",   "CHARGE",    "MATERIAL", "CARRIER",  "OBSERV",
    "REFERENCE", "ENTERED",  "STATUS",  "IDENT",   "SAMPLE",    "E_ACT",    "E_CORR",   "SIGMA",
    "SIGMA_2",   "MASS_EFF", "ALLOY_X", "T_RANGE", "T_PEAK",    "TAU_PEAK", "RATING",   "RELATION",
    "TECHNIQUE", "METHOD",   "KIND",    "YEAR",    "TREATMENT", "NOTES",    "KEYWORDS", "CHECKED",
};

// splitmix64: a small generator whose sequence is fixed by its seed alone.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool OneIn(int n) { return Between(1, n) == 1; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(N) - 1))];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 18> kMaterials = {
    "GaAs",    "GaAs", "gaas", "GAAS", "G a A s", "InP",    "inp",  "I n P", "AlGaAs",
    "Al GaAs", "Si",   "Si",   "Ge",   "GaP",     "InGaAs", "CdTe", "GaN",   "SiC"};
constexpr std::array<std::string_view, 7> kCarriers = {"N", "P", "N", "P", "N", "n", "p"};
constexpr std::array<std::string_view, 7> kCharges = {"0/+", "-/0",  "0/-", "+/++",
                                                      "=/-", "0/++", "--/-"};
constexpr std::array<std::string_view, 12> kLabelStems = {"EL", "E",  "HL", "HB", "H", "DX",
                                                          "Fe", "Au", "ET", "HT", "M", "A"};
constexpr std::array<std::string_view, 24> kAuthors = {
    "Martin", "Mitonneau",    "Mircea", "Pons",      "Mooney", "Bourgoin", "Lang",      "Logan",
    "Jaros",  "Bhattacharya", "Dhar",   "Kimerling", "Weber",  "Omling",   "Samuelson", "Grimmeiss",
    "Chen",   "Milnes",       "Henry",  "Wessels",   "Baraff", "Schluter", "Ledebo",    "Watkins"};
constexpr std::array<std::string_view, 10> kJournals = {
    "El. Lett.",  "J. Appl. Phys.",  "Phys. Rev. B",     "Appl. Phys. Lett.",  "Semicond. Sci.",
    "J. Phys. C", "Solid St. Comm.", "Phys. Stat. Sol.", "Semicond. Semimet.", "Mat. Sci. Forum"};
constexpr std::array<std::string_view, 16> kIdents = {"As antisite related (AsGa)",
                                                      "oxygen related (discussed)",
                                                      "native defect complex",
                                                      "Fe acceptor (Fe3+/Fe2+)",
                                                      "Si donor, DX state",
                                                      "As vacancy-interstitial pair",
                                                      "irradiation defect",
                                                      "Cu acceptor",
                                                      "Cr acceptor; s.i. material",
                                                      "Te donor complex (DX model)",
                                                      "Au acceptor, -/0 level",
                                                      "divacancy V2(=/-)",
                                                      "vacancy-oxygen pair (A centre)",
                                                      "interstitial carbon Ci",
                                                      "unknown",
                                                      "metastable M-centre, configuration A"};
constexpr std::array<std::string_view, 12> kSamples = {"LEC and VPE, n-type",
                                                       "VPE",
                                                       "LEC s.i.",
                                                       "VPE, 1 MeV electrons",
                                                       "MBE AlxGa1-xAs:Si",
                                                       "Fe-doped s.i. LEC",
                                                       "LPE AlxGa1-xAs:Te",
                                                       "Cz-Si, p-type",
                                                       "FZ-Si, n-type, 10 Ohm cm",
                                                       "MOVPE, 50% In",
                                                       "bulk, annealed",
                                                       "ion implanted & annealed"};
constexpr std::array<std::string_view, 7> kMasses = {"0.068", "0.5",   "0.45", "1.08",
                                                     "0.558", "0.092", "0.07"};
constexpr std::array<std::string_view, 28> kPhrases = {
    "Main electron trap of melt-grown material",
    "photoquenchable to a metastable state",
    "the capture cross-section is thermally activated",
    "often seen together with EL2 in bulk material",
    "introduced by electron irradiation at room temperature",
    "anneals near 500 K",
    "concentration ~1E15 cm^-3",
    "50% of the traps fill in 1 ms",
    "E_c - 0.43 eV after correction",
    "signature & capture barrier from the same paper",
    "\"DX\" centre of the alloy",
    "field effect: |F| > 1E4 V/cm lowers E_a",
    "peak at T < 100 K for short windows",
    "cross-section $\\sigma_n$ from filling pulses",
    "mass of the alloy, not the table value",
    "Poole-Frenkel shift seen",
    "two peaks overlap; deconvoluted",
    "the cross-section is a lower limit",
    "no effective mass given",
    "deep acceptor that makes the crystal semi-insulating",
    "large lattice relaxation",
    "persistent photoconductivity",
    "hydrogen passivates it (H_pass)",
    "stress splits the line into 3 components",
    "seen after RTA at 850 C",
    "identical to level #2 of the same sample",
    "compare {Lang 1979}",
    "rate window 2^n series"};
constexpr std::array<std::string_view, 12> kKeywords = {"antisite, metastable",
                                                        "oxygen",
                                                        "native",
                                                        "irradiation, As lattice",
                                                        "bulk",
                                                        "iron",
                                                        "copper",
                                                        "chromium",
                                                        "iron, semi-insulating",
                                                        "DX, photoconductivity",
                                                        "vacancy",
                                                        "gold"};

// Text of a C field: left-aligned, cut to the width, blanks after it.
std::string TextField(std::string_view value, int length) {
  std::string s(value.substr(0, static_cast<std::size_t>(length)));
  s.resize(static_cast<std::size_t>(length), ' ');
  return s;
}

// A number field: the value in units of the last decimal, right-aligned
// with exactly `decimals` decimals.
std::string NumberField(long long units, int length, int decimals) {
  const bool negative = units < 0;
  unsigned long long magnitude =
      negative ? static_cast<unsigned long long>(-units) : static_cast<unsigned long long>(units);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  if (negative) digits.insert(0, "-");
  return std::string(static_cast<std::size_t>(length) - digits.size(), ' ') + digits;
}

std::string Date(Random& random, int firstYear, int lastYear) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = random.Between(firstYear, lastYear);
  const int month = random.Between(1, 12);
  const int day = random.Between(1, kDays[static_cast<std::size_t>(month - 1)]);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

// A cross-section d.dE-ee with a mark in front now and then.
std::string CrossSection(Random& random) {
  static constexpr std::array<std::string_view, 8> kMarks = {"", "", "", "", "", "*", "<", ">"};
  // One draw a statement: the order of a call's arguments is the compiler's.
  const std::string_view mark = random.Pick(kMarks);
  const int first = random.Between(1, 9);
  const int second = random.Between(0, 9);
  const int exponent = random.Between(11, 20);
  char text[48];
  std::snprintf(text, sizeof text, "%.*s%d.%dE-%02d", static_cast<int>(mark.size()), mark.data(),
                first, second, exponent);
  return text;
}

std::string Reference(Random& random, int year) {
  std::string s(random.Pick(kAuthors));
  const int authors = random.Between(0, 2);
  for (int i = 0; i < authors; ++i) s.append(", ").append(random.Pick(kAuthors));
  if (random.OneIn(4)) s.append(" et al.");
  s.append(", ").append(random.Pick(kJournals)).append(" ");
  s.append(std::to_string(random.Between(1, 99)));
  s.append(" (").append(std::to_string(year)).append(")");
  return s;
}

// Notes of any length up to the field, a quarter of them filling it.
std::string Notes(Random& random) {
  std::string s;
  const std::size_t want =
      random.OneIn(4) ? 240 : static_cast<std::size_t>(random.Between(12, 239));
  while (s.size() < want) {
    if (!s.empty()) s.append(random.OneIn(3) ? "; " : ". ");
    s.append(random.Pick(kPhrases));
  }
  s.resize(want);
  return s;
}

// One record: the mark of a record in use and the 32 fields.
std::string Record(Random& random) {
  const int year = random.Between(1970, 1999);
  const int energy = random.Between(10, 1600);  // meV
  const std::string carrier(random.Pick(kCarriers));
  const int low = random.Between(2, 50) * 10;
  const int high = low + random.Between(4, 15) * 10;
  char range[40];
  std::snprintf(range, sizeof range, "%03d-%03d", low % 1000, high % 1000);

  std::string label(random.Pick(kLabelStems));
  label.append(std::to_string(random.Between(1, 99)));
  std::string alias(random.Pick(kLabelStems));
  alias.append(std::to_string(random.Between(1, 999)));
  std::string tau = std::to_string(random.Between(1, 9));
  tau.append(".0E-0").append(std::to_string(random.Between(1, 4)));

  std::array<std::string, 32> v;
  v[0] = NumberField(random.Between(1, 999), 3, 0);
  v[1] = NumberField(random.Between(1, 9999), 4, 0);
  v[2] = TextField(label, 7);
  v[3] = TextField(alias, 8);
  v[4] = TextField(random.Pick(kCharges), 5);
  v[5] = TextField(random.Pick(kMaterials), 8);
  v[6] = carrier;
  v[7] = std::to_string(random.Between(1, 3));
  v[8] = TextField(Reference(random, year), 50);
  v[9] = Date(random, 1985, 1999);
  v[10] = std::to_string(random.Between(0, 6));
  v[11] = TextField(random.Pick(kIdents), 40);
  v[12] = TextField(random.Pick(kSamples), 27);
  v[13] = NumberField(energy, 5, 3);
  v[14] = NumberField(random.Between(-20, 300), 6, 3);
  v[15] = TextField(CrossSection(random), 9);
  v[16] = TextField(CrossSection(random), 9);
  v[17] = TextField(random.Pick(kMasses), 9);
  v[18] = NumberField(random.Between(0, 100), 4, 2);
  v[19] = TextField(range, 7);
  v[20] = NumberField(random.Between(200, 6000), 5, 1);
  v[21] = TextField(tau, 9);
  v[22] = std::to_string(random.Between(0, 9));
  v[23] = std::to_string(random.Between(1, 4));
  v[24] = std::to_string(random.Between(1, 4));
  v[25] = std::to_string(random.Between(0, 8));
  v[26] = std::to_string(random.Between(0, 9));
  v[27] = NumberField(year, 4, 0);
  v[28] = NumberField(random.Between(0, 15), 4, 0);
  v[29] = TextField(Notes(random), 240);
  v[30] = TextField(random.Pick(kKeywords), 24);
  v[31] = Date(random, 1996, 1999);

  std::string record = " ";
  for (const std::string& field : v) record += field;
  return record;
}

// The header of a library of count records, last updated 1999-12-31.
std::string Header(std::uint32_t count) {
  std::vector<dravolin::tools::NamedField> fields;
  for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
    fields.push_back({std::string(kFieldNames[i]), kLayout[i]});
  }
  return dravolin::tools::LibraryHeader(1999, 12, 31, count, fields);
}

bool ParseNumber(const char* text, std::uint64_t limit, std::uint64_t& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && value <= limit;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = 65535;
  std::uint64_t seed = 1;
  if (argc < 2 || argc > 4 || (argc > 2 && !ParseNumber(argv[2], 65535, count)) ||
      (argc > 3 && !ParseNumber(argv[3], UINT64_MAX, seed))) {
    std::cerr << "usage: dravolin-synthlib OUTPUT.DBF [RECORDS (0 to 65535) [SEED]]\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "dravolin-synthlib: cannot create " << argv[1] << '\n';
    return 1;
  }
  Random random(seed);
  out << Header(static_cast<std::uint32_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string record = Record(random);
    if (record.size() != kRecordLength) {
      std::cerr << "dravolin-synthlib: a record came out " << record.size() << " bytes long\n";
      return 2;
    }
    out << record;
  }
  out << '\x1A';
  out.close();
  if (!out) {
    std::cerr << "dravolin-synthlib: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}

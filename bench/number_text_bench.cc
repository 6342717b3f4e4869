// Real text conversion both ways on the numbers a library holds: energies,
// cross-sections, masses, peak temperatures and time constants, as stored
// (with the blanks of their fields) and as the table writes them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "support/number_text.h"

namespace dravolin {
namespace {

// Field texts as they stand in a record, blanks to the field's length.
constexpr std::array<std::string_view, 8> kFieldTexts = {
    "0.825", "0.066 ", "1.2E-13  ", "4.8E-12  ", "0.068    ", "381.9", "2.0E-02  ", "1.0E-03  ",
};

constexpr std::array<double, 8> kFixedValues = {0.825, 0.759, 0.045, 0.14, 0.3, 0.5, 1.12, 0.001};
constexpr std::array<double, 8> kExponentValues = {2.0e-2,  1.2e-13, 4.8e-12, 3.7e-3,
                                                   7.2e-15, 125.3,   1.0e-3,  2.2e-15};

void TextToRealOfFields(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view s : kFieldTexts) {
      double x = 0.0;
      bool ok = false;
      TextToReal(s, x, ok);
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(ok);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFieldTexts.size());
}
BENCHMARK(TextToRealOfFields);

// Energies as columns 14 and 31 write them: 3 decimals, width 5.
void RealToTextFixed3(benchmark::State& state) {
  std::array<char, 512> cell{};
  for (auto _ : state) {
    for (double x : kFixedValues) {
      bool ok = false;
      RealToText(x, 3, 5, cell, ok);
      benchmark::DoNotOptimize(cell.data());
      benchmark::DoNotOptimize(ok);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFixedValues.size());
}
BENCHMARK(RealToTextFixed3);

// Time constants as column 35 writes them: exponent form with 2 decimals, width 8.
void RealToTextExponent2(benchmark::State& state) {
  std::array<char, 512> cell{};
  for (auto _ : state) {
    for (double x : kExponentValues) {
      bool ok = false;
      RealToText(x, -2, 8, cell, ok);
      benchmark::DoNotOptimize(cell.data());
      benchmark::DoNotOptimize(ok);
    }
  }
  state.SetItemsProcessed(state.iterations() * kExponentValues.size());
}
BENCHMARK(RealToTextExponent2);

}  // namespace
}  // namespace dravolin

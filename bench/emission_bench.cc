// The peak-temperature search from the estimate against the scan of every
// grid point that defines it, the time constant of the tau column, and both
// computed columns of a record with its material selection, on levels such
// as a library holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "records/emission.h"
#include "records/library_record.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

struct Level {
  std::uint16_t carrier;
  double E, sigma;
};

// Levels of 0.05 to 1.2 eV with cross-sections of 1E-20 to 1E-12 cm^2, half
// of them hole levels: peaks from about 30 K to past 600 K at the windows
// below.
std::vector<Level> Levels() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> energy(0.05, 1.2);
  std::uniform_real_distribution<double> exponent(-20.0, -12.0);
  std::vector<Level> levels(1024);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    levels[i] = {static_cast<std::uint16_t>(1 + i % 2), energy(random), std::pow(10.0, exponent(random))};
  }
  return levels;
}

template <bool kScan>
void PeakTemperatureOfLevels(benchmark::State& state) {
  ReportFixture fixture;
  Emission emission{fixture.reports};
  emission.parameters.electronMass = 0.068;
  emission.parameters.holeMass = 0.5;
  const std::vector<Level> levels = Levels();
  const double window = std::pow(10.0, -static_cast<double>(state.range(0)));
  for (auto _ : state) {
    for (const Level& l : levels) {
      emission.parameters.carrier = l.carrier;
      const double T = kScan ? emission.ScanPeakTemperature(window, l.E, l.sigma)
                             : emission.PeakTemperature(window, l.E, l.sigma);
      benchmark::DoNotOptimize(T);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(levels.size()));
}
// Windows of 1 s, 10 ms and 0.1 ms.
BENCHMARK(PeakTemperatureOfLevels<false>)->Name("PeakTemperature")->Arg(0)->Arg(2)->Arg(4);
BENCHMARK(PeakTemperatureOfLevels<true>)->Name("ScanPeakTemperature")->Arg(0)->Arg(2)->Arg(4);

// The tau column: one time constant per record, the material changing from
// record to record.
void EmissionTimeOfLevels(benchmark::State& state) {
  ReportFixture fixture;
  Emission emission{fixture.reports};
  const std::vector<Level> levels = Levels();
  for (auto _ : state) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      emission.parameters.electronMass = i % 4 < 2 ? 0.068 : 1.08;
      emission.parameters.carrier = levels[i].carrier;
      benchmark::DoNotOptimize(emission.EmissionTime(300.0, levels[i].E, levels[i].sigma));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(levels.size()));
}
BENCHMARK(EmissionTimeOfLevels);

// The two computed columns of a record as the row maker makes them: the
// material selected from the record's material field, then the
// cross-section, T-max at 10 ms and tau at 300 K, with materials in a few
// spellings and records that give a mass of their own.
void ComputedColumnsOfRecords(benchmark::State& state) {
  ReportFixture fixture;
  Emission emission{fixture.reports};
  const std::vector<Level> levels = Levels();
  static constexpr const char* kMaterials[] = {"GaAs    ", "gaas    ", "G a A s ", "InP     ",
                                               "AlGaAs  ", "Si      ", "Ge      ", "GaN     "};
  std::vector<DefectRecord> records(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    DefectRecord& rec = records[i];
    rec.material = Text<8>(kMaterials[i % std::size(kMaterials)]);
    rec.carrier = levels[i].carrier;
    rec.energy = levels[i].E;
    rec.energyValid = true;
    rec.crossSection = levels[i].sigma;
    rec.crossSectionValid = true;
    rec.mass = i % 3 == 0 ? 0.1 : 0.0;
    rec.massValid = i % 3 == 0;
  }
  for (auto _ : state) {
    for (const DefectRecord& rec : records) {
      emission.SelectMaterial(rec.material.view(), rec.carrier);
      const double T =
          emission.PeakTemperature(1.0E-2, rec.energy, emission.EffectiveCrossSection(0.0, rec));
      const double tau =
          emission.EmissionTime(300.0, rec.energy, emission.EffectiveCrossSection(0.0, rec));
      benchmark::DoNotOptimize(T);
      benchmark::DoNotOptimize(tau);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(ComputedColumnsOfRecords);

}  // namespace
}  // namespace dravolin

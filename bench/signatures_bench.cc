// The signature program on the largest library, 65,535 records that the
// example configuration all selects: the plot against the table of the same
// records, the plot with 20 measured points, and the ranking alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "driver/configuration.h"
#include "driver/library_header.h"
#include "driver/run.h"
#include "signatures/ranking.h"
#include "signatures/signature.h"
#include "signatures/signatures_run.h"
#include "testing/fake_machine.h"
#include "testing/report_fixture.h"

namespace dravolin {
namespace {

constexpr std::uint16_t kRecords = 65535;

// The example records repeated, each in use and with no treatment, so the
// example configuration selects every one of them.
const std::string& SelectedLibrary() {
  static const std::string library = [] {
    std::string bytes = bench::RepeatedLibrary(kRecords);
    const std::size_t header = static_cast<unsigned char>(bytes[8]) |
                               (static_cast<unsigned char>(bytes[9]) << 8);
    for (std::size_t r = 0; r < kRecords; ++r) {
      const std::size_t at = header + r * kLibraryRecordLength;
      bytes[at] = ' ';
      bytes.replace(at + 236, 4, "   0");
    }
    return bytes;
  }();
  return library;
}

// The same records, every one an electron level in silicon: a library of
// one sample, where the ranking compares every record.
const std::string& OneSampleLibrary() {
  static const std::string library = [] {
    std::string bytes = SelectedLibrary();
    const std::size_t header = static_cast<unsigned char>(bytes[8]) |
                               (static_cast<unsigned char>(bytes[9]) << 8);
    for (std::size_t r = 0; r < kRecords; ++r) {
      const std::size_t at = header + r * kLibraryRecordLength;
      bytes.replace(at + 28, 8, "Si      ");
      bytes[at + 36] = 'N';
    }
    return bytes;
  }();
  return library;
}

// 20 points on the line through the first and the last of the example's
// measured points.
std::string TwentyPoints() {
  const double t1 = 294.9, tau1 = 0.0792, t2 = 265.0, tau2 = 1.26;
  std::string text = "T,tau\n";
  for (int i = 0; i < 20; ++i) {
    const double inverse = 1.0 / t1 + (1.0 / t2 - 1.0 / t1) * i / 19.0;
    const double lnTau =
        std::log(tau1) + (std::log(tau2) - std::log(tau1)) * (inverse - 1.0 / t1) / (1.0 / t2 - 1.0 / t1);
    text += std::to_string(1.0 / inverse) + "," + std::to_string(std::exp(lnTau)) + "\n";
  }
  return text;
}

void TableOfTheLargestLibrary(benchmark::State& state) {
  const std::string configuration = bench::ExampleFile("DRAVOLIN.CON");
  const std::string layout = bench::ExampleFile("TEX.LAY");
  for (auto _ : state) {
    state.PauseTiming();
    auto fake = std::make_unique<FakeMachine>();
    fake->dos.files["DRAVOLIN.CON"] = configuration;
    fake->dos.files["TEX.LAY"] = layout;
    fake->dos.files["LIBRARY.DBF"] = SelectedLibrary();
    state.ResumeTiming();
    if (RunConversion(fake->machine) != kCompleteRun) state.SkipWithError("the run failed");
    state.PauseTiming();
    fake.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(TableOfTheLargestLibrary)->Unit(benchmark::kMillisecond);

void PlotRun(benchmark::State& state, bool withPoints) {
  const std::string configuration = bench::ExampleFile("DRAVOLIN.CON");
  const std::string points = TwentyPoints();
  std::size_t documentBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dos = std::make_unique<MemoryDos>();
    dos->logCalls = false;
    dos->files["DRAVOLIN.CON"] = configuration;
    dos->files["LIBRARY.DBF"] = SelectedLibrary();
    dos->files["P.CSV"] = points;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string_view> arguments = {"--output", "SIGNATURES.TEX"};
    if (withPoints) {
      arguments.insert(arguments.end(), {"--points", "P.CSV", "--material", "Si", "--carrier", "n"});
    }
    state.ResumeTiming();
    SignaturesRun run(*dos, out, err);
    if (run.Run(arguments) != kSignaturesDone) state.SkipWithError("the run failed");
    state.PauseTiming();
    documentBytes = dos->files["SIGNATURES.TEX"].size();
    dos.reset();
    state.ResumeTiming();
  }
  state.counters["documentBytes"] = static_cast<double>(documentBytes);
}

void PlotOfTheLargestLibrary(benchmark::State& state) { PlotRun(state, false); }
BENCHMARK(PlotOfTheLargestLibrary)->Unit(benchmark::kMillisecond);

void PlotAndRankingOfTheLargestLibrary(benchmark::State& state) { PlotRun(state, true); }
BENCHMARK(PlotAndRankingOfTheLargestLibrary)->Unit(benchmark::kMillisecond);

// The ranking alone, of the signatures collected once, every one of the
// sample's material and carrier.
void RankingOfTheLargestLibrary(benchmark::State& state) {
  ReportFixture fixture;
  fixture.machine.dos.files["DRAVOLIN.CON"] = bench::ExampleFile("DRAVOLIN.CON");
  fixture.machine.dos.files["LIBRARY.DBF"] = OneSampleLibrary();
  fixture.machine.dos.logCalls = false;
  Emission emission(fixture.reports);
  ScreenBuffer screen;
  Console console(screen);
  FileNames names;
  names.configName = RunFileName("DRAVOLIN.CON");
  Settings settings;
  std::ostringstream said;
  FileRecord library;
  std::uint16_t count = 0;
  const bool failed = !ReadConfigurationFile(fixture.files, console, names, settings, said) ||
                      !OpenLibrary(fixture.files, names, settings, library, said, count);
  SignaturePhysics physics(emission);
  LibrarySignatures signatures;
  CollectSignatures(fixture.files, library, count, settings, physics, settings.tmaxTimeConstant,
                    signatures);
  std::vector<MeasuredPoint> points;
  ParseMeasuredPoints(TwentyPoints(), points);
  if (failed || signatures.signatures.size() < 60000 || points.size() != 20) {
    state.SkipWithError("the inputs are not the largest library and 20 points");
    return;
  }
  Sample sample;
  sample.material = Text<8>("SI");
  sample.carrier = 1;
  physics.SelectMaterial("SI", 1);
  const ArrheniusFit fit = FitPoints(points, physics.PrefactorAtOneKelvin(1));
  std::size_t ranked = 0;
  for (auto _ : state) {
    const Ranking ranking = RankSignatures(signatures.signatures, points, fit, sample, physics, 3.0);
    ranked = ranking.ranked.size();
    benchmark::DoNotOptimize(ranked);
  }
  state.counters["signatures"] = static_cast<double>(signatures.signatures.size());
  state.counters["ranked"] = static_cast<double>(ranked);
  if (ranked != signatures.signatures.size()) state.SkipWithError("not every record was ranked");
}
BENCHMARK(RankingOfTheLargestLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravolin

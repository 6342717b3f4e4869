// The whole run on a machine of fakes: the example configuration and layout
// over a library of the example records repeated, written to a file in
// memory. Argument: the number of records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench_inputs.h"
#include "driver/run.h"
#include "testing/fake_machine.h"

namespace dravolin {
namespace {

void WholeRun(benchmark::State& state) {
  const std::string configuration = bench::ExampleFile("DRAVOLIN.CON");
  const std::string layout = bench::ExampleFile("TEX.LAY");
  const std::string library = bench::RepeatedLibrary(static_cast<std::uint16_t>(state.range(0)));
  std::size_t outputBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fake = std::make_unique<FakeMachine>();
    fake->dos.files["DRAVOLIN.CON"] = configuration;
    fake->dos.files["TEX.LAY"] = layout;
    fake->dos.files["LIBRARY.DBF"] = library;
    state.ResumeTiming();

    int status = RunConversion(fake->machine);

    state.PauseTiming();
    outputBytes = fake->dos.files["VORTAB.TEX"].size();
    if (status != kCompleteRun || outputBytes == 0) {
      state.SkipWithError("the run did not complete");
    }
    fake.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["outputBytes"] = static_cast<double>(outputBytes);
}
BENCHMARK(WholeRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravolin

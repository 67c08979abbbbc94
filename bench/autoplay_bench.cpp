// A whole level played by the autopilot, headless: Level 1, the best policy, from the scene
// load to the end of the finish road.
#include <benchmark/benchmark.h>

#include "autoplay/autoplay.h"
#include "platform/core/log.h"

namespace {

void BM_Autoplay(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  rowfire::autoplay::AutoplayOptions options;
  options.policy = rowfire::autoplay::Policy::Best;
  int frames = 0;
  for (auto _ : state) {
    const auto outcome = rowfire::autoplay::RunAutoplay(options);
    if (outcome.result != "won") state.SkipWithError(("the run ended " + outcome.result).c_str());
    frames = outcome.frames;
  }
  state.counters["frames"] = frames;
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_Autoplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

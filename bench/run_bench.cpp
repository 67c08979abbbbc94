// A minute of real play, headless: the game scene with level 1, the row started and steered by a
// scripted swipe back and forth.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "alloc_counter.h"
#include "game/game_host.h"
#include "scenario/scenario.h"
#include "platform/core/log.h"

namespace {

// Builds the input for 3600 frames: the start call at frame 1, then a swipe every 90 frames from
// frame 30.
std::shared_ptr<rowfire::Scenario> SwipingMinute() {
  auto s = std::make_shared<rowfire::Scenario>();
  s->frames = 3600;
  rowfire::ScenarioEvent start;
  start.frame = 1;
  start.kind = rowfire::ScenarioEvent::Kind::Call;
  start.call = "EX_GameManager.StartGame";
  s->events.push_back(start);
  for (int frame = 30; frame < 3600; frame += 90) {
    rowfire::ScenarioEvent swipe;
    swipe.frame = frame;
    swipe.kind = rowfire::ScenarioEvent::Kind::Touch;
    // Integer division alternates the direction: frame 30 gives 0 and swipes by -6, frame 120
    // gives 1 and swipes by 6. Each lasts 40 frames, leaving 50 before the next.
    swipe.vec = rf::Vec2((frame / 90) % 2 ? 6.0f : -6.0f, 0.0f);
    swipe.duration = 40;
    s->events.push_back(swipe);
  }
  return s;
}

// Each iteration plays the script from the beginning in a new host. The time covers all 3600
// frames, the allocation count only the last 3000.
void BM_HeadlessMinute(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  const auto script = SwipingMinute();
  uint64_t allocs = 0, counted_frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = rowfire::CreateGameHost({});
    if (!host->LoadScene(rowfire::kGameSceneIndex)) state.SkipWithError("the game scene did not load");
    rowfire::AttachScenarioInput(*host, script);
    state.ResumeTiming();
    host->RunFrames(600);  // warm: pools filled, first shots and gates under way
    if (const char* trace = std::getenv("ROWFIRE_TRACE_ALLOCS"))
      rf::bench::TraceNextAllocations(std::atoi(trace));
    rf::bench::AllocationScope scope;
    // With the 600 warm frames this uses up the script's 3600, so the three numbers must change
    // together.
    host->RunFrames(3000);
    // Read before the host is destroyed, which keeps teardown out of the count.
    allocs += scope.Count();
    counted_frames += 3000;
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      counted_frames ? static_cast<double>(allocs) / static_cast<double>(counted_frames) : 0.0;
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

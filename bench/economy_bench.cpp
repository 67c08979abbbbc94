// The economy's hot reads: the stats a gun reads on every shot (recomputed from the upgrades,
// the store and the curves each time), and the money formats of the labels.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "economy/ex_currency_manager.h"
#include "framework/money_format.h"
#include "economy/player_stat_manager.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "platform/tween/tween_manager.h"

namespace {

// A host with the shipped economy template in its scene, after its first frame.
struct EconomyScene {
  EconomyScene() {
    rf::log::SetPrintLevel(rf::LogLevel::Warning);
    host = rowfire::CreateGameHost({});
    if (!host->Get<rf::TweenManager>()) host->Add(std::make_unique<rf::TweenManager>(*host));
    std::vector<rf::reflect::Issue> issues;
    auto tuning = host->Templates().Get("templates/economy_managers.json", issues);
    if (!tuning) return;
    rf::Node* economy = host->Instantiate(*tuning);
    host->Prefs().SetInt("IncFireRateLevel", 7);
    host->Frame();
    stats = economy->GetComponent<rowfire::PlayerStatManager>();
    stats->GateFireRateValue = 120;
  }
  std::unique_ptr<rf::Host> host;
  rowfire::PlayerStatManager* stats = nullptr;
};

void BM_ShotStats(benchmark::State& state) {
  EconomyScene scene;
  if (!scene.stats) return state.SkipWithError("the economy template did not load");
  const uint64_t before = rf::bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.stats->BulletRange());
    benchmark::DoNotOptimize(scene.stats->dmgMultiplier());
  }
  state.counters["allocs/shot"] = benchmark::Counter(double(rf::bench::AllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetLabel("BulletRange + dmgMultiplier, as one shot reads them");
}
BENCHMARK(BM_ShotStats);

void BM_MoneyToText(benchmark::State& state) {
  const float values[] = {0, 12.5f, 999.5f, 12345, 999999, 1234000, 2.5e9f, -5000};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rowfire::MoneyToText(values[i++ % 8]));
}
BENCHMARK(BM_MoneyToText);

void BM_MoneyToTextInt(benchmark::State& state) {
  const float values[] = {0, 12.5f, 999.5f, 12345, 999999, 1234000, 2.5e9f, -5000};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rowfire::MoneyToTextInt(values[i++ % 8]));
}
BENCHMARK(BM_MoneyToTextInt);

}  // namespace

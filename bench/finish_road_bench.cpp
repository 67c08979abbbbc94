// Level 1's finish road, headless: a row of six guns, firing at the highest rate the stat curves
// give, crosses the finish line and shoots its way down the whole road (every wall takes a few
// hits before it falls, its money is picked up) until the end wall stops it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "alloc_counter.h"
#include "economy/player_stat_manager.h"
#include "framework/ex_game_manager.h"
#include "game/game_host.h"
#include "level_end/level_end.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "platform/physics/rigidbody.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace {

constexpr int kGuns = 6;
// Enough banked damage that the last walls (14690) take about five hits, the first ones one.
constexpr float kBankedDamage = 3000.0f;
constexpr int kMaxFrames = 2400;

// Loads the game, builds the row and puts it just before the finish line; false on a problem.
bool SetUpRun(rf::Host& host, std::string& problem) {
  if (!host.LoadScene(rowfire::kGameSceneIndex)) return problem = "the game scene did not load", false;
  host.RunFrames(1);  // the road builds, the saved level lands on the first gun
  auto* game = rowfire::EX_GameManager::Instance();
  auto* end = game ? game->levelEnd.Get() : nullptr;
  auto* player = game ? game->player.Get() : nullptr;
  if (!end || !player) return problem = "no finish road or player", false;
  std::vector<rf::reflect::Issue> issues;
  auto gun = host.Templates().Get("templates/gun.json", issues);
  rf::Node* row = player->Weapons();
  for (int level = 1; level < kGuns; ++level) {
    rf::Node* node = host.Instantiate(*gun, row->Position(), rf::Quat(1, 0, 0, 0), row);
    auto* weapon = node->GetComponent<rowfire::WeaponController>();
    weapon->SetWeaponState(rowfire::WeaponController::WeaponState::Fire);
    weapon->SetLevel(level);  // all different: nothing merges on the way
    weapon->LoadWeapon(level);
  }
  auto* stats = rowfire::PlayerStatManager::Instance();
  stats->GateFireRateValue = 1e6f;  // the top of the fire-rate curve; the animator caps the rate
  stats->GateDamageValue = kBankedDamage;
  const rf::Vec3 p = player->GetNode()->Position();
  player->GetNode()->GetComponent<rf::Rigidbody>()->SetPosition(
      rf::Vec3(0.0f, p.y, end->GetNode()->Position().z - 4.0f));
  game->StartGame();
  return true;
}

void BM_FinishRoad(benchmark::State& state) {
  rf::log::SetPrintLevel(rf::LogLevel::Error);
  uint64_t allocs = 0, frames = 0;
  double seconds = 0.0;
  int64_t wins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = rowfire::CreateGameHost({});
    std::string problem;
    if (!SetUpRun(*host, problem)) {
      state.SkipWithError(problem.c_str());
      break;
    }
    host->RunFrames(60);  // over the line: pools warm, the first walls under fire
    auto* game = rowfire::EX_GameManager::Instance();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (const char* trace = std::getenv("ROWFIRE_TRACE_ALLOCS"))
      rf::bench::TraceNextAllocations(std::atoi(trace));
    rf::bench::AllocationScope scope;
    int run = 0;
    while (run < kMaxFrames && game->state != rowfire::GameState::Win) {
      host->Frame();
      ++run;
    }
    allocs += scope.Count();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += static_cast<uint64_t>(run);
    state.PauseTiming();
    wins += game->state == rowfire::GameState::Win ? 1 : 0;
    host.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["ms_per_frame"] = frames ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["wins"] = static_cast<double>(wins);
}
BENCHMARK(BM_FinishRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

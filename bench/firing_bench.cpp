// A minute of the guns' heaviest fire: the real game scene, headless, twelve guns in the row at
// the highest fire rate the stat curves give, shooting into a wall of gates ahead of the row.
// One iteration is the whole minute (3600 frames of 1/60 s); allocs_per_frame is counted once
// pools, tween records and contact lists are warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "alloc_counter.h"
#include "economy/player_stat_manager.h"
#include "framework/ex_game_manager.h"
#include "game/game_host.h"
#include "platform/core/log.h"
#include "platform/reflect/template_library.h"
#include "platform/physics/collider.h"
#include "platform/reflect/template_library.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace {

constexpr int kGuns = 12;
constexpr int kMinute = 3600;
constexpr int kWarmFrames = 600;
constexpr float kWallZ = 12.0f;

// A damageable volume that only counts, standing in for a gate.
class HitSink : public rf::Component, public rowfire::IDamageable {
 public:
  void Hit(float) override { ++hits; }
  long hits = 0;
};

// The stat total in [0, 2000] at which the fire-rate curve peaks.
float PeakFireRateTotal(const rf::AnimationCurve& curve) {
  float best_t = 0.0f, best = curve.Evaluate(0.0f);
  for (int t = 1; t <= 2000; ++t)
    if (float v = curve.Evaluate(float(t)); v > best) best = v, best_t = float(t);
  return best_t;
}

struct FiringScene {
  explicit FiringScene(bool real_gates) {
    rf::log::SetPrintLevel(rf::LogLevel::Error);
    host = rowfire::CreateGameHost({});
    if (!host->LoadScene(rowfire::kGameSceneIndex)) return;
    auto* game = rowfire::EX_GameManager::Instance();
    rowfire::PlayerController* row = game->player.Get();
    if (!row) return;
    row->canMove = false;  // the row stands: the wall stays in range for the whole minute
    std::vector<rf::reflect::Issue> issues;
    auto gun = host->Templates().Get("templates/gun.json", issues);
    rf::Node* weapons = row->Weapons();
    for (int i = static_cast<int>(weapons->ChildCount()); i < kGuns; ++i) {
      rf::Node* node =
          host->Instantiate(*gun, weapons->Child(0)->Position(), rf::Quat(1, 0, 0, 0), weapons);
      node->GetComponent<rowfire::WeaponController>()->SetWeaponState(
          rowfire::WeaponController::WeaponState::Fire);
    }
    // Levels across all six models, so every kind of muzzle and slide is in the workload.
    for (size_t i = 0; i < weapons->ChildCount(); ++i) {
      auto* weapon = weapons->Child(i)->GetComponent<rowfire::WeaponController>();
      weapon->SetLevel(static_cast<int>(i) * 3);
      weapon->LoadWeapon(static_cast<int>(i) * 3);
    }
    auto* stats = rowfire::PlayerStatManager::Instance();
    stats->GateFireRateValue = PeakFireRateTotal(stats->FireRateCurve);
    BuildWall(real_gates);
    host->Frame();
    game->StartGame();
    rate = stats->BulletRate();
    guns = static_cast<int>(weapons->ChildCount());
    for (int i = 0; i < kWarmFrames; ++i) host->Frame();
  }

  void BuildWall(bool real_gates) {
    std::vector<rf::reflect::Issue> issues;
    auto gate = host->Templates().Get("templates/gates/damage.json", issues);
    for (float x : {-2.9f, 0.0f, 2.9f}) {
      if (real_gates && gate) {
        host->Instantiate(*gate, rf::Vec3(x, 0, kWallZ), rf::Quat(1, 0, 0, 0));
        continue;
      }
      rf::Node* sink = host->GetScene().CreateNode("Sink");
      sink->SetPosition({x, 1.5f, kWallZ});
      auto* box = sink->AddComponent<rf::BoxCollider>();
      box->isTrigger = true;
      box->size = {2.8f, 3.0f, 0.3f};
      sink->AddComponent<HitSink>();
    }
  }

  std::unique_ptr<rf::Host> host;
  float rate = 0.0f;
  int guns = 0;
};

void RunMinute(benchmark::State& state, bool real_gates) {
  FiringScene scene(real_gates);
  if (!scene.host || scene.guns != kGuns) return state.SkipWithError("the game scene did not load");
  uint64_t allocs = 0;
  long frames = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const uint64_t before = rf::bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMinute; ++i) scene.host->Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocs += rf::bench::AllocationCount() - before;
    frames += kMinute;
  }
  auto* animator = rowfire::EX_GameManager::Instance()
                       ->player->Weapons()
                       ->Child(0)
                       ->GetComponent<rowfire::GunAnimator>();
  state.counters["allocs_per_frame"] = double(allocs) / double(std::max(frames, 1L));
  state.counters["ms_per_frame"] = 1000.0 * seconds / double(std::max(frames, 1L));
  state.counters["shots_per_s"] = animator->ShotsPerSecond() * float(scene.guns);
  state.counters["FireRate"] = scene.rate;
}

void BM_FiringMinute(benchmark::State& state) {
  RunMinute(state, true);
}
BENCHMARK(BM_FiringMinute)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same minute against plain damageable boxes: the guns' and bullets' share alone.
void BM_FiringMinuteStandIns(benchmark::State& state) {
  RunMinute(state, false);
}
BENCHMARK(BM_FiringMinuteStandIns)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

#pragma once
// A headless game host with the three economy managers on one scene node, and curve helpers.
#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "economy/player_stat_manager.h"
#include "platform/tween/tween_manager.h"

namespace rowfire::testing {

// value = slope x t over [-1000, 3000], wider than the stat range so that clamping of the stat
// total shows instead of the curve's own end values.
inline rf::AnimationCurve Line(float slope) {
  return rf::AnimationCurve(
      {{-1000.0f, -1000.0f * slope, slope, slope}, {3000.0f, 3000.0f * slope, slope, slope}});
}

inline Incremental Upgrade(const std::string& id, float increase = 0.0f, float base_cost = 100.0f) {
  Incremental inc;
  inc.ID = id;
  inc.IncreaseAmount = increase;
  inc.baseCost = base_cost;
  inc.increment = 50.0f;
  inc.expoRatio = 10.0f;
  return inc;
}

class EconomyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (!host->Get<rf::TweenManager>()) host->Add(std::make_unique<rf::TweenManager>(*host));
    economy = scene().CreateNode("Economy");
    upgrades = economy->AddComponent<EX_IncrementalManager>();
    upgrades->IncrementalList = {Upgrade("Damage"), Upgrade("FireRate"), Upgrade("Range"),
                                 Upgrade("Income")};
    stats = economy->AddComponent<PlayerStatManager>();
    currency = economy->AddComponent<EX_CurrencyManager>();
  }
  Incremental& Entry(const std::string& id) { return *upgrades->FindIncremental(id); }
  int Warnings(std::string_view needle) {
    return rf::log::CountCaptured(rf::LogLevel::Warning, needle);
  }

  rf::Node* economy = nullptr;
  EX_IncrementalManager* upgrades = nullptr;
  PlayerStatManager* stats = nullptr;
  EX_CurrencyManager* currency = nullptr;
};

}  // namespace rowfire::testing

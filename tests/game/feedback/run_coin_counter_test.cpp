// The run's coin counter on the real game scene: hidden until the run, and every coin picked up
// flies into it and is counted once, however many come at once.
#include "feedback/run_coin_counter.h"

#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "framework/ex_game_manager.h"
#include "platform/render/text_label.h"
#include "player/player_controller.h"
#include "weapons/weapon_hooks.h"

namespace rowfire::testing {
namespace {

class RunCoinTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    host->Frame();
    counter = RunCoinCounter::Instance();
    ASSERT_NE(counter, nullptr);
  }
  // Goes through the hook that the weapons use, so a single call must reach both the money and the
  // counter. The coin lies 1 to the side, 0.5 up and 6 ahead along z from the player.
  void PickUp(float amount) {
    const rf::Node* row = EX_GameManager::Instance()->player->GetNode();
    WeaponHooks::Installed().earn_run_money(amount, row->Position() + rf::Vec3(1.0f, 0.5f, 6.0f));
  }
  int FlyingCoins() const {
    int n = 0;
    // An active flyer is one in flight; landed ones stay in the list, inactive.
    for (const auto& flyer : counter->flyers) n += flyer->ActiveSelf() ? 1 : 0;
    return n;
  }
  // The flight time in frames, with two added for the fraction cut off by the cast and for the
  // landing itself. A flight of 0.5 s would give 32.
  const int kFlightFrames = static_cast<int>(RunCoinCounter::kFlightSeconds * 60.0f) + 2;
  RunCoinCounter* counter = nullptr;
};

TEST_F(RunCoinTest, ACoinFliesIntoTheCounterAndCountsWhenItLands) {
  EXPECT_FALSE(counter->counter->ActiveSelf()) << "the start screen has no run coins";
  EX_GameManager::Instance()->StartGame();
  host->Frame();
  ASSERT_TRUE(counter->counter->ActiveSelf());
  EXPECT_EQ(counter->amountText->Text(), "0");
  PickUp(5);
  EXPECT_FLOAT_EQ(EX_CurrencyManager::Instance()->InGameMoney, 5) << "earned at once";
  ASSERT_EQ(FlyingCoins(), 1);
  const rf::Node* flyer = counter->flyers[0].Get();
  const rf::Vec3 icon = counter->icon->LocalPosition();
  const float start = glm::length(flyer->LocalPosition() - icon);
  EXPECT_GT(start, 100.0f) << "it leaves from where the coin lay on the screen";
  // Half a flight first, to catch the coin nearer but not yet counted. The full flight run
  // afterwards takes it well past landing.
  host->RunFrames(kFlightFrames / 2);
  EXPECT_LT(glm::length(flyer->LocalPosition() - icon), start);
  EXPECT_EQ(counter->amountText->Text(), "0") << "counted when it lands";
  host->RunFrames(kFlightFrames);
  EXPECT_EQ(FlyingCoins(), 0);
  EXPECT_EQ(counter->amountText->Text(), "5");
}

TEST_F(RunCoinTest, ABurstOfMoreCoinsThanFlyersCountsEveryCoinOnce) {
  EX_GameManager::Instance()->StartGame();
  host->Frame();
  // More than twice as many coins as flyers, so the flyers must run out. With 8 flyers it would be
  // 19 coins.
  const int coins = static_cast<int>(counter->flyers.size()) * 2 + 3;
  for (int i = 0; i < coins; ++i) {
    PickUp(1);
    // A frame after the coins 0, 4, 8 and so on makes the flights overlap at different stages,
    // with several pickups inside one frame.
    if (i % 4 == 0) host->Frame();
  }
  // One flight after the last pickup must be enough for every coin, including those that found no
  // free flyer.
  host->RunFrames(kFlightFrames);
  EXPECT_FLOAT_EQ(counter->Shown(), static_cast<float>(coins));
  EXPECT_EQ(counter->amountText->Text(), std::to_string(coins));
  EXPECT_FLOAT_EQ(EX_CurrencyManager::Instance()->InGameMoney, static_cast<float>(coins));
}

}  // namespace
}  // namespace rowfire::testing

// The upgrade panel of the game scene: its rows and looks, and purchases pressed on its buttons.
#include <functional>
#include <string>

#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "economy/player_stat_manager.h"
#include "framework/ex_game_manager.h"
#include "platform/haptics/haptics.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"

namespace rowfire {
namespace {

const rf::Color kGreen(0, 1, 0, 1);
const rf::Color kWhite(1, 1, 1, 1);

// Runs against the real game scene with stored preferences as input: a test launches with a
// balance, presses buttons by their scene path, then compares the entry's fields, the store and
// the look of the row. Launch has to come before any helper that uses upgrades, game or gun, which
// are null until then.
class UpgradePanelTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto recorder = std::make_unique<rf::HapticsRecorder>();
    // The pointer is taken before the move: the haptics system owns the recorder afterwards, and
    // the tests only borrow it to read the entries.
    vibrations = recorder.get();
    host->Add(std::make_unique<rf::HapticsSystem>(std::move(recorder)));
  }
  void Launch(float balance) {
    // The balance has to be in the store before the scene loads, so that the rows come up already
    // judged against it.
    host->Prefs().SetFloat("Currency", balance);
    LoadGame();
    host->Frame();
    // Fetched again on every launch, because the objects belong to the scene that was just loaded.
    upgrades = EX_IncrementalManager::Instance();
    game = EX_GameManager::Instance();
    gun = game->player->Weapons()->Child(0)->GetComponent<WeaponController>();
  }
  // The ID has to exist in the list, since the found pointer is dereferenced directly.
  Incremental& Entry(const std::string& id) { return *upgrades->FindIncremental(id); }
  // A missing node or button records a failure with its path and returns false, so callers can
  // wrap the call in ASSERT_TRUE without a null check of their own.
  bool Press(const std::string& path) {
    rf::Node* n = scene().FindPath(path);
    auto* button = n ? n->GetComponent<rf::UiButton>() : nullptr;
    EXPECT_NE(button, nullptr) << path;
    return button && button->Press();
  }
  bool Buy(const std::string& id) { return Press("Canvas/Upgrades/" + id + "/Buy"); }
  static bool Shown(const rf::Ref<rf::Node>& n) { return n.Get() && n->ActiveInHierarchy(); }
  // Filled segments of the "Damage" bar, by colour; -1 when a segment is neither look.
  int GreenSegments() {
    int green = 0;
    for (const auto& segment : Entry("Damage").fillBar->Children()) {
      // The look sits on the image of the segment's first child. Colours are compared exactly, so
      // a tint halfway between the two gives -1.
      const rf::Color c = segment->Child(0)->GetComponent<rf::UiImage>()->Color();
      if (c == kGreen)
        ++green;
      else if (c != kWhite)
        return -1;
    }
    return green;
  }
  float Balance() { return host->Prefs().GetFloat("Currency"); }
  // Price after n bar steps: 100, 150, 210, 280 for n = 0 to 3, each rise 10 larger than the one
  // before.
  float Cost(int n) { return 100.0f + 40.0f * n + 10.0f * n * (n + 1) / 2.0f; }  // "Damage"

  rf::HapticsRecorder* vibrations = nullptr;
  EX_IncrementalManager* upgrades = nullptr;
  EX_GameManager* game = nullptr;
  WeaponController* gun = nullptr;
};

TEST_F(UpgradePanelTest, RowsShowLevelPriceAndWhetherTheBalanceCoversIt) {
  struct Case {
    float balance;
    int show_rw;
  } cases[] = {{0, 0}, {99.99f, 0}, {100, 0}, {150, 0}, {0, 1}, {120, 1}};
  // The balances 99.99 and 100 sit on either side of the first "Damage" price. ShowRw is tried
  // with a balance of 0 as well as 120, because the RwBtn may appear only on a row the balance
  // does not cover.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "balance " << c.balance << ", ShowRw " << c.show_rw);
    host->Prefs().SetInt("ShowRw", c.show_rw);
    Launch(c.balance);
    EXPECT_EQ(GreenSegments(), 0) << "a fresh bar is empty";
    for (const Incremental& inc : upgrades->IncrementalList) {
      SCOPED_TRACE(inc.ID);
      EXPECT_EQ(inc.LevelText->Text(), "Lv 1");
      EXPECT_EQ(inc.CostText->Text(), EX_CurrencyManager::MoneyToText(inc.baseCost));
      const bool affordable = c.balance >= inc.baseCost;  // equal is affordable
      EXPECT_EQ(Shown(inc.DisableBtn), !affordable);
      EXPECT_EQ(Shown(inc.RwBtn), !affordable && c.show_rw == 1);
      EXPECT_TRUE(Shown(inc.EnabledBtn)) << "never hidden: the disabled look lies over it";
      EXPECT_EQ(inc.CostText->Color(),
                affordable ? upgrades->EnabledCostTextColor : upgrades->DisabledCostTextColor);
    }
  }
  // A payout refreshes the rows without any other call.
  EX_CurrencyManager::Instance()->EarnMoney(200, 1);
  // No frame runs after the payout, so the refresh has to happen inside that call.
  EXPECT_FALSE(Shown(Entry("Income").DisableBtn));
}

TEST_F(UpgradePanelTest, DamagePurchasesFillTheBarAndAFullBarEvolvesTheGun) {
  Launch(10000);
  struct Step {
    int evolve, level, green;
  } steps[] = {{1, 0, 1}, {2, 0, 2}, {0, 1, 0}};
  float paid = 0;
  // The bar has three segments. The first two purchases each raise evolveLevel; the third sets it
  // back to 0 and raises level instead. The prices 100 + 150 + 210 leave 9540 of the 10000.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(::testing::Message() << "purchase " << i + 1);
    paid += Cost(i);
    ASSERT_TRUE(Buy("Damage"));
    EXPECT_EQ(Entry("Damage").evolveLevel, steps[i].evolve);
    EXPECT_EQ(Entry("Damage").level, steps[i].level);
    EXPECT_EQ(GreenSegments(), steps[i].green) << "all white again after the third";
    EXPECT_FLOAT_EQ(Entry("Damage").currentCost, Cost(i + 1));
    EXPECT_FLOAT_EQ(Balance(), 10000 - paid);
    EXPECT_EQ(host->Prefs().GetInt("evolveLevel"), steps[i].evolve);
    EXPECT_EQ(host->Prefs().GetInt("IncDamageLevel"), steps[i].level);
    EXPECT_FLOAT_EQ(host->Prefs().GetFloat("IncDamageCost"), Cost(i + 1));
    // The label counts from 1, the field from 0.
    EXPECT_EQ(Entry("Damage").LevelText->Text(), "Lv " + std::to_string(steps[i].level + 1));
    if (i < 2) {
      EXPECT_EQ(gun->CurrentLevel(), 0);
    }
  }
  EXPECT_EQ(gun->CurrentLevel(), 1);
  auto* camera = EX_CameraManager::Instance();
  // The evolution plays out over frames: 30 frames in, the camera is still in its Attachment
  // state, and after 120 in total it is back to Idle with the new part showing.
  host->RunFrames(30);
  EXPECT_EQ(camera->currentCameraState, EX_CameraManager::CameraState::Attachment);
  host->RunFrames(90);
  EXPECT_TRUE(gun->CurrentWeapon()->Child(0)->ActiveSelf()) << "the first attachment shows";
  EXPECT_EQ(camera->currentCameraState, EX_CameraManager::CameraState::Idle);
  // The next scene load shows the gun at the evolved level.
  host->ReloadActiveScene();
  host->RunFrames(2);
  // The gun pointer belongs to the scene before the reload, so the weapon is looked up afresh
  // through the new manager.
  auto* reloaded =
      EX_GameManager::Instance()->player->Weapons()->Child(0)->GetComponent<WeaponController>();
  EXPECT_EQ(reloaded->CurrentLevel(), 1);
}

TEST_F(UpgradePanelTest, AFourSegmentBarStillPricesThreeStepsPerLevel) {
  Launch(10000);
  rf::Node* bar = Entry("Damage").fillBar.Get();
  // A copy of the first segment makes a bar of four, which then takes four purchases to gain a
  // level. The price index stays level x 3 + evolveLevel, so the next price is Cost(3) = 280,
  // where counting purchases would give Cost(4) = 360.
  host->Instantiate(*bar->Child(0), std::nullopt, std::nullopt, bar);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Buy("Damage"));
  EXPECT_EQ(Entry("Damage").level, 1);
  EXPECT_EQ(Entry("Damage").evolveLevel, 0);
  EXPECT_FLOAT_EQ(Entry("Damage").currentCost, Cost(3)) << "n = 1 x 3 + 0, not 4";
}

TEST_F(UpgradePanelTest, APressOnAnUnaffordableRowOnlyBuzzes) {
  Launch(50);
  // Counted after the launch, so that only a vibration caused by the press is measured.
  const size_t before = vibrations->entries.size();
  // The disabled look is a button of its own: pressing it works as a press but buys nothing.
  ASSERT_TRUE(Press("Canvas/Upgrades/Damage/Disabled"));
  ASSERT_EQ(vibrations->entries.size(), before + 1);
  EXPECT_EQ(vibrations->entries.back().pattern, (rf::HapticPattern{0.2f, 0.25f, 0.2f}));
  EXPECT_FALSE(vibrations->entries.back().preset.has_value());
  EXPECT_FLOAT_EQ(Balance(), 50);
  EXPECT_EQ(Entry("Damage").evolveLevel, 0);
  EXPECT_EQ(GreenSegments(), 0);
}

TEST_F(UpgradePanelTest, AFreeDamageLevelLeavesTheBarAndEvolvesTheGunAtTheNextLoad) {
  Launch(0);
  // The free path adds a whole level, not one bar step, so the price jumps from Cost(0) = 100
  // straight to Cost(3) = 280.
  upgrades->BuyIncrementalRW("Damage");
  EXPECT_EQ(Entry("Damage").level, 1);
  EXPECT_EQ(Entry("Damage").evolveLevel, 0);
  EXPECT_EQ(GreenSegments(), 0);
  EXPECT_FLOAT_EQ(Balance(), 0) << "nothing spent";
  EXPECT_FLOAT_EQ(Entry("Damage").currentCost, Cost(3));
  EXPECT_EQ(vibrations->entries.back().preset, rf::HapticPreset::MediumImpact);
  EXPECT_EQ(gun->CurrentLevel(), 0) << "not evolved now";
  host->ReloadActiveScene();
  host->RunFrames(2);
  auto* reloaded =
      EX_GameManager::Instance()->player->Weapons()->Child(0)->GetComponent<WeaponController>();
  EXPECT_EQ(reloaded->CurrentLevel(), 1);
}

TEST_F(UpgradePanelTest, AFireRatePurchaseSpeedsUpEveryGunAtOnce) {
  Launch(1000);
  const float before = gun->Animator()->GetFloat("FireRate");
  ASSERT_TRUE(Buy("FireRate"));
  // No frame runs between the purchase and this read, so the new rate has to reach the animator
  // within the purchase itself.
  const float after = gun->Animator()->GetFloat("FireRate");
  EXPECT_GT(after, before);
  EXPECT_FLOAT_EQ(after, PlayerStatManager::Instance()->BulletRate());
  EXPECT_EQ(Entry("FireRate").level, 1);
  EXPECT_EQ(host->Prefs().GetInt("IncFireRateLevel"), 1);
}

// Each card shows the number a purchase changes, before -> after, from the stats the row uses:
// after a purchase the old "after" is the new "before".
TEST_F(UpgradePanelTest, CardsShowTheStatBeforeAndAfterTheNextLevel) {
  Launch(100000);
  const PlayerStatManager& stats = *PlayerStatManager::Instance();
  const EX_CurrencyManager& currency = *EX_CurrencyManager::Instance();
  struct Case {
    const char* id;
    // A callable rather than a value, because the stat is read both before and after the purchase.
    std::function<float()> stat;
    const char* unit;
  } cases[] = {{"FireRate", [&] { return stats.BulletRate(); }, " /s"},
               {"Range", [&] { return stats.BulletRange(); }, " s"},
               {"Income", [&] { return currency.IncomeMultiplier(); }, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Copied before the purchase, which rewrites the card; the second half of the old text is
    // still needed afterwards.
    const std::string text = Entry(c.id).EffectText->Text();
    const size_t arrow = text.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << text;
    // Drops a leading x; stof then stops at the first character that cannot belong to the number,
    // so "x1.5" and "1.5 /s" both give 1.5.
    auto number = [](std::string s) { return std::stof(s[0] == 'x' ? s.substr(1) : s); };
    const float before = c.stat();
    // The tolerance covers a number rounded to one decimal, which is off by at most 0.05.
    EXPECT_NEAR(number(text.substr(0, arrow)), before, 0.051f) << text;
    ASSERT_TRUE(Buy(c.id));
    const float after = c.stat();
    EXPECT_GT(after, before);
    // Adding 4 skips the characters of " -> ".
    EXPECT_NEAR(number(text.substr(arrow + 4)), after, 0.051f) << text;
    EXPECT_TRUE(text.ends_with(c.unit)) << text;
    const std::string next = Entry(c.id).EffectText->Text();
    EXPECT_NEAR(number(next.substr(0, next.find(" -> "))), after, 0.051f) << next;
  }
  EXPECT_EQ(Entry("Damage").EffectText.Get(), nullptr) << "its bar shows the progress";
}

TEST_F(UpgradePanelTest, RapidPurchasesEndOnTheRowsOwnScale) {
  Launch(100000);
  rf::Node* row = Entry("Range").EnabledBtn->Parent();
  const rf::Vec3 rest = row->LocalScale();
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(Buy("Range"));
    // A frame runs only after purchases 1, 4, 7 and 10, so the others follow one another with no
    // frame between. An effect that took the current scale for the resting one would drift, and
    // the row would not return to exactly its first scale.
    if (i % 3 == 0) host->Frame();
  }
  EXPECT_EQ(Entry("Range").level, 12);
  host->RunFrames(20);
  EXPECT_EQ(row->LocalScale(), rest);
}

}  // namespace
}  // namespace rowfire

// Stored values the game cannot use, as the game reads them: each reads as its default, with a
// warning naming the key and that default; and the stored progress number never wraps.
#include <climits>
#include <cmath>

#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/home_screen.h"
#include "framework/ui_manager.h"

namespace rowfire {
namespace {

class StoredValuesTest : public testing::GameTest {};

TEST_F(StoredValuesTest, StoredNonsenseReadsAsTheDefaultWithAWarning) {
  constexpr float kInf = INFINITY;
  struct Case {
    const char* name;
    void (*store)(rf::PrefsStore&);
    double (*read)();
    double expected;
    const char* warning;
  };
  const Case cases[] = {
      {"infinite design parameter", [](rf::PrefsStore& p) { p.SetFloat("BaseDamage", kInf); },
       [] { return double(design::BaseDamage()); }, 1.0,
       "preference \"BaseDamage\" holds inf, not a finite number; using 1"},
      {"negative infinite design parameter",
       [](rf::PrefsStore& p) { p.SetFloat("GateMaxEarn", -kInf); },
       [] { return double(design::GateMaxEarn()); }, 200.0,
       "\"GateMaxEarn\" holds -inf, not a finite number; using 200"},
      {"design parameter of another type",
       [](rf::PrefsStore& p) { p.SetString("FinishWallDistance", "far"); },
       [] { return double(design::FinishWallDistance()); }, 9.0,
       "\"FinishWallDistance\" is stored as a string, not a float; using 9"},
      {"design parameter of 0 where only more will do",
       [](rf::PrefsStore& p) { p.SetFloat("BaseRate", 0); },
       [] { return double(design::BaseRate()); }, 1.0,
       "preference \"BaseRate\" holds 0, not above 0; using 1"},
      {"design parameter too large to add to",
       [](rf::PrefsStore& p) { p.SetFloat("BaseDamage", -3.4e38f); },
       [] { return double(design::BaseDamage()); }, 1.0,
       "\"BaseDamage\" holds -3.4e+38, not above 0"},
      {"finish section of no length",
       [](rf::PrefsStore& p) { p.SetFloat("FinishWallDistance", 0); },
       [] { return double(design::FinishWallDistance()); }, 9.0,
       "\"FinishWallDistance\" holds 0, outside 0.1..1000; using 9"},
      {"negative weapon level", [](rf::PrefsStore& p) { p.SetInt("WeaponLevel", -1); },
       [] { return double(rf::Prefs::GetInt(keys::kWeaponLevel, 0)); }, 0.0,
       "\"WeaponLevel\" holds -1, below 0; using 0"},
      {"wall health factor of 0", [](rf::PrefsStore& p) { p.SetInt("EndCounter", 0); },
       [] { return double(rf::Prefs::GetInt(keys::kEndCounter, 1)); }, 1.0,
       "\"EndCounter\" holds 0, below 1; using 1"},
      {"level of another type", [](rf::PrefsStore& p) { p.SetFloat("level", 3.0f); },
       [] { return double(rf::Prefs::GetInt(keys::kLevel, 0)); }, 0.0,
       "preference \"level\" is stored as a float, not an int; using 0"},
      {"switch of another type", [](rf::PrefsStore& p) { p.SetString("ShowAds", "yes"); },
       [] { return double(design::ShowAds()); }, 1.0,
       "\"ShowAds\" is stored as a string, not an int; using 1"},
      {"usable values stay", [](rf::PrefsStore& p) { p.SetFloat("BaseDamage", 2e9f); },
       [] { return double(design::BaseDamage()); }, 2e9f, nullptr},
      // Spending by a direct call may take the balance below 0; the player keeps that debt.
      {"negative balance", [](rf::PrefsStore& p) { p.SetFloat("Currency", -50); },
       [] { return double(EX_CurrencyManager::Instance()->Money()); }, -50.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh host, capture restarted
    c.store(host->Prefs());
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(c.read(), c.expected);
    const int warnings = rf::log::CountCaptured(rf::LogLevel::Warning, "preference \"");
    EXPECT_EQ(warnings, c.warning ? 1 : 0) << "once per key, however often it is read";
    if (c.warning) {
      EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, c.warning), 1);
    }
  }
}

// The level after the last int is the last int: the stage never reads as a negative number.
TEST_F(StoredValuesTest, WinningAtTheLargestLevelNumberKeepsIt) {
  host->Prefs().SetInt("level", INT_MAX);
  LoadGame();
  ASSERT_EQ(EX_LevelManager::Instance()->currentLevelNumber, INT_MAX);
  EX_GameManager::Instance()->Win();
  EXPECT_EQ(host->Prefs().GetInt("level"), INT_MAX);
  EXPECT_EQ(NextLevelNumber(INT_MAX - 1), INT_MAX);
}

// Stage numbers count from 1: the largest progress number is stage 2^31, on the title and in the
// game, not a signed overflow.
TEST_F(StoredValuesTest, TheLargestLevelNumberShowsItsStage) {
  host->Prefs().SetInt("level", INT_MAX);
  LoadGame();
  host->Frame();
  ASSERT_FALSE(EX_UIManager::Instance()->levelTxts.empty());
  EXPECT_EQ(EX_UIManager::Instance()->levelTxts[0]->Text(), "STAGE 2147483648");
  ASSERT_TRUE(host->LoadScene(kHomeSceneIndex));
  host->Frame();
  const HomeScreen* home = scene().FindComponent<HomeScreen>();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->stageText->Text(), "STAGE 2147483648");
}

}  // namespace
}  // namespace rowfire

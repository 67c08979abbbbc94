// The shipped economy template: it loads, holds the four upgrades the game needs, leaves a fresh
// player at the base stats, and makes every purchase count and cost more than the last.
#include "economy_fixture.h"
#include "platform/reflect/template_library.h"

namespace rowfire {
namespace {

// Instantiates the shipped economy template in a headless host and measures the values it gives.
// SetUp turns each loading issue into a test failure, runs one frame so that the managers load
// their stored state, and then fetches the three managers from the template's root node. One test
// pins the values of a fresh player; the other raises each upgrade level by level and watches its
// stat and its price. The game scene is not loaded, so the results come from the template alone.
class EconomyTuningTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::vector<rf::reflect::Issue> issues;
    auto tuning = host->Templates().Get("templates/economy_managers.json", issues);
    for (const auto& issue : issues) ADD_FAILURE() << issue.ToString();
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
    // pointers without checks.
    ASSERT_NE(tuning, nullptr);
    rf::Node* economy = host->Instantiate(*tuning);
    host->Frame();
    stats = economy->GetComponent<PlayerStatManager>();
    upgrades = economy->GetComponent<EX_IncrementalManager>();
    currency = economy->GetComponent<EX_CurrencyManager>();
    ASSERT_TRUE(stats && upgrades && currency);
  }
  PlayerStatManager* stats = nullptr;
  EX_IncrementalManager* upgrades = nullptr;
  EX_CurrencyManager* currency = nullptr;
};

TEST_F(EconomyTuningTest, FreshPlayerHasTheBaseStatsAndEveryUpgrade) {
  for (const char* id : {"Damage", "FireRate", "Range", "Income"}) {
    const auto& list = upgrades->IncrementalList;
    // Exactly one is required because lookup takes the first match, which would leave a second
    // entry with the same ID without effect.
    EXPECT_EQ(
        std::count_if(list.begin(), list.end(), [&](const auto& inc) { return inc.ID == id; }), 1)
        << id;
  }
  EXPECT_FLOAT_EQ(stats->BulletRate(), 1.0f);
  EXPECT_FLOAT_EQ(stats->BulletRange(), 0.65f);
  EXPECT_FLOAT_EQ(stats->BulletDamage(), 1.0f);
  EXPECT_FLOAT_EQ(currency->IncomeMultiplier(), 1.0f);
  // The message is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(rf::log::Captured().empty()) << rf::log::Captured().front().text;
}

TEST_F(EconomyTuningTest, EachPurchaseMakesItsStatGrowAndTheNextCostMore) {
  using Stat = float (*)(const PlayerStatManager&, const EX_CurrencyManager&);
  // Lambdas without captures convert to one function pointer type. Both managers are passed
  // because income is read from the currency manager and the other stats from the stat manager.
  const std::pair<const char*, Stat> upgrades_and_stats[] = {
      {"Damage",
       [](const PlayerStatManager& s, const EX_CurrencyManager&) { return s.BulletDamage(); }},
      {"FireRate",
       [](const PlayerStatManager& s, const EX_CurrencyManager&) { return s.BulletRate(); }},
      {"Range",
       [](const PlayerStatManager& s, const EX_CurrencyManager&) { return s.BulletRange(); }},
      {"Income",
       [](const PlayerStatManager&, const EX_CurrencyManager& c) { return c.IncomeMultiplier(); }},
  };
  for (const auto& [id, stat] : upgrades_and_stats) {
    Incremental& inc = *upgrades->FindIncremental(id);
    // The values at level 0 are the baseline, so the first purchase has to count as well.
    float previous_stat = stat(*stats, *currency);
    float previous_price = NextCost(inc);
    for (int level = 1; level <= 30; ++level) {
      // Sets the level directly, without paying or saving; the stats and NextCost read it from the
      // entry.
      inc.level = level;
      const float now = stat(*stats, *currency);
      // Strictly greater, so a curve that goes flat or a stat that reaches its limit before level
      // 30 fails here.
      EXPECT_GT(now, previous_stat) << id << " level " << level;
      EXPECT_GT(NextCost(inc), previous_price) << id << " level " << level;
      previous_stat = now;
      previous_price = NextCost(inc);
    }
    // Puts the entry back, so that the next upgrade is measured with the others at level 0.
    inc.level = 0;
  }
}

}  // namespace
}  // namespace rowfire

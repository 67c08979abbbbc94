// Upgrade entries: loading from the store, lookup by ID, the price curve, and stored values that
// no play can produce.
#include "economy/stored_progress.h"
#include "economy_fixture.h"

namespace rowfire {
namespace {

using testing::Upgrade;

// Checks how upgrade entries get their level, price and bar progress from the store, and how the
// next price is computed. Loading happens on the first frame, so these tests write the stored
// values and change the entries before they call Frame(). GiveBar adds a bar whose number of
// children limits the stored bar progress. The price tests need no host: they fill in an entry by
// hand and compare NextCost and PriceIndex with the formula.
class IncrementalTest : public testing::EconomyTest {
 protected:
  // A "Damage" bar of `segments` segments.
  void GiveBar(int segments) {
    rf::Node* bar = scene().CreateNode("FillBar");
    for (int i = 0; i < segments; ++i) scene().CreateNode("Segment", bar);
    Entry("Damage").fillBar = bar;
  }
};

TEST_F(IncrementalTest, FreshInstallLoadsLevelZeroAtTheBasePrice) {
  Entry("Range").baseCost = 250;
  // A leftover level that loading has to overwrite with 0, even though nothing is stored.
  Entry("Damage").level = 9;  // whatever the entry held before the first frame
  host->Frame();
  for (const Incremental& inc : upgrades->IncrementalList) {
    EXPECT_EQ(inc.level, 0) << inc.ID;
    EXPECT_EQ(inc.currentCost, inc.baseCost) << inc.ID;
    EXPECT_EQ(inc.evolveLevel, 0) << inc.ID;
  }
  EXPECT_EQ(Entry("Range").currentCost, 250);
  EXPECT_TRUE(rf::log::Captured().empty()) << rf::log::Captured().front().text;
}

TEST_F(IncrementalTest, StoredProgressIsLoadedAndASavedPriceStaysInForce) {
  host->Prefs().SetInt("IncFireRateLevel", 3);
  host->Prefs().SetFloat("IncFireRateCost", 777);  // not what the scene's curve would give
  host->Prefs().SetInt("IncDamageLevel", 2);
  host->Prefs().SetInt("evolveLevel", 1);
  host->Prefs().SetInt("IncIncomeLevel", 4);
  Entry("FireRate").IncreaseAmount = 10;
  Entry("Income").IncreaseAmount = 0.25f;
  host->Frame();
  EXPECT_EQ(Entry("FireRate").level, 3);
  EXPECT_EQ(Entry("FireRate").currentCost, 777);
  EXPECT_EQ(Entry("Damage").level, 2);
  EXPECT_EQ(Entry("Damage").evolveLevel, 1);
  EXPECT_EQ(Entry("Range").evolveLevel, 0) << "the bar is the Damage entry's alone";
  EXPECT_EQ(Entry("Damage").currentCost, 100) << "never bought at this price: the base";
  // and the stats and the income read the loaded levels
  EXPECT_FLOAT_EQ(stats->FireRateIncValue(), 30);
  // 1 + 4 x 0.25 = 2.
  EXPECT_FLOAT_EQ(currency->IncomeMultiplier(), 2);
}

TEST_F(IncrementalTest, LookupIsExactAndTakesTheFirstOfRepeatedIds) {
  Incremental again = Upgrade("FireRate", 99);
  upgrades->IncrementalList.push_back(again);
  host->Prefs().SetInt("IncFireRateLevel", 2);
  host->Frame();
  // The address is taken after push_back, which may move the entries and make earlier pointers
  // invalid. Index 1 is FireRate in the fixture's list, and the copy is at index 4.
  EXPECT_EQ(upgrades->FindIncremental("FireRate"), &upgrades->IncrementalList[1]);
  EXPECT_EQ(upgrades->IncrementalList[4].level, 2) << "both load from the same keys";
  EXPECT_EQ(Warnings("IncrementalList/4: ID \"FireRate\" is already used by entry 1"), 1);
  EXPECT_EQ(upgrades->FindIncremental("firerate"), nullptr);
  EXPECT_EQ(upgrades->FindIncremental("FireRate "), nullptr);
  EXPECT_EQ(upgrades->FindIncremental(""), nullptr);
}

TEST(PriceCurveTest, PricesAlongTheCurve) {
  Incremental inc = Upgrade("Range");  // base 100, increment 50, expoRatio 10
  // After k steps the price is 100 + 50k + 10 x k(k + 1) / 2; for k = 3 that is 100 + 150 + 60 =
  // 310.
  const float prices[] = {100, 160, 230, 310, 400};
  for (int k = 0; k < 5; ++k) {
    inc.level = k;
    EXPECT_FLOAT_EQ(NextCost(inc), prices[k]) << "after " << k << " paid steps";
  }
}

TEST(PriceCurveTest, TheDamageIndexCountsThreePerLevelWhateverTheBar) {
  struct Case {
    const char* id;
    int level;
    int evolve;
    long long n;
  } cases[] = {
      {"Damage", 0, 1, 1}, {"Damage", 0, 2, 2}, {"Damage", 1, 0, 3},  // three-segment bar
      {"Damage", 1, 1, 4},                                            // four-segment bar too
      {"Range", 1, 1, 1},                                             // other IDs: the level
      {"damage", 1, 1, 1},
  };
  for (const Case& c : cases) {
    Incremental inc = Upgrade(c.id);
    inc.level = c.level;
    inc.evolveLevel = c.evolve;
    // For "Damage" the index is 3 x level + evolveLevel, so level 1 with 1 segment gives 4. IDs
    // match by case, so "damage" counts as any other ID and gives 1.
    EXPECT_EQ(PriceIndex(inc), c.n) << c.id << " " << c.level << "/" << c.evolve;
    const float n = static_cast<float>(c.n);
    // The index 4 costs 100 + 200 + 10 x 10 = 400.
    EXPECT_FLOAT_EQ(NextCost(inc), 100 + 50 * n + 10 * (n * (n + 1) / 2));
  }
}

TEST(PriceCurveTest, HugeLevelsGiveAFinitePrice) {
  Incremental inc = Upgrade("Damage");
  inc.level = std::numeric_limits<int>::max();
  inc.evolveLevel = std::numeric_limits<int>::max();
  // This is about 8.6e9, beyond a 32-bit int, and its square would overflow 64 bits too. The
  // double holds the range, and the price of about 3.7e20 still fits a float.
  const double n = 3.0 * inc.level + inc.evolveLevel;
  EXPECT_FLOAT_EQ(NextCost(inc), static_cast<float>(100 + 50 * n + 10 * (n * (n + 1) / 2)));
}

TEST_F(IncrementalTest, UnusableStoredValuesLoadAsTheDefaultWithAWarning) {
  struct Case {
    const char* key;
    void (*store)(rf::PrefsStore&, const char*);
    const char* warning;
  } cases[] = {
      {"IncDamageLevel", [](rf::PrefsStore& p, const char* k) { p.SetInt(k, -3); }, "holds -3"},
      {"IncDamageLevel", [](rf::PrefsStore& p, const char* k) { p.SetInt(k, INT32_MAX); },
       "holds 2147483647, outside 0..1000000"},
      {"IncRangeLevel", [](rf::PrefsStore& p, const char* k) { p.SetString(k, "7"); },
       "\"IncRangeLevel\" is stored as a string, not an int"},
      {"IncRangeCost", [](rf::PrefsStore& p, const char* k) { p.SetFloat(k, -10); },
       "holds -10, below 0; using 100"},
      {"IncRangeCost", [](rf::PrefsStore& p, const char* k) { p.SetFloat(k, INFINITY); },
       "holds inf, not a finite number"},
      {"IncRangeCost", [](rf::PrefsStore& p, const char* k) { p.SetInt(k, 5); },
       "\"IncRangeCost\" is stored as an int, not a float"},
      {"evolveLevel", [](rf::PrefsStore& p, const char* k) { p.SetInt(k, 3); },
       "\"evolveLevel\" holds 3, outside 0..2"},  // a three-segment bar is never full
      {"evolveLevel", [](rf::PrefsStore& p, const char* k) { p.SetInt(k, -1); }, "holds -1"},
  };
  for (const Case& c : cases) {
    // Needed for each case: loading happens on a host's first frame, and the log must hold this
    // case's warning alone.
    SetUp();  // a fresh host, capture restarted
    // Three segments allow a stored progress of 0..2, which the evolveLevel cases rely on.
    GiveBar(3);
    c.store(host->Prefs(), c.key);
    host->Frame();
    EXPECT_EQ(Warnings(c.warning), 1) << c.key << ": " << c.warning;
    // The expected warning must be the whole log, so one bad value causes no further messages.
    EXPECT_EQ(rf::log::Captured().size(), 1u) << c.key;
    // Looks at all the entries, since a bad value under one key must not disturb the others.
    for (const Incremental& inc : upgrades->IncrementalList) {
      EXPECT_EQ(inc.level, 0) << c.key;
      EXPECT_EQ(inc.currentCost, inc.baseCost) << c.key;
      EXPECT_EQ(inc.evolveLevel, 0) << c.key;
    }
  }
}

TEST_F(IncrementalTest, LargeButPossibleValuesAreKept) {
  // The upper limit itself is accepted; the range is inclusive.
  host->Prefs().SetInt("IncFireRateLevel", kMaxStoredCount);
  host->Prefs().SetFloat("IncFireRateCost", 3e30f);
  host->Prefs().SetInt("evolveLevel", 40);  // no bar in this scene to bound it
  Entry("FireRate").IncreaseAmount = 10;
  host->Frame();
  EXPECT_EQ(Entry("FireRate").level, kMaxStoredCount);
  EXPECT_EQ(Entry("FireRate").currentCost, 3e30f);
  EXPECT_EQ(Entry("Damage").evolveLevel, 40);
  // 1000000 levels x 10 would be 10000000, but the stat's total is clamped to 1500, while the
  // level itself is kept as stored.
  EXPECT_FLOAT_EQ(stats->FireRateIncValue(), 1500);
  EXPECT_TRUE(rf::log::Captured().empty());
}

}  // namespace
}  // namespace rowfire

// The stat formulas: upgrade points, banked gates, weapon-list points, clamps, curve and bounds;
// the gate amounts; the damage factor by row size.
#include "economy_fixture.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

using testing::Line;

// Each test sets the inputs of one or more stats and compares the result with a sum worked by
// hand: base + curve(upgrade points + banked gate points + weapon points). With no upgrades, no
// gates and no "WeaponLevel" stored, the fire rate reads 1 + 0.01 x 5 = 1.05.
class PlayerStatTest : public testing::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // Distinct slopes and inputs per stat, so a formula reading another stat's input shows.
    stats->FireRateCurve = Line(0.01f);
    stats->BulletRangeCurve = Line(0.001f);
    stats->DamageCurve = Line(0.1f);
    // The list index is the stored weapon level, so three elements cover levels 0 to 2, and level
    // 3 is the first one out of range.
    stats->Weapon_FireRateStats = {5, 6, 7};
    stats->Weapon_RangeStats = {50, 60, 70};
    stats->Weapon_DamageStats = {1, 2, 3};
  }
};

TEST_F(PlayerStatTest, EachStatAddsItsCurveAtItsOwnTotalToItsBase) {
  Entry("FireRate").IncreaseAmount = 10;
  Entry("FireRate").level = 3;
  Entry("Range").IncreaseAmount = 20;
  Entry("Range").level = 4;
  Entry("Damage").IncreaseAmount = 2;
  Entry("Damage").level = 5;
  stats->GateFireRateValue = 15;
  stats->GateRangeValue = 100;
  stats->GateDamageValue = 4;
  // The range base comes from the preference store, not from a field of the manager; the rate and
  // damage bases are left at their default of 1.
  host->Prefs().SetFloat("BaseRange", 0.5f);
  // rate: 1 + 0.01 (30 + 15 + 5); range: 0.5 + 0.001 (80 + 100 + 50); damage: 1 + 0.1 (10 + 4 + 1)
  EXPECT_NEAR(stats->BulletRate(), 1.5f, 1e-5f);
  EXPECT_NEAR(stats->BulletRange(), 0.73f, 1e-5f);
  EXPECT_NEAR(stats->BulletDamage(), 2.5f, 1e-5f);
  EXPECT_NEAR(stats->FireRateIncValue(), 30.0f, 1e-5f);
  // Only the gate share is swapped: 1 + 0.01 x (30 + 0 + 5) = 1.35, with upgrade and weapon points
  // unchanged.
  EXPECT_NEAR(stats->GetFireRateValue(0), 1.35f, 1e-5f)
      << "the given gate value replaces the banked";
  EXPECT_EQ(stats->GateFireRateValue, 15.0f) << "and the banked one stays";
}

TEST_F(PlayerStatTest, UpgradePointsAndStatTotalsAreClamped) {
  struct Case {
    float increase;
    int level;
    float gate;
    float weapon;
    float upgrade_points;
    float rate;
  } cases[] = {
      {10, 200, 0, 0, 1500, 1 + 15.0f},    // 2000 upgrade points count as 1500
      {10, 150, 600, 0, 1500, 1 + 20.0f},  // total 2100 is read at 2000
      {-10, 3, 0, 40, 0, 1 + 0.4f},        // negative upgrade points count as 0
      {0, 0, 0, -50, 0, 1 + 0.0f},         // negative total is read at 0
      {2.5f, 2, 0.5f, 1, 5, 1 + 0.065f},   // fractional points add as floats
  };
  // Two clamps act in turn: amount x level is held to 0..1500, then the sum with gate and weapon
  // points to 0..2000. In the second case 10 x 150 = 1500 passes the first clamp, 600 more make
  // 2100, and the curve is read at 2000, so the rate is 1 + 0.01 x 2000 = 21.
  for (const Case& c : cases) {
    Entry("FireRate").IncreaseAmount = c.increase;
    Entry("FireRate").level = c.level;
    stats->GateFireRateValue = c.gate;
    // One element is enough, because no weapon level is stored here and that selects element 0.
    stats->Weapon_FireRateStats = {c.weapon};
    EXPECT_NEAR(stats->FireRateIncValue(), c.upgrade_points, 1e-4f)
        << c.increase << " x " << c.level;
    EXPECT_NEAR(stats->GetFireRateValue(c.gate), c.rate, 1e-4f) << c.increase << " x " << c.level;
  }
}

TEST_F(PlayerStatTest, BulletStatsNeverFallBelowTheBaseAndStopAtTwoToThe31) {
  // The flat curve gives -0.5 at the total of 5, so GetFireRateValue returns the raw 2 - 0.5 =
  // 1.5. The floor at the base is applied in BulletRate, which therefore answers 2.
  stats->FireRateCurve = rf::AnimationCurve({{0, -0.5f, 0, 0}, {10, -0.5f, 0, 0}});
  host->Prefs().SetFloat("BaseRate", 2.0f);
  EXPECT_FLOAT_EQ(stats->GetFireRateValue(stats->GateFireRateValue), 1.5f);
  EXPECT_FLOAT_EQ(stats->BulletRate(), 2.0f);
  // A single key makes the curve constant; 1 + 1e12 is then cut to 2^31 = 2147483648.
  stats->DamageCurve = rf::AnimationCurve({{0, 1e12f, 0, 0}});
  EXPECT_FLOAT_EQ(stats->BulletDamage(), 2147483648.0f);
}

TEST_F(PlayerStatTest, WeaponPointsComeFromTheStoredWeaponLevel) {
  EXPECT_NEAR(stats->BulletRate(), 1.05f, 1e-5f) << "no \"WeaponLevel\": element 0";
  host->Prefs().SetInt("WeaponLevel", 2);
  EXPECT_NEAR(stats->BulletRate(), 1.07f, 1e-5f);
  EXPECT_NEAR(stats->BulletDamage(), 1.3f, 1e-5f);
  struct Case {
    int stored;
    std::string warning;
  } cases[] = {{3, "Weapon_FireRateStats has no element 3"},
               {-1, "preference \"WeaponLevel\" holds -1, below 0; using 0"}};
  // Both bad levels fall back to element 0 but are reported differently: 3 is past the end of one
  // particular list, while -1 is a complaint about the preference itself. The second read is what
  // gives the count of 1 its meaning.
  for (const Case& c : cases) {
    host->Prefs().SetInt("WeaponLevel", c.stored);
    EXPECT_NEAR(stats->BulletRate(), 1.05f, 1e-5f) << "out of range: element 0";
    EXPECT_NEAR(stats->BulletRate(), 1.05f, 1e-5f);
    EXPECT_EQ(Warnings(c.warning), 1) << "logged once, not on every read";
  }
  // With no element left to fall back on, the weapon share is 0 and only the default range base of
  // 0.65 remains.
  stats->Weapon_RangeStats.clear();
  EXPECT_NEAR(stats->BulletRange(), 0.65f, 1e-5f);
  EXPECT_EQ(Warnings("Weapon_RangeStats is empty"), 1);
}

TEST_F(PlayerStatTest, AMissingUpgradeCountsAsNoPointsAndIsLoggedOnce) {
  upgrades->IncrementalList.erase(upgrades->IncrementalList.begin() + 2);  // "Range"
  stats->GateRangeValue = 100;
  // The other shares still count without the upgrade entry: 0.001 x (100 gate + 50 weapon) = 0.15
  // on top of the base.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stats->BulletRange(), 0.65f + 0.15f, 1e-5f);
  EXPECT_EQ(Warnings("no entry with ID \"Range\""), 1);
}

TEST_F(PlayerStatTest, GatesBankIntoTheirOwnStat) {
  struct Case {
    const char* id;
    float value;
    float damage, rate, range;
  } cases[] = {
      {"Damage", 10, 1.3f, 0, 0},                             // 1.3 x 10, a tenth of it
      {"FireRate", 200, 0, 200, 0},                           // 260 capped at the maximum 200
      {"Range", 50, 0, 0, 65},      {"Range", -5, 0, 0, 0},   // negative gates bank nothing
      {"FireRate", 0, 0, 0, 0},     {"damage", 10, 0, 0, 0},  // IDs are exact
      {"Income", 10, 0, 0, 0},      {"", 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The banks start at 1 rather than 0, so that adding can be told from overwriting and a spill
    // into another stat's bank shows.
    stats->GateDamageValue = stats->GateFireRateValue = stats->GateRangeValue = 1;
    stats->SetGateValue(c.id, c.value);
    EXPECT_NEAR(stats->GateDamageValue, 1 + c.damage, 1e-5f) << c.id << " " << c.value;
    EXPECT_NEAR(stats->GateFireRateValue, 1 + c.rate, 1e-5f) << c.id << " " << c.value;
    EXPECT_NEAR(stats->GateRangeValue, 1 + c.range, 1e-5f) << c.id << " " << c.value;
  }
}

TEST_F(PlayerStatTest, GateAmountsFollowTheStoredDesignParameters) {
  EXPECT_NEAR(stats->GetGateValue(100), 130.0f, 1e-4f);
  host->Prefs().SetFloat("GateMultiplier", 2.0f);
  host->Prefs().SetFloat("GateMaxEarn", 50.0f);
  // The stored parameters take effect on the manager already in use: 10 x 2 = 20, while 30 x 2 =
  // 60 is cut to the new maximum of 50.
  EXPECT_NEAR(stats->GetGateValue(10), 20.0f, 1e-5f);
  EXPECT_NEAR(stats->GetGateValue(30), 50.0f, 1e-5f);
  stats->SetGateValue("FireRate", 10);
  stats->SetGateValue("FireRate", 10);
  EXPECT_NEAR(stats->GateFireRateValue, 40.0f, 1e-5f) << "banked values add up";
  EXPECT_NEAR(stats->BulletRate(), 1 + 0.01f * 45, 1e-5f) << "and count at the next read";
}

class DamageMultiplierTest : public testing::EconomyTest {
 protected:
  // A row of `guns` guns under the Weapons node of a PlayerController on `holder`.
  void BuildRow(rf::Node* holder, int guns) {
    // The row's node is set before the guns are made, because each gun is created as its child and
    // the factor depends on how many there are.
    auto* row = holder->AddComponent<PlayerController>();
    row->_weapons = scene().CreateNode("Weapons", holder);
    for (int i = 0; i < guns; ++i) scene().CreateNode("Gun", row->_weapons.Get());
  }
};

TEST_F(DamageMultiplierTest, FactorByTheNumberOfGunsInTheRow) {
  // The index is the gun count. A single gun is boosted most, four are neutral, and seven or eight
  // get 0.75, the same as an empty row.
  const float factors[] = {0.75f, 1.5f, 1.25f, 1.1f, 1.0f, 0.9f, 0.8f, 0.75f, 0.75f};
  for (int guns = 0; guns < 9; ++guns) {
    // A new host for each count keeps the rows of earlier rounds out of the lookup.
    host = CreateGameHost({});
    rf::Node* player = scene().CreateNode("Player");
    auto* own = player->AddComponent<PlayerStatManager>();
    BuildRow(player, guns);
    EXPECT_FLOAT_EQ(own->dmgMultiplier(), factors[guns]) << guns << " guns";
  }
}

TEST_F(DamageMultiplierTest, AManagerBesideNoRowUsesTheScenesRow) {
  EXPECT_FLOAT_EQ(stats->dmgMultiplier(), 0.75f) << "no row at all";
  BuildRow(scene().CreateNode("Player"), 3);
  // The row is looked up again at this read: the earlier call, which found none, does not fix the
  // answer.
  EXPECT_FLOAT_EQ(stats->dmgMultiplier(), 1.1f);
}

}  // namespace
}  // namespace rowfire

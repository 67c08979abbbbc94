// Weapon door sets on the real template: earning by shots and crate bullets, placing the stock
// into the racks in order, filling doors, passing a door, and the row meeting a set on the road.
#include <climits>

#include "economy/player_stat_manager.h"
#include "game/track/track_fixture.h"
#include "platform/render/text_label.h"
#include "track/weapon_door_controller.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

constexpr const char* kDoorSet = "templates/track/weapon_door.json";

// Tests edit the set's fields directly, then let frames run through Seconds at 60 a second, so a
// count checked without a Seconds or Frame call in between shows the effect of the call alone.
class WeaponDoorTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    LoadGame();
  }
  // Off the road unless placed on it, so the row's bullets never reach it.
  WeaponDoorController* Make(const std::function<void(WeaponDoorController&)>& edit = nullptr,
                             rf::Vec3 at = {40.0f, 0.0f, 60.0f}) {
    // A frame has already run when this returns. Values the set must see on its first frame, such
    // as rack sizes and needs, have to go in through `edit`; a write to the returned pointer comes
    // later than that.
    return Place<WeaponDoorController>(kDoorSet, at, edit);
  }
  // The index is not range-checked, so `i` must be 0 to 2. The component is looked up on the door
  // node itself, not on its children.
  static WeaponDoorGunDoorController* Door(WeaponDoorController& set, int i) {
    return set._doors[static_cast<size_t>(i)]->GetComponent<WeaponDoorGunDoorController>();
  }
  static int Placed(const WeaponDoorController& set) {
    return set.RackCount(0) + set.RackCount(1) + set.RackCount(2);
  }
};

// The rows follow from 120 bullets over a need of 30 XP, which is 4 bullets an XP, with 3 damage
// to the XP. A shot of 1 is then 4/3 bullets: 1 goes to the stock and 1/3 is carried. Four such
// shots make 16/3, so 5 and again 1/3.
TEST_F(WeaponDoorTest, ShotsAndCrateBulletsEarnRackBullets) {
  struct Case {
    const char* what;
    float gate_damage;
    std::vector<float> shots;
    int crate_level;  // 0: none
    int stock;
    float remainder;
  } cases[] = {
      {"a shot of 3 is one XP: 4 bullets", 0.0f, {3.0f}, 0, 4, 0.0f},
      {"a shot of 1 carries a third over", 0.0f, {1.0f}, 0, 1, 1.0f / 3.0f},
      {"the carried fraction adds up", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 5, 1.0f / 3.0f},
      {"the banked gate damage counts", 3.0f, {0.0f}, 0, 4, 0.0f},
      {"a crate bullet of level 2 is worth 2 XP", 0.0f, {}, 2, 8, 0.0f},
      {"a negative shot earns nothing", 0.0f, {-9.0f}, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    // The value lives on a singleton that outlasts the set, so each case writes it, zero included;
    // otherwise the 3 of the fourth case would add to the shots after it.
    PlayerStatManager::Instance()->GateDamageValue = c.gate_damage;
    WeaponDoorController* set = Make([](WeaponDoorController& d) {
      d._maxBulletCount = 120;
      d._doorNeedXps = {30, 60, 90};
    });
    // Every expected stock below is a multiple of this rate, so a wrong rate stops the test here
    // instead of failing row after row.
    ASSERT_FLOAT_EQ(set->_damageToDropPiece, 4.0f);
    // No frame runs between the shots and the checks, so the stock is read before any of it can
    // move to a rack.
    for (float shot : c.shots) set->Hit(shot);
    if (c.crate_level) set->CollectBullet(c.crate_level);
    EXPECT_EQ(set->_StockedBulletCount, c.stock) << c.what;
    EXPECT_NEAR(set->_remainingValue, c.remainder, 1e-4f) << c.what;
    // Removed at once because the next case places its set on the same spot.
    host->GetScene().DestroyImmediate(set->GetNode());
  }
}

TEST_F(WeaponDoorTest, StockIsPlacedInBatchesRackByRackAndFillsDoorsInOrder) {
  // Nine is the largest stock that waits: 9 / 10 is 0 in whole numbers, so a frame places nothing.
  WeaponDoorController* set = Make([](WeaponDoorController& d) { d._StockedBulletCount = 9; });
  Seconds(1.0f);
  EXPECT_EQ(Placed(*set), 0) << "a stock below 10 waits";

  // The limit is taken anew after each bullet. It starts at 100 / 10 = 10 and drops to 9 once the
  // stock is 99; the ninth bullet leaves 91, and nine placed meets the limit of 9.
  set->_StockedBulletCount = 100;
  host->Frame();
  EXPECT_EQ(Placed(*set), 9) << "stock / 10 a frame, on the stock as it shrinks";
  EXPECT_EQ(set->_StockedBulletCount, 91);

  for (int i = 0; i < 9; ++i) EXPECT_EQ(set->_bulletSpawnPoint[0]->Child(i)->ChildCount(), 1u);
  EXPECT_EQ(set->RackCount(1), 0) << "rack 2 only after rack 1";

  Seconds(2.0f);
  // Read from the set so that the checks follow the template. They need a size at which 100
  // bullets fill two racks but not the third.
  const int max = set->_maxBulletCount;
  EXPECT_EQ(set->RackCount(0), max);
  EXPECT_EQ(set->RackCount(1), max);
  EXPECT_TRUE(Door(*set, 0)->_isFilled);
  EXPECT_TRUE(Door(*set, 1)->_isFilled);
  // No bullet is lost on the way: what is neither in the two full racks nor still in the stock
  // must be in the third.
  EXPECT_EQ(set->RackCount(2), 100 - 2 * max - set->_StockedBulletCount);
  EXPECT_FALSE(Door(*set, 2)->_isFilled);
  EXPECT_FLOAT_EQ(set->_damageToDropPiece, static_cast<float>(max) / set->_doorNeedXps[2])
      << "each full rack makes an XP worth what the next door needs";
  EXPECT_LT(set->_StockedBulletCount, 10) << "a remainder below 10 stays";

  rf::Node* slot = set->_bulletSpawnPoint[0]->Child(0);
  ASSERT_EQ(slot->ChildCount(), 1u) << "each rack bullet sits in its own slot";
  EXPECT_NEAR(glm::length(slot->Child(0)->LocalPosition()), 0.0f, 1e-4f) << "slid in";

  // Far more than the third rack can take, so from here on the racks limit the placing and not the
  // stock.
  set->_StockedBulletCount = 10000;
  Seconds(2.0f);
  for (int rack = 0; rack < 3; ++rack) EXPECT_EQ(set->RackCount(rack), max) << rack;
  EXPECT_TRUE(Door(*set, 2)->_isFilled);
  const int left = set->_StockedBulletCount;
  Seconds(0.5f);
  EXPECT_EQ(set->_StockedBulletCount, left) << "full racks leave the stock alone";
  EXPECT_GT(left, 9000);
}

TEST_F(WeaponDoorTest, PassingAnUnfilledDoorSinksTheWholeSetWithItsGuns) {
  WeaponDoorController* set = Make();
  // These references turn false when their nodes are destroyed, which is how the end of the set is
  // seen. The plain `set` pointer must not be used after that.
  rf::Ref<rf::Node> root(set->GetNode());
  std::vector<rf::Ref<rf::Node>> guns;
  for (int i = 0; i < 3; ++i) guns.emplace_back(Door(*set, i)->_weaponController->GetNode());
  // One call on the middle door switches off the colliders of all three, before any frame runs.
  Door(*set, 1)->Interact();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ColliderOn(set->_doors[i].Get())) << i;
  Seconds(0.2f);
  ASSERT_TRUE(root);
  EXPECT_LT(root->Position().y, 0.0f) << "sinking";
  Seconds(0.2f);
  EXPECT_FALSE(root) << "destroyed once sunk";
  for (const auto& gun : guns) EXPECT_FALSE(gun) << "the guns go down with the set";
}

TEST_F(WeaponDoorTest, AFilledDoorReleasesItsGunOntoTheCentreLineOnceTheJumpEnds) {
  WeaponDoorController* set = Make();
  // Placing stops at 9 left, so at least 51 of the 60 reach the racks, enough to fill the first.
  set->_StockedBulletCount = 60;
  Seconds(1.0f);
  WeaponDoorGunDoorController* door = Door(*set, 0);
  ASSERT_TRUE(door->_isFilled);
  // A later level load blackens the door guns again but keeps them filled.
  set->SetWeaponLevels();
  Seconds(0.05f);
  EXPECT_TRUE(door->_isFilled);
  EXPECT_EQ(set->_doors[2]->GetComponentInChildren<rf::TextLabel>()->Text(), "Lv.3");

  WeaponController* gun = door->_weaponController.Get();
  rf::Node* gun_node = gun->GetNode();
  // Taken before the door is passed, because the set sinks and is destroyed afterwards while the
  // landing point is still measured from this door.
  const float door_z = door->GetNode()->Position().z;
  EXPECT_FALSE(ColliderOn(gun_node)) << "a gun in its door cannot be collected";
  door->Interact();
  EXPECT_EQ(gun_node->Parent(), nullptr) << "detached, so it survives the set";
  // Nine frames, still within the jump. The next wait adds 30 more, by which time the gun has
  // landed.
  Seconds(0.15f);
  EXPECT_FALSE(ColliderOn(gun_node)) << "not during the jump";
  Seconds(0.5f);
  ASSERT_TRUE(rf::Ref<rf::Node>(gun_node));
  EXPECT_TRUE(ColliderOn(gun_node));
  const rf::Vec3 p = gun_node->Position();
  EXPECT_NEAR(p.x, 0.0f, 1e-4f) << "whatever the lane of the door";
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  EXPECT_NEAR(p.z, door_z + 10.0f, 1e-4f);
  EXPECT_NEAR(glm::length(gun_node->Euler() - rf::Vec3(0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(gun->_levelText->Alpha(), 1.0f, 1e-4f);
}

TEST_F(WeaponDoorTest, BadNeedsAreReportedAndEarnNothing) {
  // The first need divides the rack size to give the bullets an XP, so a 0 leaves no usable rate
  // and even a hit of 30 must earn nothing.
  WeaponDoorController* set = Make([](WeaponDoorController& d) { d._doorNeedXps = {0, 10}; });
  set->Hit(30.0f);
  EXPECT_EQ(set->_StockedBulletCount, 0);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "_doorNeedXps[0] is 0"), 1);
}

// A rack of 2147483647 built bullet nodes until the memory ran out (21.6 GB) once the first
// bullets came in. The rack is bounded, with one error.
TEST_F(WeaponDoorTest, AHugeRackIsBoundedWithAnError) {
  constexpr int kMax = WeaponDoorController::kMaxRackBullets;
  WeaponDoorController* set = Make([](WeaponDoorController& d) { d._maxBulletCount = INT_MAX; });
  // The bound is already in place after the first frame, before a bullet has been earned.
  EXPECT_EQ(set->_maxBulletCount, kMax);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "_maxBulletCount 2147483647 is above"), 1);
  // Counted after the set is built, so its own nodes are in the base and the growth measured below
  // comes from play.
  const size_t nodes = scene().NodeCount();
  set->Hit(30.0f);
  Seconds(2.0f);
  EXPECT_LE(Placed(*set), 3 * kMax);
  EXPECT_LE(scene().NodeCount(), nodes + 3 * kMax) << "one node a rack bullet, no more";
}

// A door gun of level 2147483647 overflowed its damage as the level started; one of 1e8 froze
// the door. Gun levels are bounded, one error each.
TEST_F(WeaponDoorTest, HugeDoorGunLevelsAreBoundedWithAnError) {
  WeaponDoorController* set = Make([](WeaponDoorController& d) {
    d._weaponLevels = {0, INT_MAX, 100'000'000};
  });
  // The count of one error a door below holds even though this call comes after the set's first
  // frame.
  set->SetWeaponLevels();
  // Level 0 is within the bounds and stays; the two others are cut to the same maximum.
  const int levels[] = {0, weapon_level::kMaxLevel, weapon_level::kMaxLevel};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(set->_doors[static_cast<size_t>(i)]
                  ->GetComponentInChildren<WeaponController>(true)
                  ->CurrentLevel(),
              levels[i])
        << "door " << i;
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "_weaponLevels[1] is 2147483647"), 1);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "_weaponLevels[2] is 100000000"), 1);
  // The player's evolution lifts every other gun by its level: still within the bounds.
  Row()->_weapons->Child(0)->GetComponent<WeaponController>()->LoadEvolve(5);
  for (const auto& door : set->_doors)
    EXPECT_LE(door->GetComponentInChildren<WeaponController>(true)->CurrentLevel(),
              weapon_level::kMaxLevel);
}

// The row meets a set on the road: it shoots the doors full, drives through the middle one, and
// the released gun waits on the centre line ahead.
TEST_F(WeaponDoorTest, TheRowShootsASetFullAndDrivesThroughTheMiddleDoor) {
  WeaponDoorController* set = Make(
      [](WeaponDoorController& d) {
        // With needs of 1 this gives 4 bullets an XP. Since 9 bullets always stay in the stock,
        // the middle door is full once 17 are earned: 8 in the first two racks and 9 waiting.
        d._maxBulletCount = 4;
        d._doorNeedXps = {1, 1, 1};
      },
      {0.0f, 0.0f, 30.0f});
  // Taken while the gun still sits in its door, as the set that leads to it is gone by the time of
  // the checks.
  rf::Ref<WeaponController> middle(Door(*set, 1)->_weaponController.Get());
  StartRun();
  rf::Ref<rf::Node> root(set->GetNode());
  Seconds(4.5f);
  EXPECT_GT(Row()->GetNode()->Position().z, 31.0f);
  EXPECT_FALSE(root) << "passed and sunk";
  ASSERT_TRUE(middle) << "filled by the row's shots, so released when passed";
  EXPECT_NEAR(middle->GetNode()->Position().x, 0.0f, 0.8f);
  // The row drives on towards the landing point, so the gun may be waiting with its collider on or
  // already collected; both show that it was released.
  EXPECT_TRUE(ColliderOn(middle->GetNode()) || middle->Collected());
}

}  // namespace
}  // namespace rowfire

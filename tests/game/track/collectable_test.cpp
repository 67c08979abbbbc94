// Crates on the real templates: health by level, piles knocked off by shots, the break by health
// and by an empty pile, the released gun, the sink when a gun runs in, and the pile bullets'
// ride to the nearest weapon door's shredder.
#include <climits>

#include "economy/player_stat_manager.h"
#include "framework/ex_level_manager.h"
#include "game/track/track_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/text_label.h"
#include "track/collectable_bullet_controller.h"
#include "track/collectable_controller.h"
#include "track/weapon_door_controller.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

constexpr const char* kLarge = "templates/track/crate_large.json";  // a pile of 28
constexpr const char* kDoorSet = "templates/track/weapon_door.json";

TEST(CrateHealth, StartHealthPlusTheUpgradeLevelPlusTheSavedLevel) {
  struct Case {
    int start;
    float factor;
    int level, saved;
    int health;
  } cases[] = {
      {10, 1.5f, 3, 7, 16},  // 4.5 rounds to the even 4; 7 / 3 truncates to 2
      {10, 1.5f, 1, 0, 12},  // 1.5 rounds to the even 2
      {10, 0.5f, 5, 2, 12},  // 2.5 -> 2
      {10, 0.05f, 0, 3, 11},
      {6, 0.0f, 0, 0, 6},
      // Past the ends of int the health saturates: an unbreakable crate stays unbreakable.
      {INT_MAX, 0.0f, 0, 3, INT_MAX},  // the saved level's bonus on the largest health
      {10, 1e30f, 5, 0, INT_MAX},      // the factor times the level beyond any int
      {10, -1e30f, 5, 0, INT_MIN},     // and below (the crate then reads it as 1)
      {INT_MIN, 0.0f, 0, -9, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CollectableController::MaxHealthFor(c.start, c.factor, c.level, c.saved), c.health)
        << c.start << " " << c.factor << " " << c.level << " " << c.saved;
}

class CrateTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    LoadGame();
    EX_GameManager::Instance()->collectableHpIncreaseFactor = 0.0f;
    EX_LevelManager::Instance()->currentLevelNumber = 0;
  }
  // Off the road, with a door set further along so that knocked-off bullets have a conveyor.
  CollectableController* Make(int health, int pile, rf::Vec3 at = {40.0f, 0.0f, 20.0f}) {
    if (!door) door = Place<WeaponDoorController>(kDoorSet, at + rf::Vec3(0.0f, 0.0f, 40.0f));
    auto* crate = Place<CollectableController>(kLarge, at, [&](CollectableController& c) {
      c._maxHealth = health;
      rf::Node* bullets = c._bullets.Get();
      while (static_cast<int>(bullets->ChildCount()) > pile)
        host->GetScene().DestroyImmediate(bullets->Child(bullets->ChildCount() - 1));
    });
    crate->SetMaxHealth(0);
    return crate;
  }
  static rf::Node* Gun(CollectableController& crate) { return crate._platform->Child(0); }
  static int Placed(const WeaponDoorController& set) {
    return set.RackCount(0) + set.RackCount(1) + set.RackCount(2);
  }
  WeaponDoorController* door = nullptr;
};

// A gun level of 2147483647 overflowed the gun's damage once it loaded.
TEST_F(CrateTest, AHugeGunLevelIsBoundedWithAnError) {
  CollectableController* crate = Make(10, 4);
  crate->_weaponLevel = INT_MAX;
  crate->SetMaxHealth(0);
  EXPECT_EQ(Gun(*crate)->GetComponent<WeaponController>()->CurrentLevel(), weapon_level::kMaxLevel);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "_weaponLevel is 2147483647"), 1);
}

TEST_F(CrateTest, LevellingSetsHealthThePileRateTheGunAndItsLabel) {
  EX_GameManager::Instance()->collectableHpIncreaseFactor = 1.5f;
  EX_LevelManager::Instance()->currentLevelNumber = 7;
  CollectableController* crate = Make(10, 16);
  crate->SetMaxHealth(3);
  EXPECT_EQ(crate->startHealth, 10) << "the editor value, not the last maximum";
  EXPECT_EQ(crate->_maxHealth, 16);
  EXPECT_FLOAT_EQ(crate->_currentHealth, 16.0f);
  EXPECT_FLOAT_EQ(crate->_damageToDropPiece, 1.0f);
  EXPECT_EQ(crate->_currentHealthText->Text(), "16");
  EXPECT_EQ(Gun(*crate)->GetComponent<WeaponController>()->CurrentLevel(), crate->_weaponLevel);
  EXPECT_FALSE(ColliderOn(Gun(*crate))) << "the gun on a crate cannot be collected";
  host->Frame();
  EXPECT_EQ(crate->_weaponLevelText->Text(), "Lv." + std::to_string(crate->_weaponLevel + 1));
  EXPECT_EQ(crate->_nearestConveyor.Get(), door->conveyor());
}

TEST_F(CrateTest, ShotsKnockOffBulletsInProportionCarryingTheFractionOver) {
  CollectableController* crate = Make(16, 16);
  crate->Hit(2.5f);
  EXPECT_EQ(crate->PileSize(), 14);
  EXPECT_FLOAT_EQ(crate->_remainingValue, 0.5f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(crate->_currentHealth, 13.5f);
  crate->Hit(2.5f);
  EXPECT_EQ(crate->PileSize(), 11) << "2.5 + 0.5 carried";
  PlayerStatManager::Instance()->GateDamageValue = 1.0f;
  crate->Hit(1.0f);
  EXPECT_EQ(crate->PileSize(), 9) << "the banked gate damage knocks off bullets too";
}

TEST_F(CrateTest, ABigHitSendsOnlyWhatIsLeftAndBreaksTheCrateWhenThePileRunsOut) {
  CollectableController* crate = Make(4, 4);
  crate->Hit(6.0f);  // one bullet a point: 6, but only 4 are there
  EXPECT_EQ(crate->PileSize(), 0);
  host->Frame();
  EXPECT_TRUE(crate->Broken()) << "an empty pile breaks the crate whatever its health";
}

TEST_F(CrateTest, ACrateWithAnEmptyPileBreaksAtTheNextHit) {
  CollectableController* crate = Make(100, 0);
  EXPECT_FALSE(crate->Broken());
  crate->Hit(0.5f);
  host->Frame();
  EXPECT_TRUE(crate->Broken());
}

TEST_F(CrateTest, AHitToExactlyZeroBreaksByTheEndOfItsTweenAndReleasesTheGun) {
  CollectableController* crate = Make(5, 10);
  rf::Ref<rf::Node> root(crate->GetNode());
  rf::Node* gun = Gun(*crate);
  const rf::Vec3 at = crate->GetNode()->Position();
  crate->Hit(5.0f);
  Seconds(0.2f);
  ASSERT_TRUE(crate->Broken());
  EXPECT_FALSE(ColliderOn(crate->GetNode())) << "no more hits and no more touches";
  EXPECT_FALSE(crate->_currentHealthText->GetNode()->Parent()->ActiveInHierarchy());
  Seconds(0.25f);
  EXPECT_EQ(gun->Parent(), nullptr) << "the gun leaves the crate once the platform lands";
  EXPECT_TRUE(ColliderOn(gun)) << "collectable from its release on";
  Seconds(0.3f);
  EXPECT_NEAR(glm::distance(gun->Position(), at + rf::Vec3(0.0f, 0.5f, 7.5f)), 0.0f, 1e-3f);
  rf::Node* shell = crate->_platformShattered.Get();
  ASSERT_TRUE(shell->ActiveInHierarchy());
  const rf::Node* piece = shell->Child(0);
  EXPECT_GT(glm::length(piece->GetComponent<rf::Rigidbody>()->Velocity()), 0.5f) << "thrown";
  Seconds(2.0f);
  EXPECT_FALSE(root) << "gone about 1.7 s after the break";
  EXPECT_TRUE(rf::Ref<rf::Node>(gun)) << "the released gun stays";
}

TEST_F(CrateTest, AGunRunningIntoTheCrateSinksItWithItsGun) {
  CollectableController* crate = Make(10, 6);
  rf::Ref<rf::Node> root(crate->GetNode()), gun(Gun(*crate));
  crate->Interact();
  EXPECT_FALSE(ColliderOn(crate->GetNode()));
  Seconds(0.6f);
  EXPECT_FALSE(root);
  EXPECT_FALSE(gun);
}

// Knocked-off bullets go to the nearest of two door sets, ride its conveyor into the shredder
// and count there once each, as crate-bullet XP.
TEST_F(CrateTest, KnockedOffBulletsRideToTheNearestShredderAndCountAsXp) {
  auto* far = Place<WeaponDoorController>(kDoorSet, {-40.0f, 0.0f, 60.0f});
  CollectableController* crate = Make(40, 12);
  ASSERT_EQ(crate->_shredder.Get(), door->shredder());
  crate->Hit(10.0f);  // 0.3 a point: 3 bullets
  EXPECT_EQ(crate->PileSize(), 9);
  const float per_bullet = door->_damageToDropPiece * static_cast<float>(crate->_weaponLevel + 1);
  Seconds(8.0f);
  EXPECT_NEAR(door->_StockedBulletCount + Placed(*door) + door->_remainingValue, 3.0f * per_bullet,
              1e-3f);
  EXPECT_EQ(far->_StockedBulletCount, 0);
}

}  // namespace
}  // namespace rowfire

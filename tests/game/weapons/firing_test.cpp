// A gun's state, events and shots: who fires on the start of a run, how fast the animator fires,
// what damage reaches the bullet, the slide's recoil and the fall-over at death.
#include <cmath>

#include "economy/player_stat_manager.h"
#include "framework/time_manager.h"
#include "game/weapons/weapons_fixture.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "weapons/bullet_controller.h"
#include "weapons/gun_animator.h"

namespace rowfire::testing {
namespace {

// Both guns see the same StartGame and differ in their state. After a second of frames the one in
// Fire has shot, while the Idle one is neither collected nor animated.
TEST_F(WeaponsTest, OnlyGunsInFireStartFiringWhenTheRunStarts) {
  WeaponController* waiting = AddGun(nullptr, {0, 0, 12}, 0, State::Idle);
  game->StartGame();
  Frames(60);
  EXPECT_TRUE(gun->Collected());
  EXPECT_TRUE(gun->Animator()->GetBool(WeaponController::FIRE));
  EXPECT_GT(gun->Animator()->ShotCount(), 0);
  EXPECT_FALSE(waiting->Collected());
  EXPECT_FALSE(waiting->Animator()->GetBool(WeaponController::FIRE));
  EXPECT_EQ(waiting->Animator()->ShotCount(), 0);
}

// The timer has 5 s to go and no frame runs, so its callback can only have been called from inside
// StartFireAnimation. Pending timers on the time manager's node are therefore completed early, not
// cancelled.
TEST_F(WeaponsTest, StartingToFireRunsEveryPendingTimerFirst) {
  bool fired = false;
  rf::Tween::Timer(EX_TimeManager::Instance()->GetNode(), 5.0f, [&fired] { fired = true; });
  gun->StartFireAnimation();
  EXPECT_TRUE(fired);
}

// Starting to fire copies the stat into the animator, and the event copies it again after a
// change. Comparing with BulletRate() keeps the stat's formula out of the test.
TEST_F(WeaponsTest, FireRateFollowsTheStatAndItsEvent) {
  auto* stats = PlayerStatManager::Instance();
  gun->StartFireAnimation();
  EXPECT_FLOAT_EQ(gun->Animator()->GetFloat(WeaponController::FIRE_RATE), stats->BulletRate());
  stats->GateFireRateValue += 300.0f;
  EventManager::OnFireRateIncrease.Invoke();
  EXPECT_FLOAT_EQ(gun->Animator()->GetFloat(WeaponController::FIRE_RATE), stats->BulletRate());
}

// A fire rate of 1 is 4 shots a second, so 0.5 gives 2 and 4 gives 16. At 100 the product would be
// 400, but the cap of 30 holds. Zero and negative rates give no shots at all.
TEST_F(WeaponsTest, ShotRateRisesWithFireRateUpToItsCap) {
  struct Case {
    float fire_rate;
    float shots_per_second;
  } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f},  {0.5f, 2.0f},
               {1.0f, 4.0f},  {4.0f, 16.0f}, {100.0f, 30.0f}};
  GunAnimator* animator = gun->Animator();
  for (const Case& c : cases) {
    animator->SetFloat(GunAnimator::kFireRate, c.fire_rate);
    EXPECT_FLOAT_EQ(animator->ShotsPerSecond(), c.shots_per_second) << "FireRate " << c.fire_rate;
  }
}

TEST_F(WeaponsTest, FireClipShootsOnItsFirstFrameThenAtTheRate) {
  GunAnimator* animator = gun->Animator();
  animator->SetFloat(GunAnimator::kFireRate, 1.0f);  // 4 shots a second
  animator->SetBool(GunAnimator::kFire, true);
  Frames(1);
  EXPECT_EQ(animator->ShotCount(), 1);
  Frames(62);
  EXPECT_EQ(animator->ShotCount(), 5);  // at 0, 0.25, 0.5, 0.75 and 1 s
  animator->SetBool(GunAnimator::kFire, false);
  Frames(60);
  EXPECT_EQ(animator->ShotCount(), 5);
  animator->SetBool(GunAnimator::kFire, true);
  Frames(1);
  EXPECT_EQ(animator->ShotCount(), 6);  // a restart shoots at once
}

// With a gun damage of 4 the cases give factors of 1.5 for one gun, 1.25 for two, 1.1 for three, 1
// for four, then 0.9, 0.8 and 0.75. Seven and nine guns give the same 3.0, so the factor has
// stopped falling by then.
TEST_F(WeaponsTest, BulletDamageIsTheGunDamageTimesTheRowFactor) {
  struct Case {
    int guns;
    float damage;
  } cases[] = {{1, 6.0f}, {2, 5.0f}, {3, 4.4f}, {4, 4.0f},
               {5, 3.6f}, {6, 3.2f}, {7, 3.0f}, {9, 3.0f}};
  // SetLevel writes only the level; loading the weapon is what brings the damage to 4, one more
  // than the level.
  gun->SetLevel(3);
  gun->LoadWeapon(3);
  ASSERT_EQ(gun->CurrentDamage(), 4);
  for (const Case& c : cases) {
    // Guns are only added, so the cases have to stay in rising order of row size.
    while (row->ChildCount() < static_cast<size_t>(c.guns))
      AddGun(row, gun->GetNode()->Position(), 0, State::Fire);
    gun->FireBullet();
    std::vector<BulletBehaviour*> bullets = Flying();
    ASSERT_FALSE(bullets.empty());
    EXPECT_FLOAT_EQ(bullets.back()->Damage(), c.damage) << c.guns << " guns";
    // Handing the bullets back leaves nothing flying, so the next case sees only its own shot.
    for (BulletBehaviour* b : bullets) ObjectPool::Instance()->ReturnPooledObject(b->GetNode());
  }
}

TEST_F(WeaponsTest, EachShotLeavesTheMuzzleWithTheGunsLevel) {
  Frames(1);  // the first frame loads the saved evolution onto the starting gun
  gun->SetLevel(13);
  gun->LoadWeapon(13);  // model 2
  gun->FireBullet();
  ASSERT_EQ(Flying().size(), 1u);
  BulletBehaviour* bullet = Flying()[0];
  // The muzzle is the last child of a model, whatever else the model holds.
  rf::Node* muzzle = gun->CurrentWeapon()->Child(gun->CurrentWeapon()->ChildCount() - 1);
  // Read before the next frame moves the bullet, both to compare with the muzzle and as the start
  // of its flight.
  const rf::Vec3 at = bullet->GetNode()->Position();
  EXPECT_NEAR(glm::distance(at, muzzle->Position()), 0.0f, 1e-4f);
  EXPECT_EQ(bullet->bulletController->CurrentLevel(), 13);
  Frames(1);
  EXPECT_NEAR(bullet->GetNode()->Position().x, at.x, 1e-4f);
  EXPECT_GT(bullet->GetNode()->Position().z, at.z);  // along world +z
}

// One kick takes 0.1 s back by 0.55 and 0.1 s forward again. The second shot comes after 9 frames,
// when the slide is on its way home. It starts from the rest position, so the new kick reaches the
// same depth and repeated shots don't shift the slide.
TEST_F(WeaponsTest, ASecondShotInsideTheRecoilRestartsIt) {
  gun->LoadWeapon(0);
  rf::Node* slide = gun->Slide();
  ASSERT_NE(slide, nullptr);
  const float rest = slide->LocalPosition().z;
  gun->FireBullet();
  Frames(6);  // 0.1 s: the slide is all the way back
  EXPECT_NEAR(slide->LocalPosition().z, rest - 0.55f, 1e-3f);
  Frames(3);
  gun->FireBullet();
  EXPECT_FLOAT_EQ(slide->LocalPosition().z, rest);  // snapped back before the new kick
  Frames(6);
  EXPECT_NEAR(slide->LocalPosition().z, rest - 0.55f, 1e-3f);
  // The return is over 12 frames after the second shot, and no tween is left on the slide.
  Frames(6);
  EXPECT_NEAR(slide->LocalPosition().z, rest, 1e-4f);
  EXPECT_FALSE(rf::Tweens::IsTweening(slide));
}

// The animator uses up the trigger within one frame and is dead from then on. Being dead outranks
// the fire bool, which stays true through the next second without a single new shot.
TEST_F(WeaponsTest, DeathTipsTheGunOverAndEndsItsFire) {
  gun->LoadWeapon(0);
  game->StartGame();
  Frames(10);
  GunAnimator* animator = gun->Animator();
  animator->SetTrigger(WeaponController::DEATH);
  Frames(1);
  // Counted after the frame in which the gun died, so a shot from that frame is not held against
  // it.
  const long shots = animator->ShotCount();
  EXPECT_TRUE(animator->IsDead());
  EXPECT_FALSE(animator->IsTriggerSet(WeaponController::DEATH));
  Frames(60);
  EXPECT_EQ(animator->ShotCount(), shots);
  EXPECT_TRUE(animator->GetBool(WeaponController::FIRE));  // the bool itself is left alone
  const rf::Vec3 euler = gun->GetNode()->LocalEuler();
  EXPECT_NEAR(euler.z, animator->deathRotation.z, 0.01f);
}

// Damage and label still belong to level 0 after the call. Tests that need a complete gun of some
// level therefore call LoadWeapon as well.
TEST_F(WeaponsTest, SetLevelChangesOnlyTheField) {
  gun->LoadWeapon(0);
  gun->SetLevel(5);
  EXPECT_EQ(gun->CurrentLevel(), 5);
  EXPECT_EQ(gun->CurrentDamage(), 1);
  EXPECT_EQ(gun->_levelText->Text(), "Lv.1");
}

}  // namespace
}  // namespace rowfire::testing

// The level model of a gun and the ways a level rises: what a level shows, how an evolve animates
// into it, and how the saved level lifts the other guns of the scene.
#include "weapons/weapon_level.h"

#include <cmath>

#include "game/weapons/weapons_fixture.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"

namespace rowfire::testing {
namespace {

// Counts the attachments that are switched on. They are the first five children of a model, ahead
// of the slide at index 5 and the muzzle at the end, so the model must have at least five
// children.
int ShownAttachments(const rf::Node* model) {
  int shown = 0;
  for (size_t i = 0; i < 5; ++i) shown += model->Child(i)->ActiveSelf() ? 1 : 0;
  return shown;
}

// Every level-texture copy on the active renderers of the current model, by its offset y.
std::vector<float> LevelOffsets(const WeaponController& gun) {
  std::vector<rf::MeshRenderer*> renderers;
  gun.CurrentWeapon()->GetComponentsInChildren(renderers);
  std::vector<float> offsets;
  for (rf::MeshRenderer* r : renderers)
    for (const auto& m : r->materials) {
      // The gun must work on its own copy, since an offset written to a shared material would show
      // on the other guns using it. EXPECT and not ASSERT, because a function that returns a value
      // can't contain an ASSERT.
      EXPECT_NE(m->Name(), "texture 1")
          << "a shared level texture is left on " << r->GetNode()->Name();
      if (m->Name() == "texture 1 (Instance)") offsets.push_back(m->TextureOffset().y);
    }
  return offsets;
}

// A row is a step of -0.0277 in the offset's y, so row 3 lies at -0.0831. The check for an empty
// list matters: without it a gun with no level texture at all would pass the loop.
void ExpectRow(const WeaponController& gun, int row) {
  const std::vector<float> offsets = LevelOffsets(gun);
  ASSERT_FALSE(offsets.empty());
  for (float y : offsets) EXPECT_NEAR(y, row * -0.0277f, 1e-5f) << "row " << row;
}

// The level counts from 0. `model` is the child index under _weapons and `row` is the band of the
// level texture.
struct LevelCase {
  int level;
  int model;
  int attachments;
  int row;
  const char* label;
  int damage;
};

// With six models, a level divided by 6 gives the model and the remainder gives the attachments:
// 35 is model 5 with 5 of them. Level 36 would need a seventh model, so it keeps the last one but
// starts again with no attachments and texture row 0. Label and damage are one more than the level
// and keep rising.
TEST_F(WeaponsTest, EachLevelShowsItsModelAttachmentsRowLabelAndDamage) {
  const LevelCase cases[] = {
      {0, 0, 0, 0, "Lv.1", 1}, {4, 0, 4, 4, "Lv.5", 5},     {5, 0, 5, 5, "Lv.6", 6},
      {6, 1, 0, 6, "Lv.7", 7}, {35, 5, 5, 35, "Lv.36", 36}, {36, 5, 0, 0, "Lv.37", 37},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    WeaponController* weapon = AddGun(nullptr, {0, 0, 20}, c.level, State::Idle);
    rf::Node* model = weapon->CurrentWeapon();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->SiblingIndex(), c.model);
    // Exactly one model may be active, so the others are checked to be off as well.
    for (const auto& other : weapon->_weapons->Children())
      EXPECT_EQ(other->ActiveSelf(), other.get() == model) << other->Name();
    EXPECT_EQ(ShownAttachments(model), c.attachments);
    EXPECT_EQ(weapon_level::TextureRow(c.level), c.row);
    ExpectRow(*weapon, c.row);
    EXPECT_EQ(weapon->_levelText->Text(), c.label);
    EXPECT_EQ(weapon->CurrentDamage(), c.damage);
    EXPECT_EQ(weapon->Slide(), model->Child(5));
    // The bullet spawn has to sit on the muzzle of the model that is showing, and models need not
    // have theirs in the same place.
    const rf::Node* muzzle = model->Child(model->ChildCount() - 1);
    EXPECT_NEAR(glm::distance(weapon->_bulletSpawn->Position(), muzzle->Position()), 0.0f, 1e-4f);
    scene().DestroyImmediate(weapon->GetNode());
  }
}

// The model count is also the number of levels in a step: level 7 of 3 models is step 2 with 1
// attachment. The step is unlimited but the index is held within the models, so level 41 of 6 is
// step 6, index 5. Level -1 rounds down to step -1 with 5 attachments, index 0. `added` is the
// attachment that the next level brings, or -1 when all five are on and the model changes instead.
TEST(WeaponLevelModel, MapsLevelsBeyondTheModels) {
  struct Case {
    int level, models, step, index, attachments, added;
  } cases[] = {{0, 6, 0, 0, 0, 0},   {5, 6, 0, 0, 5, -1},   {6, 6, 1, 1, 0, 0},
               {41, 6, 6, 5, 5, -1}, {-1, 6, -1, 0, 5, -1}, {7, 3, 2, 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.models));
    EXPECT_EQ(weapon_level::ModelStep(c.level, c.models), c.step);
    EXPECT_EQ(weapon_level::ModelIndex(c.level, c.models), c.index);
    EXPECT_EQ(weapon_level::AttachmentCount(c.level, c.models), c.attachments);
    EXPECT_EQ(weapon_level::AttachmentAddedBy(c.level, c.models), c.added);
  }
  // The texture has 36 rows: 71 is the last row of the second round and 72 starts the third.
  EXPECT_EQ(weapon_level::TextureRow(71), 35);
  EXPECT_EQ(weapon_level::TextureRow(72), 0);
}

// From level 2 to 3 the attachment at index 2 is added. Level, damage and attachment are there
// after 0.3 s, and the texture takes another 0.3 s to slide from row 2 to row 3.
TEST_F(WeaponsTest, EvolvingShowsTheNextAttachmentAndSlidesTheTexture) {
  WeaponController* weapon = AddGun(nullptr, {0, 0, 20}, 2, State::Idle);
  rf::Node* model = weapon->CurrentWeapon();
  weapon->EvolveBullet();
  // The label and the model change at once; the level follows when the spin completes.
  EXPECT_EQ(weapon->_levelText->Text(), "Lv.4");
  EXPECT_EQ(weapon->CurrentLevel(), 2);
  EXPECT_FALSE(model->Child(2)->ActiveSelf());
  Frames(18);  // 0.3 s
  EXPECT_EQ(weapon->CurrentLevel(), 3);
  EXPECT_EQ(weapon->CurrentDamage(), 4);
  EXPECT_TRUE(model->Child(2)->ActiveSelf());
  EXPECT_EQ(weapon->CurrentWeapon(), model);
  Frames(9);  // half way through the texture's slide
  // Half way, the offset lies between -0.0554 and -0.0831; the small tolerance only absorbs
  // rounding.
  for (float y : LevelOffsets(*weapon)) {
    EXPECT_LT(y, 2 * -0.0277f + 1e-6f);
    EXPECT_GT(y, 3 * -0.0277f - 1e-6f);
  }
  Frames(9);
  ExpectRow(*weapon, 3);
}

// At level 5 all five attachments are on, so the next level is a new model with none. The models
// change places within 0.2 s, ahead of the level, which follows when the spin ends.
TEST_F(WeaponsTest, EvolvingPastTheFifthAttachmentSwapsTheModel) {
  WeaponController* weapon = AddGun(nullptr, {0, 0, 20}, 5, State::Idle);
  rf::Node* pistol = weapon->CurrentWeapon();
  // A copy of the position, to compare with after the models have changed.
  const rf::Vec3 old_muzzle = weapon->_bulletSpawn->Position();
  weapon->EvolveBullet();
  EXPECT_EQ(weapon->CurrentWeapon(), pistol);
  Frames(12);  // 0.2 s
  rf::Node* smg = weapon->CurrentWeapon();
  EXPECT_EQ(smg->SiblingIndex(), 1);
  EXPECT_FALSE(pistol->ActiveSelf());
  EXPECT_TRUE(smg->ActiveSelf());
  EXPECT_EQ(ShownAttachments(smg), 0);
  // The spawn point was placed before the new model showed; the next load moves it.
  EXPECT_NEAR(glm::distance(weapon->_bulletSpawn->Position(), old_muzzle), 0.0f, 1e-5f);
  Frames(12);  // 0.4 s: the evolve's spin is over and nothing is left of the longer one
  EXPECT_EQ(weapon->CurrentLevel(), 6);
  const rf::Quat spin = weapon->_weapons->LocalRotation();
  // A w of 1 or -1 both mean no rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(spin.w), 1.0f, 1e-4f);
  EXPECT_EQ(ShownAttachments(smg), 0);
}

// Level 35 is the last that has a model of its own. The 40 frames are 0.67 s, enough for the spin
// and the texture's slide, here back to row 0.
TEST_F(WeaponsTest, HighLevelsKeepTheLastModelAndStartTheRowsOver) {
  WeaponController* weapon = AddGun(nullptr, {0, 0, 20}, 35, State::Idle);
  rf::Node* last = weapon->CurrentWeapon();
  weapon->EvolveBullet();
  Frames(40);
  EXPECT_EQ(weapon->CurrentWeapon(), last);
  EXPECT_TRUE(last->ActiveSelf());
  EXPECT_EQ(weapon->CurrentLevel(), 36);
  ExpectRow(*weapon, 0);
}

// The level counts from 0, so the label still rests at level 8, "Lv.9", and moves at level 9,
// "Lv.10". Hiding and showing it are fades that are over within 0.2 s.
TEST_F(WeaponsTest, TheLabelMovesBackFromLevelNineOn) {
  WeaponController* weapon = AddGun(nullptr, {0, 0, 20}, 7, State::Idle);
  rf::Node* label = weapon->_levelText->GetNode();
  const float rest = label->LocalPosition().z;
  weapon->EvolveBullet();  // shows "Lv.9": level 8
  Frames(40);
  EXPECT_FLOAT_EQ(label->LocalPosition().z, rest);
  weapon->EvolveBullet();  // "Lv.10"
  EXPECT_EQ(weapon->_levelText->Text(), "Lv.10");
  Frames(30);
  EXPECT_FLOAT_EQ(label->LocalPosition().z, -1.5f);
  weapon->HideLevelText();
  Frames(12);
  EXPECT_FLOAT_EQ(weapon->_levelText->Alpha(), 0.0f);
  weapon->ShowLevelText();
  Frames(12);
  EXPECT_FLOAT_EQ(weapon->_levelText->Alpha(), 1.0f);
}

// The saved level is added to a waiting gun's own: 2 + 3 = 5, and the later purchase adds 4 more
// for 9. That is model 1 with a damage of 10. The starting gun takes the saved level as it is.
TEST_F(WeaponsTest, TheSavedLevelLiftsTheOtherGuns) {
  WeaponController* waiting = AddGun(nullptr, {1, 0, 20}, 2, State::Idle);
  gun->LoadEvolve(3);
  EXPECT_EQ(gun->CurrentLevel(), 3);
  EXPECT_EQ(ShownAttachments(gun->CurrentWeapon()), 3);
  EXPECT_EQ(waiting->CurrentLevel(), 5);
  EXPECT_EQ(ShownAttachments(waiting->CurrentWeapon()), 5);
  // A purchase to level 4: this gun is not reloaded; a gun of no door or crate gains 4 again.
  gun->OnEvolveSetLevelElements(4);
  EXPECT_EQ(gun->CurrentLevel(), 4);
  // This is the label of level 3, left from the load before. A gun reloaded at level 4 would show
  // "Lv.5".
  EXPECT_EQ(gun->_levelText->Text(), "Lv.4");
  EXPECT_EQ(waiting->CurrentLevel(), 9);
  EXPECT_EQ(waiting->CurrentWeapon()->SiblingIndex(), 1);
  EXPECT_EQ(waiting->CurrentDamage(), 10);
}

TEST_F(WeaponsTest, AMergeSurvivorEvolvesThenFiresAgain) {
  gun->LoadWeapon(0);
  gun->SetWeaponState(State::Merge);
  gun->EvolveAndFire(1, false);
  EXPECT_EQ(gun->weaponState(), State::Merge);
  Frames(18);
  EXPECT_EQ(gun->weaponState(), State::Fire);
  EXPECT_EQ(gun->CurrentLevel(), 1);
  EXPECT_EQ(gun->CurrentDamage(), 2);
  EXPECT_TRUE(gun->Collected());
  EXPECT_TRUE(gun->Animator()->GetBool(WeaponController::FIRE));
}

// The bar and the hit collider go on and off together, so a gun without a bar takes no bullets
// either. Showing the bar sets the hits needed from the first entry of the table; hiding it leaves
// that number as it was.
TEST_F(WeaponsTest, TheEvolveBarShowsOnlyWhileBulletsMayRaiseTheGun) {
  WeaponController* waiting = AddGun(nullptr, {0, 0, 20}, 0, State::Idle);
  rf::Node* bar_root = waiting->_fillbar->GetNode()->Parent();
  EXPECT_FALSE(bar_root->ActiveSelf());
  EXPECT_FALSE(waiting->_hitCollider->Enabled());
  waiting->ShowFillBar();
  EXPECT_TRUE(bar_root->ActiveSelf());
  EXPECT_TRUE(waiting->_hitCollider->Enabled());
  EXPECT_EQ(waiting->CurrentEvolveNeedCount(), game->weaponsLevelUpBulletCounts[0]);
  EXPECT_FLOAT_EQ(waiting->_fillbar->FillAmount(), 0.0f);
  waiting->HideFillBar();
  EXPECT_FALSE(bar_root->ActiveSelf());
  EXPECT_FALSE(waiting->_hitCollider->Enabled());
  EXPECT_EQ(waiting->CurrentEvolveNeedCount(), game->weaponsLevelUpBulletCounts[0]);
}

// An empty table and an entry of 0 both fall back to one hit, which keeps the bar's fraction of
// hits over need defined. The problem is logged as an error once, with the index of the bad entry
// where there is one.
TEST_F(WeaponsTest, BadLevelUpCountsAreReportedAndCountAsOneHit) {
  struct Case {
    std::vector<int> counts;
    const char* reported;
  } cases[] = {{{}, "weaponsLevelUpBulletCounts is empty"},
               {{0, 5}, "weaponsLevelUpBulletCounts/0 is 0"}};
  for (const Case& c : cases) {
    game->weaponsLevelUpBulletCounts = c.counts;
    WeaponController* waiting = AddGun(nullptr, {0, 0, 20}, 0, State::Idle);
    waiting->ShowFillBar();
    EXPECT_EQ(waiting->CurrentEvolveNeedCount(), 1);
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, c.reported), 1) << c.reported;
  }
}

}  // namespace
}  // namespace rowfire::testing

// The gun's level: which model, attachments, texture row and label it shows, and the four ways
// a level rises (the saved upgrade at game start, a purchase, bullets, a merge).
#include <algorithm>
#include <vector>

#include "framework/time_manager.h"
#include "platform/core/once_log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/tween/property_tweens.h"
#include "platform/tween/tween.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_hooks.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

// ForEachLevelMaterial finds the level texture by this name, so a material named otherwise gets no
// texture row.
constexpr const char* kLevelMaterial = "texture 1";
// The name a renderer's own copy carries, so a slot that was copied earlier is still recognised on
// the next call.
constexpr const char* kLevelMaterialCopy = "texture 1 (Instance)";
constexpr int kSlideChild = 5;
constexpr int kChildrenPerModel = 8;  // five attachments, slide, magazine holder, muzzle point
constexpr float kSpinDegrees = 360.0f;
constexpr float kPulseScale = 1.22f;
constexpr float kModelSwapSpin = 0.5f;
constexpr float kModelSwapPulse = 0.2f;
// Shorter than kEvolveSpin: when a raise changes the model, the new one is in place at 0.2 s,
// before the raise's spin ends at 0.3 s and slides the texture row.
constexpr float kModelSwapDelay = 0.2f;
constexpr float kEvolveSpin = 0.3f;
constexpr float kEvolvePulse = 0.3f;
constexpr float kMergeCheckDelay = 0.4f;
constexpr float kTextureSlide = 0.3f;
constexpr float kColorTime = 0.2f;
constexpr int kLabelMovesFromLevel = 9;
constexpr float kLabelRaisedZ = -1.5f;
constexpr float kLabelMoveTime = 0.5f;

// The active renderers under `model`: hidden attachments keep their rows until they show.
std::vector<rf::MeshRenderer*> ActiveRenderers(const rf::Node* model) {
  std::vector<rf::MeshRenderer*> out;
  // A null model gives an empty list, so callers can loop without a check of their own.
  if (model) model->GetComponentsInChildren(out);
  return out;
}

// The renderer's own copies of the level texture (made on first use).
template <class Fn>
void ForEachLevelMaterial(rf::MeshRenderer& renderer, Fn fn) {
  for (size_t i = 0; i < renderer.materials.size(); ++i) {
    const rf::Material* shared = renderer.materials[i].get();
    if (!shared) continue;
    if (shared->Name() != kLevelMaterial && shared->Name() != kLevelMaterialCopy) continue;
    renderer.MutableMaterial(i);
    // Reads the slot again instead of using `shared`, since MutableMaterial may have put a copy
    // there. An offset written to the shared material would move the row on other renderers that
    // use it.
    if (renderer.materials[i]->Name() == kLevelMaterialCopy) fn(renderer.materials[i]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Model, attachments, texture

int WeaponController::ModelCount() const {
  const rf::Node* holder = _weapons.Get();
  return holder ? static_cast<int>(holder->ChildCount()) : 0;
}

// Hides all models, then shows one and caches it with its slide; the other methods here work on
// that cached model. The step is clamped: with six models, step 7 shows child 5 and step -1 shows
// child 0.
void WeaponController::ChooseModel(int model_step) {
  rf::Node* holder = _weapons.Get();
  const int n = ModelCount();
  if (n == 0) {
    rf::OnceLog::ForHost().Error(rf::OnNode("WeaponController", GetNode()->Name()),
                                 "_weapons has no models");
    return;
  }
  for (const auto& model : holder->Children()) model->SetActive(false);
  rf::Node* model = holder->Child(static_cast<size_t>(std::clamp(model_step, 0, n - 1)));
  // A short model is reported but still shown, so code that takes a child by index has to check
  // the count first.
  if (model->ChildCount() < kChildrenPerModel)
    rf::OnceLog::ForHost().Error(
        "gun model \"" + model->Name() + "\" has " + std::to_string(model->ChildCount()) +
        " children; it needs five attachments, the slide, the magazine holder and "
        "the muzzle point");
  _currentWeapon = model;
  _slide = model->ChildCount() > kSlideChild ? model->Child(kSlideChild) : nullptr;
  model->SetActive(true);
}

// Copies the world position of the model's last child, the muzzle point, once. The spawn keeps
// that position until the next call, so a model change needs another one.
void WeaponController::PlaceBulletSpawn() {
  rf::Node* model = _currentWeapon.Get();
  rf::Node* spawn = _bulletSpawn.Get();
  if (!model || !spawn || model->ChildCount() == 0) return;
  spawn->SetPosition(model->Child(model->ChildCount() - 1)->Position());
}

void WeaponController::SetLevelText(int level) {
  rf::TextLabel* label = _levelText.Get();
  if (!label) return;
  label->SetText(weapon_level::LabelText(level));
  // Level 9 reads "Lv.10", the first label with two digits.
  if (level >= kLabelMovesFromLevel)
    rf::Tween::MoveLocalZ(label->GetNode(), kLabelRaisedZ, kLabelMoveTime);
}

// Jumps to the row of the current level, where SetTexture slides to it. Level 38 gives row 2 and
// offset 2 x -0.0277 = -0.0554.
void WeaponController::LoadTexture() {
  const rf::Vec2 offset = weapon_level::TextureOffset(_currentLevel);
  for (rf::MeshRenderer* renderer : ActiveRenderers(_currentWeapon.Get()))
    ForEachLevelMaterial(*renderer, [&](const rf::MaterialRef& m) { m->SetTextureOffset(offset); });
}

// Puts one renderer on the row below the current level, so that a later SetTexture has a step to
// slide. At level 0 the row wraps to 35.
void WeaponController::LoadTexturePrevious(rf::MeshRenderer* renderer) {
  if (!renderer) return;
  const rf::Vec2 offset = weapon_level::TextureOffset(_currentLevel - 1);
  ForEachLevelMaterial(*renderer, [&](const rf::MaterialRef& m) { m->SetTextureOffset(offset); });
}

void WeaponController::SetTexture() {
  SetTexture(_currentLevel);
}

void WeaponController::SetTexture(int level) {
  const rf::Vec2 offset = weapon_level::TextureOffset(level);
  for (rf::MeshRenderer* renderer : ActiveRenderers(_currentWeapon.Get()))
    ForEachLevelMaterial(*renderer, [&](const rf::MaterialRef& m) {
      // Ends a slide still running on this material, so that two tweens don't drive the same
      // offset.
      rf::Tweens::Complete(m);
      rf::Tween::MaterialOffset(m, offset, kTextureSlide).Ease(rf::Ease::Linear);
    });
}

void WeaponController::SetGunColor(const rf::Color& color) {
  for (rf::MeshRenderer* renderer : ActiveRenderers(_currentWeapon.Get())) {
    // Copies come first, so the colour stays on this gun and doesn't reach others that share the
    // material.
    for (size_t i = 0; i < renderer->materials.size(); ++i) renderer->MutableMaterial(i);
    for (const rf::MaterialRef& m : renderer->materials) {
      if (!m) continue;
      rf::Tweens::Complete(m);
      rf::Tween::MaterialColor(m, color, kColorTime);
    }
  }
}

void WeaponController::LoadAttachment() {
  rf::Node* model = _currentWeapon.Get();
  if (!model) return;
  // With six models, level 8 is model 1 with two attachments, children 0 and 1.
  const int shown = weapon_level::AttachmentCount(_currentLevel, ModelCount());
  for (int i = 0; i < shown && static_cast<size_t>(i) < model->ChildCount(); ++i) {
    rf::Node* attachment = model->Child(static_cast<size_t>(i));
    attachment->SetActive(true);
    // Its pop-in plays on enable; a load shows it at rest straight away.
    rf::Tweens::Complete(attachment);
  }
  // Comes after the attachments are switched on, because LoadTexture reaches active renderers
  // only.
  LoadTexture();
}

// Has to run before _currentLevel is raised, as it asks what the old level adds. With six models,
// level 7 adds child 1, while level 11 adds nothing because the raise moves on to the next model.
void WeaponController::SetAttachmentInRun() {
  rf::Node* model = _currentWeapon.Get();
  const int added = weapon_level::AttachmentAddedBy(_currentLevel, ModelCount());
  if (!model || added < 0 || static_cast<size_t>(added) >= model->ChildCount()) return;
  model->Child(static_cast<size_t>(added))->SetActive(true);
  // Still the old level's row. The caller's next SetTexture completes this slide, so the new
  // attachment starts from the same row as the rest of the gun.
  SetTexture();
}

// ---------------------------------------------------------------------------------------------
// Spin and pulse of the model holder

rf::TweenHandle WeaponController::Spin(float seconds) {
  // A full turn relative to the current rotation, so a completed spin leaves the holder as it was.
  return rf::Tween::RotateLocal(_weapons.Get(), rf::Vec3(kSpinDegrees, 0.0f, 0.0f), seconds)
      .Relative();
}

rf::TweenHandle WeaponController::Pulse(float seconds) {
  // Two yoyo loops go up to 1.22 and back to the starting scale.
  return rf::Tween::Scale(_weapons.Get(), kPulseScale, seconds).Loops(2, rf::Loop::Yoyo);
}

// Spin and Pulse both start from the holder's present pose, so whatever runs must be finished
// first or its half-done turn or scale would become the new rest pose.
void WeaponController::CompleteModelHolderTweens() {
  if (rf::Node* holder = _weapons.Get()) rf::Tweens::Complete(holder);
}

// ---------------------------------------------------------------------------------------------
// Loading and setting a level

void WeaponController::LoadWeapon(int level) {
  if (ModelCount() == 0) return ChooseModel(0);  // reports the empty holder
  ChooseModel(weapon_level::ModelStep(level, ModelCount()));
  // Keeps damage equal to the number on the label: level 4 reads "Lv.5" and has damage 5. The
  // raises keep this by adding 1 per level.
  _currentDamage = level + 1;
  SetLevelText(level);
  // Reads _currentLevel, not `level`, so callers must store the level before they call LoadWeapon.
  LoadAttachment();
  PlaceBulletSpawn();
}

// Changes the model and label for `level` but leaves _currentLevel and the damage to the caller. A
// model is replaced only by a later one.
void WeaponController::SetWeapon(int level) {
  const int n = ModelCount();
  if (n == 0) return ChooseModel(0);
  const int step = weapon_level::ModelStep(level, n);
  rf::Node* current = _currentWeapon.Get();
  // With six models, level 12 is step 2, so a gun showing child 1 is due. The step isn't clamped
  // here; ChooseModel does that.
  const bool due = !current || current->SiblingIndex() < step;
  if (due && current) {
    // The gun can be destroyed before the spin or the timer ends, so the callbacks hold a Ref and
    // test it instead of capturing `this`.
    rf::Ref<WeaponController> self(this);
    Spin(kModelSwapSpin).OnComplete([self] {
      if (WeaponController* gun = self.Get()) {
        gun->CompleteModelHolderTweens();
        gun->Pulse(kModelSwapPulse);
      }
    });
    GameTimer(kModelSwapDelay, [self, step] {
      if (WeaponController* gun = self.Get()) {
        gun->ChooseModel(step);
        gun->LoadTexture();
        gun->_attachmentLevel = 0;
      }
    });
  } else if (due) {
    ChooseModel(step);
    LoadTexture();
    CompleteModelHolderTweens();
    Pulse(kModelSwapPulse);
    _attachmentLevel = 0;
  }
  SetLevelText(level);
  // After an animated change this is still the old model's muzzle: the new one shows 0.2 s later.
  PlaceBulletSpawn();
}

// ---------------------------------------------------------------------------------------------
// The four ways up

void WeaponController::EvolveBullet() {
  const int level = _currentLevel + 1;
  SetWeapon(level);
  // Ends the spin or pulse that SetWeapon may just have started, so the raise's own pair starts
  // from rest.
  CompleteModelHolderTweens();
  Pulse(kEvolvePulse);
  rf::Ref<WeaponController> self(this);
  Spin(kEvolveSpin).OnComplete([self, level] {
    WeaponController* gun = self.Get();
    if (!gun) return;
    // The order matters: the attachment is chosen from the old level, then the level is stored,
    // then the texture slides to the new row.
    gun->SetAttachmentInRun();
    gun->_currentLevel = level;
    gun->SetTexture();
    gun->_currentDamage += 1;
    // A gun taken into a merge during the spin is no longer in Fire and must not start another
    // check.
    if (gun->_weaponState == WeaponState::Fire) gun->CheckMerge();
  });
}

void WeaponController::EvolveAndFire(int level, bool door) {
  SetWeapon(level);
  CompleteModelHolderTweens();
  Pulse(kEvolvePulse);
  rf::Ref<WeaponController> self(this);
  Spin(kEvolveSpin).OnComplete([self, level, door] {
    WeaponController* gun = self.Get();
    if (!gun) return;
    gun->SetAttachmentInRun();
    gun->_currentLevel = level;
    gun->SetTexture();
    // The survivor comes here in Merge; back in Fire it can pair again.
    gun->_weaponState = WeaponState::Fire;
    gun->_currentDamage += 1;
    // CheckMerge compares siblings, so the row order must match the x positions before the check
    // below.
    SortChildrenByXPosition(gun->GetNode()->Parent());
    gun->StartFireAnimation();
    GameTimer(kMergeCheckDelay, [self, door] {
      WeaponController* survivor = self.Get();
      if (!survivor) return;
      // A merge gate goes on with the any-pair check, so its chain lasts until no two firing guns
      // share a level.
      if (door)
        survivor->CheckMergeAll();
      else
        survivor->CheckMerge();
    });
  });
}

// Raises the gun without the holder's evolve spin. Damage grows by 1 whatever `level` is, so it
// fits a raise of one level.
void WeaponController::EvolveIncremental(int level) {
  SetWeapon(level);
  SetAttachment();  // reads the level before the raise
  _currentLevel = level;
  _currentDamage += 1;
}

void WeaponController::OnEvolveSetLevelElements(int level) {
  _currentLevel = level;
  const WeaponHooks& hooks = WeaponHooks::Installed();
  // The resets must precede the loop, which adds the player's level on top. A door gun of level 3
  // goes to 5 at player level 2; at player level 3 it returns to 3 and goes to 6, not 8.
  if (hooks.reset_weapon_door_levels) hooks.reset_weapon_door_levels();
  if (hooks.set_collectables_max_health) hooks.set_collectables_max_health(level);
  for (WeaponController* gun : rf::Host::Current().GetScene().FindComponents<WeaponController>()) {
    if (gun == this) continue;
    // Summed as long long and then bounded, so the addition can't overflow an int. It is stored
    // before LoadWeapon, which reads it.
    gun->_currentLevel = weapon_level::Bounded(static_cast<long long>(gun->_currentLevel) + level);
    gun->LoadWeapon(gun->_currentLevel);
  }
}

void WeaponController::LoadEvolve(int level) {
  // Stores the level that LoadWeapon's attachments and texture depend on, so it goes first.
  OnEvolveSetLevelElements(level);
  LoadWeapon(level);
}

}  // namespace rowfire

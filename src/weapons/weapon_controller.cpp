// The gun's state, events, shots, fill bar and label; its levels and looks are in
// weapon_evolve.cpp.
#include "weapons/weapon_controller.h"

#include <algorithm>

#include "framework/ex_game_manager.h"
#include "framework/object_pool.h"
#include "framework/time_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/once_log.h"
#include "platform/overlay/ui_image.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/text_label.h"
#include "platform/tween/property_tweens.h"
#include "platform/tween/tween.h"
#include "weapons/bullet_behaviour.h"
#include "weapons/bullet_controller.h"
#include "weapons/row_stats.h"

namespace rowfire {
namespace {

constexpr float kSlideKick = -0.55f;    // local z, relative
constexpr float kSlideKickTime = 0.1f;  // each way: 0.2 s in all
constexpr float kLabelFadeTime = 0.2f;

// GameTimer's timers run as tweens on this node, so completing them fires the timers.
rf::Node* TimeNode() {
  EX_TimeManager* time = EX_TimeManager::Instance();
  return time ? time->GetNode() : nullptr;
}

void CompleteTweensOn(rf::Node* node) {
  if (node) rf::Tweens::Complete(node);
}

}  // namespace

// A missing animator is logged but not fatal: later uses check the reference first. Hiding the bar
// also switches the hit volume off, so bullets do not count until ShowFillBar.
void WeaponController::Awake() {
  _collider = GetNode()->GetComponent<rf::Collider>();
  _animator = GetNode()->GetComponent<GunAnimator>();
  if (!_animator)
    rf::OnceLog::ForHost().Error(rf::OnNode("WeaponController", GetNode()->Name()),
                                 "no GunAnimator; it never fires");
  HideFillBar();
}

// The handlers hold weak references, so an event raised after the gun is gone does nothing. The
// tokens are kept because OnDisable needs them to unsubscribe.
void WeaponController::OnEnable() {
  rf::Ref<WeaponController> self(this);
  onGameStart_ = EventManager::OnGameStart.Add([self] {
    if (WeaponController* gun = self.Get()) gun->StartFireAnimation();
  });
  onFireRateIncrease_ = EventManager::OnFireRateIncrease.Add([self] {
    if (WeaponController* gun = self.Get()) gun->OnFireRateIncrease();
  });
  onPlayerHitFinWall_ = EventManager::OnPlayerHitFinWall.Add([self] {
    if (WeaponController* gun = self.Get()) gun->OnPlayerHitFinWall();
  });
}

void WeaponController::OnDisable() {
  EventManager::OnGameStart.Remove(onGameStart_);
  EventManager::OnFireRateIncrease.Remove(onFireRateIncrease_);
  EventManager::OnPlayerHitFinWall.Remove(onPlayerHitFinWall_);
  onGameStart_ = onFireRateIncrease_ = onPlayerHitFinWall_ = 0;
}

void WeaponController::StartFireAnimation() {
  // OnGameStart reaches waiting guns too; this check keeps them silent and leaves them
  // collectable, since Collect refuses a gun once _collected is set.
  if (_weaponState != WeaponState::Fire) return;
  _collected = true;
  // Completing the time node's tweens runs every pending timer of the game now, whoever started it.
  CompleteTweensOn(_slide.Get());
  CompleteTweensOn(TimeNode());
  CompleteTweensOn(_currentWeapon.Get());
  // The rate is copied before the fire bool is set, so the first cycle already runs at the current
  // value.
  OnFireRateIncrease();
  if (GunAnimator* animator = _animator.Get()) animator->SetBool(FIRE, true);
}

// Without stats the animator keeps its last rate. If none was ever set it reads as 0, and the gun
// fires its opening shot and then no more.
void WeaponController::OnFireRateIncrease() {
  const IRowStats* stats = RowStats();
  GunAnimator* animator = _animator.Get();
  if (stats && animator) animator->SetFloat(FIRE_RATE, stats->BulletRate());
}

// Recoil and sound come first and do not depend on a bullet: they still play when the game
// manager, pool or spawn point is absent.
void WeaponController::FireBullet() {
  SlideBarrel();
  rf::Audio::Play(rf::Sfx::Shot, 0.6f);
  EX_GameManager* game = EX_GameManager::Instance();
  ObjectPool* pool = ObjectPool::Instance();
  rf::Node* spawn = _bulletSpawn.Get();
  if (!game || !pool || !spawn) return;
  rf::Node* bullet =
      pool->GetPooledObject(game->bulletTemplate, spawn->Position(), rf::Quat(1, 0, 0, 0), nullptr);
  if (!bullet) {
    rf::OnceLog::ForHost().Error(
        "EX_GameManager.bulletTemplate is not set or not in ObjectPool.objectsToPool; "
        "guns fire nothing");
    return;
  }
  // A copy handed out again in the frame it came back must not sweep its way from its last flight.
  if (auto* body = bullet->GetComponent<rf::Rigidbody>()) body->SetPosition(spawn->Position());
  auto* flight = bullet->GetComponent<BulletBehaviour>();
  if (!flight) {
    rf::OnceLog::ForHost().Error(rf::OnNode("bullet template", bullet->Name()),
                                 "no BulletBehaviour");
    return;
  }
  // Pooled bullets are reused, so level and damage are written on every shot rather than left from
  // an earlier flight.
  if (BulletController* look = flight->bulletController.Get()) look->SetLevel(_currentLevel);
  const IRowStats* stats = RowStats();
  const float multiplier = stats ? stats->dmgMultiplier() : 1.0f;
  // A multiplier of 1.5 and a base damage of 2 give 3; without stats the multiplier is 1.
  flight->SetDamage(multiplier * static_cast<float>(_currentDamage));
}

void WeaponController::SlideBarrel() {
  rf::Node* slide = _slide.Get();
  if (!slide) return;
  // A shot inside the last recoil snaps the slide back to rest before it kicks again.
  rf::Tweens::Complete(slide);
  // The kick is relative to where the slide stands: from z = 0 it goes to -0.55 and returns.
  // Started in mid-recoil it would take that point as its rest and the slide would drift, hence
  // the Complete above. At 30 shots per second a shot comes about every 0.03 s, well inside the
  // 0.2 s recoil.
  rf::Tween::MoveLocalZ(slide, kSlideKick, kSlideKickTime).Relative().Loops(2, rf::Loop::Yoyo);
}

void WeaponController::ShowFillBar() {
  if (rf::UiImage* bar = _fillbar.Get())
    if (rf::Node* root = bar->GetNode()->Parent()) root->SetActive(true);
  if (rf::BoxCollider* hit = _hitCollider.Get()) hit->SetEnabled(true);
  // The need starts at 0 and SetFillBar does nothing while it is 0, so it has to be looked up
  // before the bar is drawn.
  _currentEvolveNeedCount = LevelUpBulletCount(_currentEvolveCount);
  SetFillBar();
}

// Three hits of four needed fill the bar to 0.75. The casts avoid integer division, which would
// give 0 until the bar was full.
void WeaponController::SetFillBar() {
  rf::UiImage* bar = _fillbar.Get();
  if (!bar || _currentEvolveNeedCount <= 0) return;
  bar->SetFillAmount(static_cast<float>(_currentHitCount) /
                     static_cast<float>(_currentEvolveNeedCount));
}

void WeaponController::HideFillBar() {
  if (rf::UiImage* bar = _fillbar.Get())
    if (rf::Node* root = bar->GetNode()->Parent()) root->SetActive(false);
  if (rf::BoxCollider* hit = _hitCollider.Get()) hit->SetEnabled(false);
}

int WeaponController::LevelUpBulletCount(int evolve_count) const {
  const EX_GameManager* game = EX_GameManager::Instance();
  const std::vector<int>* counts = game ? &game->weaponsLevelUpBulletCounts : nullptr;
  if (!counts || counts->empty()) {
    rf::OnceLog::ForHost().Error(
        "EX_GameManager.weaponsLevelUpBulletCounts is empty; every evolve needs 1 hit");
    return 1;
  }
  // For {5, 10, 20} an evolve count of 7 uses the last entry, 20, and -1 uses the first, 5. The
  // max must come before the cast: a negative number cast to size_t becomes huge and would pick
  // the last entry instead.
  const size_t index = std::min(static_cast<size_t>(std::max(evolve_count, 0)), counts->size() - 1);
  const int need = (*counts)[index];
  // A need of 0 would evolve the gun on every hit while SetFillBar refused to draw.
  if (need >= 1) return need;
  rf::OnceLog::ForHost().Error("EX_GameManager.weaponsLevelUpBulletCounts/" +
                               std::to_string(index) + " is " + std::to_string(need) +
                               "; it must be at least 1, so 1 is used");
  return 1;
}

// Only the alpha changes here, so a label whose node OnPlayerHitFinWall has switched off stays
// hidden.
void WeaponController::ShowLevelText() {
  rf::Tween::TextAlpha(_levelText.Get(), 1.0f, kLabelFadeTime);
}
void WeaponController::HideLevelText() {
  rf::Tween::TextAlpha(_levelText.Get(), 0.0f, kLabelFadeTime);
}

}  // namespace rowfire

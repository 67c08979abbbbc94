#pragma once
// A gun: its state, the game events it listens to, its shots, and the one level that decides its
// model, attachments, level-texture row, "Lv." label and base damage.
//
// The gun node carries this component, a GunAnimator (which calls FireBullet once per shot while
// its bool "Fire" is true), the touch trigger as the node's first collider (a SphereCollider), the
// bullet hit volume `_hitCollider` (a BoxCollider on the same node, so bullets that enter it find
// this IDamageable), the `_levelText` label, the fill bar root with `_fillbar` under it, the
// `_bulletSpawn` node and the model holder `_weapons`. Each child of `_weapons` is one model, in
// level order; under each model, by child index: 0 to 4 the attachments (hidden in the data),
// 5 the slide, 6 the magazine holder (child 0 the magazine), the last child the muzzle point.
// Renderers carry the level texture as a material named "texture 1"; the gun works on each
// renderer's own copy of it, "texture 1 (Instance)".
//
// Levels rise only through the evolve operations below. During an animated evolve the level field
// lags: it takes the new value when the model's spin completes, while label, model and bullet spawn
// point change at the call (or 0.2 s later when the model changes).
#include <cstdint>

#include "framework/event_manager.h"
#include "framework/interfaces.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "weapons/gun_animator.h"

namespace rf {
class BoxCollider;
class Collider;
class ParticleBurst;
class TextLabel;
class UiImage;
class MeshRenderer;
class Template;
}  // namespace rf

namespace rowfire {

class EX_GameManager;

class WeaponController : public rf::Component,
                         public ICollectable,
                         public IDamageable,
                         public IShotEvent {
 public:
  enum class WeaponState : int32_t { Idle = 0, Fire = 1, Merge = 2, Death = 3 };

  static constexpr std::string_view FIRE = GunAnimator::kFire;
  static constexpr std::string_view FIRE_RATE = GunAnimator::kFireRate;
  static constexpr std::string_view DEATH = GunAnimator::kDeath;

  // --- editor-set
  WeaponState _weaponState = WeaponState::Idle;
  rf::Ref<rf::ParticleBurst> _muzzleParticle;  // nothing plays it
  rf::Ref<rf::TextLabel> _levelText;           // read directly by doors and crates
  rf::Ref<rf::Node> _weapons;                  // the model holder
  rf::Ref<rf::Node> _bulletSpawn;
  int32_t _currentLevel = 0;
  rf::Ref<rf::UiImage> _fillbar;  // its parent is the fill bar root
  rf::Ref<rf::BoxCollider> _hitCollider;

  // --- read-only properties
  bool Collected() const { return _collected; }
  rf::Node* CurrentWeapon() const { return _currentWeapon.Get(); }
  int CurrentDamage() const { return _currentDamage; }
  WeaponState weaponState() const { return _weaponState; }
  int CurrentLevel() const { return _currentLevel; }
  void SetCurrentLevel(int level) { _currentLevel = level; }
  // State that no property of the game exposes; for tests and tools.
  rf::Node* Slide() const { return _slide.Get(); }
  int AttachmentLevel() const { return _attachmentLevel; }
  int CurrentEvolveCount() const { return _currentEvolveCount; }
  int CurrentEvolveNeedCount() const { return _currentEvolveNeedCount; }
  int CurrentHitCount() const { return _currentHitCount; }
  GunAnimator* Animator() const { return _animator.Get(); }

  // --- state and firing
  // Starts firing when the gun is in Fire (the OnGameStart handler; also after a collection and
  // after the evolve that ends a merge). First finishes the slide's recoil, every pending timer of
  // the game and every tween on the current model.
  void StartFireAnimation();
  // Copies PlayerStatManager.BulletRate into the animator's "FireRate".
  void OnFireRateIncrease();
  // One shot: the slide recoils, a pooled bullet leaves the bullet spawn along world +z with this
  // gun's level (its colour) and damage dmgMultiplier() x CurrentDamage().
  void FireBullet() override;
  void SetWeaponState(WeaponState weaponState) { _weaponState = weaponState; }
  // Sets the level field only: model, label and texture stay until the next load or evolve.
  void SetLevel(int level) { _currentLevel = level; }
  // The evolve bar of a waiting gun, shown once it lands on the track; bullets hit the gun only
  // while it shows. Counters keep their values while it is hidden.
  void ShowFillBar();
  void HideFillBar();
  // Fade the level label in (alpha 1) or out (alpha 0) over 0.2 s.
  void ShowLevelText();
  void HideLevelText();

  // --- level, evolve and looks
  // Shows the model, attachments and texture row of `level` at once; callers set the level first.
  void LoadWeapon(int level);
  // Switches to the model of `level` (animated when one shows already), sets the label and moves
  // the bullet spawn to the model's muzzle point. Does not set the level field.
  void SetWeapon(int level);
  // At game start: the player's starting gun takes the saved level and lifts every other
  // level-dependent object of the scene.
  void LoadEvolve(int level);
  // The same lifting after a purchase, without reloading this gun: doors and crates reset their
  // guns, then `level` is added to every other active gun's level.
  void OnEvolveSetLevelElements(int level);
  // The evolve after an upgrade purchase (with the attachment show-off sequence).
  void EvolveIncremental(int level);
  // Evolves a merge survivor to `level`, then fires and, 0.4 s later, looks for the next merge
  // (any pair when `door`, else neighbours).
  void EvolveAndFire(int level, bool door);
  // One level up (enough bullets hit the gun).
  void EvolveBullet();
  // Tweens every material colour of the current model to `color` over 0.2 s.
  void SetGunColor(const rf::Color& color);

  // --- merging, contacts and the attachment sequence (hooks for the other gun behaviours)
  void CheckMerge();
  void CheckMergeAll();
  void Merge(WeaponController* weaponController);
  void MergeWithDoor(WeaponController* weaponController);
  static void SortChildrenByXPosition(rf::Node* parent);
  // A waiting gun joins `otherWeapon`'s row; it fires 0.3 s later unless a merge claimed it.
  void Collect(rf::Node* otherWeapon) override;
  // One bullet hit on a waiting gun: every hit counts as one towards its evolve bar.
  void Hit(float damage) override;
  // The gun dies at a finish wall: grey, out of the row, its label hidden. It keeps its state and
  // colliders.
  void OnPlayerHitFinWall();
  // A row gun touching something: collects waiting guns, lets track objects and finish walls
  // react, picks up loose money and closes the row up at the finish line.
  void OnTriggerEnter(rf::Collider& other) override;

  // --- lifecycle
  void Awake() override;
  friend struct AttachmentSequence;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SlideBarrel();
  void PickUpMoney(rf::Collider& money);
  void ShowMoneyText(const EX_GameManager& game, const rf::Template& text);
  void SetFillBar();
  void SetLevelText(int level);
  void LoadAttachment();
  void SetAttachmentInRun();
  void LoadTexture();
  void LoadTexturePrevious(rf::MeshRenderer* renderer);
  void SetTexture();
  // Slides the level texture of the current model to the row of `level` over 0.3 s.
  void SetTexture(int level);
  void SetAttachment();

  int ModelCount() const;
  void ChooseModel(int model_step);
  void PlaceBulletSpawn();
  // The model holder turns once about its local x axis / swells to 1.22 and back.
  rf::TweenHandle Spin(float seconds);
  rf::TweenHandle Pulse(float seconds);
  void CompleteModelHolderTweens();
  // Evolve count -> hits needed, the last entry past the end; at least 1 whatever the data says.
  int LevelUpBulletCount(int evolve_count) const;

  int32_t _currentDamage = 1;
  int32_t _attachmentLevel = 0;
  rf::Ref<rf::Node> _slide;
  rf::Ref<rf::Node> _currentWeapon;
  rf::Ref<rf::Collider> _collider;
  rf::Ref<GunAnimator> _animator;
  bool _collected = false;
  int32_t _currentEvolveCount = 0;
  int32_t _currentEvolveNeedCount = 0;
  int32_t _currentHitCount = 0;

  GameEvent::Token onGameStart_ = 0;
  GameEvent::Token onFireRateIncrease_ = 0;
  GameEvent::Token onPlayerHitFinWall_ = 0;
};

}  // namespace rowfire

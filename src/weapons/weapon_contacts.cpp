// What a gun does when it touches something, when bullets hit it, and when it dies at a finish
// wall. Waiting guns (Idle) leave every contact to the row gun on the other side.
#include <algorithm>

#include "framework/ex_game_manager.h"
#include "framework/object_pool.h"
#include "framework/time_manager.h"
#include "platform/audio/audio.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "player/player_controller.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {
namespace {

constexpr float kMoneyPerPiece = 35.0f;
constexpr float kMoneyTextHeight = 3.0f;
constexpr float kMoneyTextLife = 2.0f;
constexpr float kMoneyEffectHeight = 0.75f;
constexpr float kMoneyEffectAhead = 1.0f;
constexpr float kMoneyEffectLife = 2.0f;
constexpr float kFinishSpacing = 0.5f;
constexpr float kLabelScaleTime = 0.1f;
constexpr float kJoinTime = 0.5f;
constexpr float kFireDelay = 0.3f;
const rf::Color kDeadGrey(0.5f, 0.5f, 0.5f, 1.0f);

// Null when there is no game manager or it has no player, so callers check the result.
PlayerController* Player() {
  EX_GameManager* game = EX_GameManager::Instance();
  return game ? game->player.Get() : nullptr;
}

size_t RowSize() {
  PlayerController* player = Player();
  rf::Node* row = player ? player->Weapons() : nullptr;
  return row ? row->ChildCount() : 0;
}

}  // namespace

void WeaponController::OnTriggerEnter(rf::Collider& other) {
  if (_weaponState == WeaponState::Idle) return;
  rf::Node* node = other.GetNode();
  // Collecting and interacting are separate checks, so an object that offers both gets both calls,
  // Collect first.
  if (auto* collectable = node->GetComponent<ICollectable>()) collectable->Collect(GetNode());
  auto* interactable = node->GetComponent<IInteractable>();
  if (node->CompareTag("FinWall")) {
    // With two or more guns in the row the wall is told which gun touched it; a row of one, or no
    // row at all, takes the call without a gun.
    if (interactable && RowSize() >= 2)
      interactable->Interact(this);
    else if (interactable)
      interactable->Interact();
  } else if (interactable) {
    interactable->Interact();
  }
  // Money that still has a parent is left alone; only a piece standing free in the scene is picked
  // up.
  if (node->CompareTag("FinMoney") && !node->Parent()) PickUpMoney(other);
  if (node->CompareTag("Finish")) {
    // Switched off at the first touch, so the guns that follow in the row do not set off the
    // finish line again.
    other.SetEnabled(false);
    if (PlayerController* player = Player()) player->_distanceBetweenObjectsX = kFinishSpacing;
  }
}

// Lent by the pool when the pool keeps money texts: pickups come in bursts at the finish.
void WeaponController::ShowMoneyText(const EX_GameManager& game, const rf::Template& text) {
  rf::Node* self = GetNode();
  const rf::Vec3 at = self->Position() + rf::Vec3(0.0f, kMoneyTextHeight, 0.0f);
  const rf::Quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  // Without a pool, or when the pool hands out nothing, a fresh copy is made below and destroyed
  // after the same time.
  if (ObjectPool* pool = ObjectPool::Instance()) {
    if (rf::Node* popup = pool->GetPooledObject(game.moneyText, at, upright, self)) {
      pool->ReturnToPool(popup, kMoneyTextLife);
      return;
    }
  }
  rf::Host& host = rf::Host::Current();
  host.GetScene().Destroy(host.Instantiate(text, at, upright, self), kMoneyTextLife);
}

// The collider goes off first, so a second gun reaching the same piece cannot earn from it again.
// The text and the hook are both optional: without them the sound, the effect and the hiding of
// the piece still happen.
void WeaponController::PickUpMoney(rf::Collider& money) {
  money.SetEnabled(false);
  rf::Audio::Play(rf::Sfx::Coin);
  const EX_GameManager* game = EX_GameManager::Instance();
  if (const rf::Template* text = game ? game->moneyText.asset.get() : nullptr)
    ShowMoneyText(*game, *text);
  rf::Node* piece = money.GetNode();
  const rf::Vec3 at = piece->Position();
  if (auto earn = WeaponHooks::Installed().earn_run_money) earn(kMoneyPerPiece, at);
  PlayEffect(Effect::MoneyCollect, rf::Vec3(at.x, kMoneyEffectHeight, at.z + kMoneyEffectAhead),
             kMoneyEffectLife);
  piece->SetActive(false);
}

void WeaponController::Collect(rf::Node* otherWeapon) {
  if (_collected || !otherWeapon) return;
  if (rf::TextLabel* label = _levelText.Get())
    rf::Tween::Scale(label->GetNode(), 1.0f, kLabelScaleTime);
  HideFillBar();
  rf::Audio::Play(rf::Sfx::Collect);
  rf::Node* row = otherWeapon->Parent();
  GetNode()->SetParent(row);
  rf::Tween::MoveLocalZ(GetNode(), 0.0f, kJoinTime);
  // Sorting comes after the change of parent, because the new gun has to be among the row's
  // children to get its place.
  SortChildrenByXPosition(row);
  rf::Ref<WeaponController> self(this);
  // The wait can end early, since another gun's StartFireAnimation completes all pending timers.
  // The weak reference covers a gun destroyed meanwhile. Fire is set before the last two calls
  // because StartFireAnimation returns in any other state; if CheckMerge moves the gun out of
  // Fire, it does not start shooting.
  GameTimer(kFireDelay, [self] {
    WeaponController* gun = self.Get();
    if (!gun || gun->_weaponState == WeaponState::Merge) return;
    gun->_weaponState = WeaponState::Fire;
    gun->CheckMerge();
    gun->StartFireAnimation();
  });
}

// The damage is ignored. With hit counts {3, 5} the third hit evolves the gun and raises the need
// to 5. Five hits later the evolve count would be 2, past the end, so it goes back to 1 and every
// further evolve needs 5 again.
void WeaponController::Hit(float) {
  if (_weaponState == WeaponState::Death) return;
  _currentHitCount += 1;
  SetFillBar();
  if (_currentHitCount < _currentEvolveNeedCount) return;
  _currentHitCount = 0;
  _currentEvolveCount += 1;
  const EX_GameManager* game = EX_GameManager::Instance();
  const int entries = game ? static_cast<int>(game->weaponsLevelUpBulletCounts.size()) : 0;
  if (_currentEvolveCount < entries)
    _currentEvolveNeedCount = LevelUpBulletCount(_currentEvolveCount);
  else
    _currentEvolveCount = std::max(entries - 1, 0);
  // Drawn a second time because the hit count is back at 0 and the need may have changed.
  SetFillBar();
  EvolveBullet();
}

void WeaponController::OnPlayerHitFinWall() {
  SetGunColor(kDeadGrey);
  EventManager::OnPlayerHitFinWall.Remove(onPlayerHitFinWall_);
  onPlayerHitFinWall_ = 0;
  // The row is remembered before the gun leaves it, as the sort below must run on the old parent,
  // now without this gun.
  rf::Node* row = GetNode()->Parent();
  GetNode()->SetParent(nullptr);
  if (GunAnimator* animator = _animator.Get()) animator->SetTrigger(DEATH);
  SortChildrenByXPosition(row);
  if (rf::TextLabel* label = _levelText.Get()) label->GetNode()->SetActive(false);
}

}  // namespace rowfire

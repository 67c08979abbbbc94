/*
 * Runs a crate from set-up to break. SetMaxHealth fixes the health and how many pile bullets a
 * point of damage is worth; Hit then tweens the health down and sends that many bullets off, while
 * Update and the end of the tween check for a break. Break and Kill empty the pile and drop the
 * platform, and only when it has landed are the gun released and the shell burst. `broken_` marks
 * a crate on this path, where Hit and Interact do nothing more. Much of the work happens in
 * delayed callbacks, which hold weak references and look things up again.
 */
#include "track/collectable_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/number_format.h"
#include "framework/number_text.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/text_label.h"
#include "track/collectable_bullet_controller.h"
#include "track/weapon_door_controller.h"
#include "weapons/row_stats.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

constexpr float kHealthTweenTime = 0.2f;
constexpr float kHopPower = 0.5f;
constexpr float kHopTime = 0.2f;
constexpr float kPileSwell = 0.4f;
constexpr float kPileSwellTime = 0.1f;
constexpr float kConveyorHeight = 1.75f;
constexpr float kConveyorAhead = 3.0f;
constexpr float kSendGap = 0.05f;
constexpr float kLabelDelay = 0.01f;
constexpr float kDropHeight = 0.5f;
constexpr float kDropTime = 0.2f;
constexpr float kGunAhead = 7.5f;
constexpr float kGunJump = 2.0f;
constexpr float kGunJumpTime = 0.3f;
constexpr float kGunLabelScale = 2.5f;
constexpr float kGunLabelScaleTime = 0.1f;
constexpr float kPieceSpread = 5.0f;
constexpr float kPieceLiftMin = 1.0f, kPieceLiftMax = 3.0f;
constexpr float kPieceForceMin = 40.0f, kPieceForceMax = 100.0f;
constexpr float kPiecesLinger = 1.0f;
constexpr float kPieceShrink = 0.01f;
constexpr float kPieceShrinkTime = 0.5f;
constexpr float kSinkY = -6.0f;
constexpr float kSinkTime = 0.5f;

rf::Scene& CurrentScene() {
  return rf::Host::Current().GetScene();
}

}  // namespace

// Example: start health 10, factor 0.5, level 5 and saved level 7 give 10 + 2 (2.5 goes to the
// even 2) + 2 (7 / 3 cut off) = 14.
int CollectableController::MaxHealthFor(int start_health, float factor, int level,
                                        int saved_level) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode. The sum is taken
  // in double, where every int and every float is exact, and saturates at the ends of int: a
  // huge factor or start health makes an unbreakable crate, never a wrapped one that breaks at
  // the first hit.
  const float bonus = std::nearbyint(factor * static_cast<float>(level));
  const double by_level = std::trunc(static_cast<double>(static_cast<float>(saved_level) / 3.0f));
  // A NaN bonus counts as 0, because clamp would let a NaN through and converting it to int is
  // undefined.
  const double sum =
      static_cast<double>(start_health) + (std::isnan(bonus) ? 0.0 : bonus) + by_level;
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(sum, kLowest, kHighest));
}

int CollectableController::PileSize() const {
  rf::Node* pile = _bullets.Get();
  return pile ? static_cast<int>(pile->ChildCount()) : 0;
}

// Null once ReleaseGun has detached the gun, so look it up each time instead of keeping the
// pointer.
rf::Node* CollectableController::Gun() const {
  rf::Node* platform = _platform.Get();
  return platform && platform->ChildCount() > 0 ? platform->Child(0) : nullptr;
}

// Gives the health tween an id of its own, so Hit and Break can complete it without touching the
// tweens on the platform or the bullets.
std::string CollectableController::HitId() const {
  return "hit" + std::to_string(Id().index);
}

void CollectableController::Awake() {
  _collider = GetNode()->GetComponent<rf::Collider>();
}

void CollectableController::Start() {
  if (rf::Node* gun = Gun()) {
    if (auto* weapon = gun->GetComponent<WeaponController>()) weapon->HideLevelText();
    // While the gun sits in the crate, the crate's own collider takes the shots and touches;
    // ReleaseGun switches this one on again.
    SetColliderEnabled(gun, false);
  } else {
    log_.Error(Where(*this, "CollectableController"), "_platform has no gun as its first child");
  }
  CaptureStartHealth();
}

// The first SetMaxHealth may come before this crate's own first frame; the editor value must be
// taken before it is replaced.
void CollectableController::CaptureStartHealth() {
  // Later calls change nothing, so repeated SetMaxHealth calls all compute from the editor value
  // and never from an earlier result.
  if (captured_) return;
  captured_ = true;
  startHealth = _maxHealth;
}

// Returns the bounded level and leaves `_weaponLevel` as it was set; the gun and the pile colours
// both go through here, so they agree.
int CollectableController::GunLevel() {
  const int bounded = weapon_level::Bounded(_weaponLevel);
  if (bounded != _weaponLevel)
    log_.Error(
        Where(*this, "CollectableController"),
        fmt::format("_weaponLevel is {}; a gun level lies within -{} .. {}, so {}", _weaponLevel,
                    weapon_level::kMaxLevel, weapon_level::kMaxLevel, bounded));
  return bounded;
}

void CollectableController::SetMaxHealth(int level) {
  CaptureStartHealth();
  auto* game = EX_GameManager::Instance();
  auto* levels = EX_LevelManager::Instance();
  _maxHealth = MaxHealthFor(startHealth, game ? game->collectableHpIncreaseFactor : 0.0f, level,
                            levels ? levels->currentLevelNumber : 0);
  // A maximum of at least 1 keeps the division below away from 0 and gives the crate some health
  // to lose.
  if (_maxHealth < 1) {
    log_.Error(Where(*this, "CollectableController"),
               fmt::format("the maximum health came to {}; using 1", _maxHealth));
    _maxHealth = 1;
  }
  _currentHealth = static_cast<float>(_maxHealth);
  // A pile of 15 on a crate of 20 health gives 0.75 bullets per point. The rate stays as it is
  // while the pile shrinks.
  _damageToDropPiece = static_cast<float>(PileSize()) / static_cast<float>(_maxHealth);
  if (rf::TextLabel* text = _currentHealthText.Get()) text->SetText(GeneralNumber(_currentHealth));
  rf::Node* gun_node = Gun();
  auto* gun = gun_node ? gun_node->GetComponent<WeaponController>() : nullptr;
  if (gun) gun->SetCurrentLevel(GunLevel());
  FindNearestConveyor();
  rf::Ref<CollectableController> self(this);
  // The label reads the level back from the gun, so the gun's level is set above first. Levels are
  // shown from 1: level 0 reads "Lv.1".
  GameTimer(kLabelDelay, [self] {
    CollectableController* crate = self.Get();
    if (!crate) return;
    rf::Node* g = crate->Gun();
    auto* weapon = g ? g->GetComponent<WeaponController>() : nullptr;
    if (rf::TextLabel* label = crate->_weaponLevelText.Get(); label && weapon)
      label->SetText(fmt::format("Lv.{}", weapon->CurrentLevel() + 1));
  });
  if (rf::Node* pile = _bullets.Get())
    for (const auto& child : pile->Children())
      if (auto* bullet = child->GetComponent<CollectableBulletController>())
        bullet->SetColor(GunLevel());
}

void CollectableController::Hit(float damage) {
  if (broken_) return;
  // The previous hit's tween has to reach its end value first. Otherwise this hit would subtract
  // from a half-lowered health and part of the earlier damage would be lost.
  rf::Tweens::Complete(HitId());
  _damaged = true;
  const float d = DamageOn(damage);
  rf::Ref<CollectableController> self(this);
  rf::Tween::To([self] { return self.Get()->_currentHealth; },
                [self](float v) { self.Get()->_currentHealth = v; }, _currentHealth - d,
                kHealthTweenTime, this)
      .Id(HitId())
      .OnComplete([self] {
        CollectableController* crate = self.Get();
        if (!crate) return;
        crate->_damaged = false;
        crate->CheckBreak();
      });
  // Bounds the health as it stands now. The end value given to the tween is not bounded, so it may
  // lie below 0, which CheckBreak treats like 0.
  _currentHealth = std::clamp(_currentHealth, 0.0f, static_cast<float>(_maxHealth));

  if (rf::Node* platform = _platform.Get()) {
    // Finishing the last hop first puts the platform back at rest. The next line takes its
    // position as the landing point, so a platform caught in mid-air would creep upwards with
    // quick hits.
    rf::Tweens::Complete(platform);
    rf::Tween::JumpLocal(platform, platform->LocalPosition(), kHopPower, 1, kHopTime);
  }
  if (rf::Node* pile = _bullets.Get())
    for (const auto& child : pile->Children()) {
      // The swell is relative to the current scale, so a bullet still swollen from the last hit
      // would end up bigger after each one.
      rf::Tweens::Complete(child.get());
      rf::Tween::Scale(child.get(), rf::Vec3(kPileSwell), kPileSwellTime)
          .Relative()
          .Loops(2, rf::Loop::Yoyo);
    }

  // Whole bullets leave, the fraction waits for the next hit. At 0.75 bullets per point, a first
  // hit of 1 gives x = 0.75, sends none and keeps 0.75; a second gives 1.5, sends one and keeps
  // 0.5.
  const float x = d * _damageToDropPiece + _remainingValue;
  const float n = std::floor(std::max(x, 0.0f));
  _remainingValue = x - n;
  FindNearestConveyor();
  // At 0 health the break sends the whole pile, so nothing is sent here.
  if (_currentHealth <= 0.0f) return;
  // The limit is applied while n is still a float, so a huge hit cannot overflow the int.
  const int count = static_cast<int>(std::min(n, static_cast<float>(PileSize())));
  SendBulletConvyor(ConveyorTarget(), count);
}

// Takes x from the belt and z from the crate, so bullets land on the belt 3 units ahead of where
// they were knocked off. Without a belt they come down straight ahead of the crate.
rf::Vec3 CollectableController::ConveyorTarget() const {
  rf::Node* belt = _nearestConveyor.Get();
  const rf::Vec3 crate = GetNode()->Position();
  return {belt ? belt->Position().x : crate.x, kConveyorHeight, crate.z + kConveyorAhead};
}

void CollectableController::Update() {
  if (rf::Input::KeyDown(rf::Key::Space)) Hit(kSpaceKeyDamage);
  // `_damaged` holds only while a health tween runs, so an untouched crate does no text work.
  if (!_damaged) return;
  if (rf::TextLabel* text = _currentHealthText.Get())
    text->SetText(FormatNumber(_currentHealth, "n0"));
  CheckBreak();
}

// An empty pile breaks the crate even with health left.
void CollectableController::CheckBreak() {
  if (_currentHealth <= 0.0f || PileSize() == 0) Break();
}

void CollectableController::Break() {
  // Completing the health tween runs this check again; the crate breaks once.
  if (broken_) return;
  broken_ = true;
  rf::Tweens::Complete(HitId());
  // Comes after the tween is completed, since completing it writes the tween's own end value,
  // which is above 0 when an empty pile caused the break.
  _currentHealth = 0.0f;
  Kill();
}

void CollectableController::Kill() {
  // Set here too, because Kill can be called without going through Break.
  broken_ = true;
  if (PileSize() > 0) {
    FindNearestConveyor();
    SendBulletConvyor(ConveyorTarget(), PileSize());
  }
  if (rf::TextLabel* text = _currentHealthText.Get())
    if (rf::Node* display = text->GetNode()->Parent()) display->SetActive(false);
  if (rf::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  rf::Node* platform = _platform.Get();
  if (!platform) return log_.Error(Where(*this, "CollectableController"), "_platform is not set");
  // A hop or gun tween still running would pull against the drop, so both are ended before the
  // platform leaves the crate and moves on its own.
  rf::Tweens::Complete(platform);
  if (rf::Node* gun = Gun()) rf::Tweens::Complete(gun);
  platform->SetParent(nullptr);
  const rf::Vec3 crate = GetNode()->Position();
  rf::Ref<CollectableController> self(this);
  rf::Tween::Move(platform, rf::Vec3(crate.x, kDropHeight, crate.z), kDropTime)
      .Ease(rf::Ease::InQuad)
      .OnComplete([self] {
        if (CollectableController* c = self.Get()) {
          // The gun has to leave first: BurstShell schedules the platform's destruction, and a gun
          // still on it would go too.
          c->ReleaseGun();
          c->BurstShell();
        }
      });
}

void CollectableController::ReleaseGun() {
  rf::Node* gun = Gun();
  rf::Node* platform = _platform.Get();
  if (platform) platform->SetActive(false);
  if (!gun) return;
  // Detaching takes the gun out of the platform that was just hidden; as its child it would stay
  // hidden as well.
  gun->SetParent(nullptr);
  if (auto* weapon = gun->GetComponent<WeaponController>()) {
    weapon->ShowLevelText();
    weapon->ShowFillBar();
    if (rf::TextLabel* label = weapon->_levelText.Get())
      rf::Tween::Scale(label->GetNode(), kGunLabelScale, kGunLabelScaleTime);
  }
  SetColliderEnabled(gun, true);
  const rf::Vec3 crate = GetNode()->Position();
  rf::Tween::Jump(gun, rf::Vec3(crate.x, kDropHeight, crate.z + kGunAhead), kGunJump, 1,
                  kGunJumpTime);
  rf::Tween::Rotate(gun, rf::Vec3(0.0f), kGunJumpTime);
}

void CollectableController::BurstShell() {
  rf::Node* shell = _platformShattered.Get();
  if (!shell) {
    log_.Error(Where(*this, "CollectableController"), "_platformShattered is not set");
  } else {
    shell->SetParent(nullptr);
    shell->SetActive(true);
    rf::Random& random = rf::Random::Current();
    const rf::Vec3 centre = shell->Position();
    for (const auto& piece : shell->Children()) {
      auto* body = piece->GetComponent<rf::Rigidbody>();
      if (!body) continue;
      // Two locals fix the order of the random draws, which C++ leaves open within one expression.
      // A piece 0.2 to the side with lift 2 and strength 50 gets (0.2 * 5, 2, 0) * 50 = (50, 100,
      // 0).
      const float lift = random.Range(kPieceLiftMin, kPieceLiftMax);
      const float strength = random.Range(kPieceForceMin, kPieceForceMax);
      body->AddForce(((piece->Position() - centre) * kPieceSpread + rf::Vec3(0, lift, 0)) *
                     strength);
    }
  }
  rf::Ref<CollectableController> self(this);
  rf::Ref<rf::Node> shell_ref(shell), platform_ref(_platform.Get());
  // Runs without a shell too: the platform and the crate's node are removed either way.
  GameTimer(kPiecesLinger, [self, shell_ref, platform_ref] {
    rf::Scene& s = CurrentScene();
    if (rf::Node* pieces = shell_ref.Get()) {
      for (const auto& piece : pieces->Children()) {
        rf::Ref<rf::Node> p(piece.get());
        rf::Tween::Scale(piece.get(), kPieceShrink, kPieceShrinkTime).OnComplete([p] {
          if (rf::Node* n = p.Get()) CurrentScene().Destroy(n);
        });
      }
      s.Destroy(pieces, kPieceShrinkTime);
    }
    // The emptied platform is hidden; nothing needs it any more.
    if (rf::Node* platform = platform_ref.Get()) s.Destroy(platform);
    if (CollectableController* c = self.Get()) s.Destroy(c->GetNode());
  });
}

// Picks the belt and the shredder from the same door, so bullets end at the door whose belt they
// ride. On equal distances the first door found wins. When none has a belt, the earlier choice
// stays.
rf::Node* CollectableController::FindNearestConveyor() {
  const rf::Vec3 here = GetNode()->Position();
  float best = 0.0f;
  bool found = false;
  for (WeaponDoorController* door : CurrentScene().FindComponents<WeaponDoorController>()) {
    rf::Node* belt = door->conveyor();
    if (!belt) continue;
    const float distance = glm::distance(here, belt->Position());
    // `found` is needed because `best` starts at 0, which no distance could beat.
    if (found && distance >= best) continue;
    found = true;
    best = distance;
    _nearestConveyor = belt;
    _shredder = door->shredder();
  }
  if (!found)
    log_.Error(Where(*this, "CollectableController"),
               "no weapon door in the scene: knocked-off bullets have nowhere to go");
  return _nearestConveyor.Get();
}

void CollectableController::SendBulletConvyor(const rf::Vec3& pos, int count) {
  rf::Node* pile = _bullets.Get();
  if (!pile) return;
  const rf::Vec3 crate = GetNode()->Position();
  float delay = 0.0f;
  for (int i = 0; i < count && pile->ChildCount() > 0; ++i) {
    // Takes child 0 each time, as detaching a bullet moves the next one up. This also lowers
    // PileSize, which CheckBreak looks at.
    rf::Node* bullet = pile->Child(0);
    rf::Tweens::Complete(bullet);
    bullet->SetParent(nullptr);
    if (auto* b = bullet->GetComponent<CollectableBulletController>())
      b->Collect(bullet->Position() - crate, _shredder.Get(), pos, delay);
    // The first bullet waits 0 s, the second 0.05 s, the third 0.1 s, on top of the flight time in
    // Collect.
    delay += kSendGap;
  }
}

// Unlike a break, this sends no bullets and frees no gun. A crate that is already breaking ignores
// the touch, since its gun is on its way out.
void CollectableController::Interact() {
  if (broken_) return;
  if (rf::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  SinkAndDestroy(GetNode(), kSinkY, kSinkTime);
}

}  // namespace rowfire

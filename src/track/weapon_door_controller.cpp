/*
 * Turns damage and shredded bullets into stock, stock into rack bullets, and full racks into
 * filled doors. Hit and CollectBullet convert through _damageToDropPiece and end in Earn, which
 * adds whole bullets to the stock and banks the fraction in _remainingValue. Update then moves
 * stock into the racks through PlaceStock and PlaceOne, and a rack that fills up switches the rate
 * to the next door's. Start has to run first, because the rate stays 0 until it calls SetNeedFor.
 */
#include "track/weapon_door_controller.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "track/weapon_door_gun_door_controller.h"
#include "weapons/row_stats.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_level.h"

namespace rowfire {
namespace {

constexpr float kConveyorScroll = 0.6f;  // texture units per second
constexpr float kSlideTime = 0.2f;
constexpr float kLabelDelay = 0.01f;
constexpr float kXpPerDamage = 1.0f / 3.0f;
const rf::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// Earnings beyond this are dropped: the stock is an int and three racks never need more.
constexpr float kMaxStock = 1.0e9f;
}  // namespace

rf::Node* WeaponDoorController::conveyor() const {
  rf::MeshRenderer* renderer = _conveyorRenderer.Get();
  return renderer ? renderer->GetNode() : nullptr;
}

int WeaponDoorController::RackCount(int rack) const {
  // The cast only lets both accessors share one rack lookup; the count is read here, not changed.
  return const_cast<WeaponDoorController*>(this)->RackCountRef(rack);
}

int& WeaponDoorController::RackCountRef(int rack) {
  if (rack == 0) return _door1BulletCount;
  if (rack == 1) return _door2BulletCount;
  // Every index other than 0 and 1 lands here, so callers must keep rack within 0..2.
  return _door3BulletCount;
}

rf::Node* WeaponDoorController::Door(int index) const {
  // Only the upper bound is checked, so index must not be negative. A short _doors list gives
  // null, which callers treat as a door to skip.
  return index < static_cast<int>(_doors.size()) ? _doors[static_cast<size_t>(index)].Get()
                                                 : nullptr;
}

void WeaponDoorController::Start() {
  if (_maxBulletCount < 1) {
    log_.Error(Where(*this, "WeaponDoorController"), "_maxBulletCount must be at least 1");
    _maxBulletCount = 1;
  }
  // Every rack bullet is a node of its own: a count in the millions built nodes until the memory
  // ran out once the first bullets arrived.
  if (_maxBulletCount > kMaxRackBullets) {
    log_.Error(Where(*this, "WeaponDoorController"),
               fmt::format("_maxBulletCount {} is above {}; a rack holds {}", _maxBulletCount,
                           kMaxRackBullets, kMaxRackBullets));
    _maxBulletCount = kMaxRackBullets;
  }
  // This comes after both clamps because the rate is computed from _maxBulletCount.
  SetNeedFor(_doorLevel);
}

// A need of zero or less, or a missing entry, earns nothing instead of an endless stock.
void WeaponDoorController::SetNeedFor(int door) {
  if (door < 0 || door >= static_cast<int>(_doorNeedXps.size())) {
    log_.Error(Where(*this, "WeaponDoorController"),
               fmt::format("_doorNeedXps has no element {}: the door earns nothing", door));
    // With a rate of 0, Earn gets back just the banked fraction, so the stock stays as it is.
    _damageToDropPiece = 0.0f;
    return;
  }
  const int need = _doorNeedXps[static_cast<size_t>(door)];
  if (need <= 0) {
    log_.Error(Where(*this, "WeaponDoorController"),
               fmt::format("_doorNeedXps[{}] is {}: the door earns nothing", door, need));
    _damageToDropPiece = 0.0f;
    return;
  }
  // Rack bullets per XP: 120 bullets over a need of 240 gives 0.5.
  _damageToDropPiece = static_cast<float>(_maxBulletCount) / static_cast<float>(need);
}

void WeaponDoorController::Hit(float damage) {
  // At a rate of 0.5 with nothing banked, a DamageOn result of 33 is worth 11 XP, or 5.5 bullets:
  // 5 go to the stock and 0.5 is banked.
  Earn(_remainingValue + _damageToDropPiece * (DamageOn(damage) * kXpPerDamage));
}

void WeaponDoorController::CollectBullet(int level) {
  // The level counts as XP directly, without DamageOn or the one-third factor.
  Earn(_damageToDropPiece * static_cast<float>(level) + _remainingValue);
}

void WeaponDoorController::Earn(float x) {
  // A NaN, infinite or negative total is dropped whole, which leaves the stock and the banked
  // fraction untouched.
  if (!std::isfinite(x) || x < 0.0f) return;
  const float n = std::floor(x);
  _remainingValue = x - n;
  const float room = kMaxStock - static_cast<float>(_StockedBulletCount);
  // Limiting to the room before the cast keeps the value within int range. Whole bullets beyond
  // the room are lost, while the fraction stays banked.
  _StockedBulletCount += static_cast<int>(std::min(n, std::max(room, 0.0f)));
}

void WeaponDoorController::Update() {
  if (rf::MeshRenderer* belt = _conveyorRenderer.Get())
    if (rf::Material* m = belt->MutableMaterial())
      m->SetTextureOffset(m->TextureOffset() +
                          rf::Vec2(0.0f, -kConveyorScroll * rf::Time::DeltaTime()));
  if (_StockedBulletCount < kPlaceBatch) return;
  PlaceStock();
}

void WeaponDoorController::PlaceStock() {
  int i = 0;
  // The bound is worked out again after each bullet as the stock shrinks. A stock of 10 places one
  // and leaves 9, which then waits; a stock of 100 places 9 in this frame.
  do {
    // The search restarts at rack 0 for each bullet, so when one bullet fills a rack the next goes
    // to the following rack in the same frame.
    int rack = 0;
    while (rack < kRacks && RackCount(rack) >= _maxBulletCount) ++rack;
    if (rack == kRacks) return;  // every rack is full: the rest of the loop would place nothing
    PlaceOne(rack);
    --_StockedBulletCount;
    ++i;
  } while (i < _StockedBulletCount / kPlaceBatch);
}

void WeaponDoorController::PlaceOne(int rack) {
  int& count = RackCountRef(rack);
  rf::Node* spawn = rack < static_cast<int>(_bulletSpawnPoint.size())
                        ? _bulletSpawnPoint[static_cast<size_t>(rack)].Get()
                        : nullptr;
  if (spawn && _bulletTemplate) {
    // Before it is raised below, count is also the index of the next free slot. Past the last
    // child the bullet is parented to the spawn node itself.
    rf::Node* slot = static_cast<size_t>(count) < spawn->ChildCount()
                         ? spawn->Child(static_cast<size_t>(count))
                         : spawn;
    if (slot == spawn)
      log_.Error(Where(*this, "WeaponDoorController"),
                 fmt::format("_bulletSpawnPoint[{}] has fewer slots than _maxBulletCount", rack));
    const float turn = static_cast<float>(rf::Random::Current().Range(0, 360));
    rf::Node* bullet = rf::Host::Current().Instantiate(*_bulletTemplate.asset, spawn->Position(),
                                                       rf::EulerToQuat(rf::Vec3(0.0f, 0.0f, turn)));
    // Parenting comes before the tweens, since their zero targets are local to the slot: the
    // bullet slides from the spawn point to the slot's origin.
    bullet->SetParent(slot);
    rf::Tween::MoveLocal(bullet, rf::Vec3(0.0f), kSlideTime);
    rf::Tween::RotateLocal(bullet, rf::Vec3(0.0f), kSlideTime);
  } else {
    log_.Error(
        Where(*this, "WeaponDoorController"),
        fmt::format("no _bulletSpawnPoint[{}] or _bulletTemplate: rack bullets stay unseen", rack));
  }
  // The count rises even when no bullet could be shown, so missing visuals do not keep the door
  // from filling.
  ++count;
  // Testing for equality after a single step lets the fill run once, on the bullet that completes
  // the rack.
  if (count != _maxBulletCount) return;
  if (rf::Node* door = Door(rack))
    if (auto* gun_door = door->GetComponent<WeaponDoorGunDoorController>()) gun_door->Fill();
  // Later earnings use the next door's rate; stock already earned carries over unchanged. After
  // the last rack the old rate remains.
  if (rack + 1 < kRacks) SetNeedFor(rack + 1);
}

// A gun level past the bounds overflowed the damage and froze the door's release.
int WeaponDoorController::DoorGunLevel(int door) {
  // No range check here: the caller must first make sure that _weaponLevels has this element.
  const int level = _weaponLevels[static_cast<size_t>(door)];
  const int bounded = weapon_level::Bounded(level);
  if (bounded != level)
    log_.Error(Where(*this, "WeaponDoorController"),
               fmt::format("_weaponLevels[{}] is {}; a gun level lies within -{} .. {}, so {}",
                           door, level, weapon_level::kMaxLevel, weapon_level::kMaxLevel, bounded));
  return bounded;
}

void WeaponDoorController::SetWeaponLevels() {
  for (int i = 0; i < kRacks; ++i) {
    rf::Node* door = Door(i);
    auto* gun = door ? door->GetComponentInChildren<WeaponController>(true) : nullptr;
    if (!gun) continue;
    if (i < static_cast<int>(_weaponLevels.size()))
      gun->SetCurrentLevel(DoorGunLevel(i));
    else
      log_.Error(Where(*this, "WeaponDoorController"),
                 fmt::format("_weaponLevels has no element {}", i));
  }
  rf::Ref<WeaponDoorController> self(this);
  // Doors and guns are looked up again when the timer fires, as either may have gone by then.
  // Levels count from 0, so a gun at level 0 is labelled "Lv.1".
  GameTimer(kLabelDelay, [self] {
    WeaponDoorController* set = self.Get();
    if (!set) return;
    for (int i = 0; i < kRacks; ++i) {
      rf::Node* door = set->Door(i);
      if (!door) continue;
      auto* gun = door->GetComponentInChildren<WeaponController>(true);
      if (!gun) continue;
      if (auto* label = door->GetComponentInChildren<rf::TextLabel>(true))
        label->SetText(fmt::format("Lv.{}", gun->CurrentLevel() + 1));
      gun->SetGunColor(kBlack);
    }
  });
}

}  // namespace rowfire

/*
 * Runs one pooled flight from OnEnable to ReturnToPool. A flight ends either in Update, when the
 * timer runs out, or in Hit, when a trigger contact gets past both filters. Both ways turn the
 * collider off before the node goes back, and isHit blocks further contacts and timing after a
 * hit.
 */
#include "weapons/bullet_behaviour.h"

#include "framework/interfaces.h"
#include "framework/object_pool.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "weapons/row_stats.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {
namespace {
// The hit effect shows a little short of the bullet, on the side the row comes from.
constexpr rf::Vec3 kHitEffectOffset{0.0f, 0.0f, -1.0f};
constexpr float kHitEffectSeconds = 2.0f;
}  // namespace

void BulletBehaviour::OnEnable() {
  bulletRb = GetNode()->GetComponent<rf::Rigidbody>();
  // Set once per flight: nothing may slow or bend a bullet afterwards.
  if (rf::Rigidbody* rb = bulletRb.Get()) rb->SetVelocity(GetNode()->Forward() * bulletSpeed);
  const IRowStats* stats = RowStats();
  // The range is a time: 0.8 at the default 30 units per second carries about 24 units. Without
  // stats it is 0, and the first Update ends the flight.
  destroyTimer = stats ? stats->BulletRange() : 0.0f;
  isHit = false;
  if (rf::BoxCollider* box = bulletCollider.Get()) box->SetEnabled(true);
}

void BulletBehaviour::Update() {
  if (isHit) return;
  destroyTimer -= rf::Time::DeltaTime();
  if (destroyTimer > 0.0f) return;
  if (rf::BoxCollider* box = bulletCollider.Get()) box->SetEnabled(false);
  ReturnToPool();
}

bool BulletBehaviour::PassesThrough(const rf::Node& node) {
  const auto* target = node.GetComponent<IDamageable>();
  if (!target || target->PassesBullets()) return true;
  // The tag is checked last, so a damageable node tagged "Obstacle" still lets bullets through.
  return node.CompareTag("Obstacle");
}

bool BulletBehaviour::MissesGun(const rf::Collider& entered) {
  const auto* gun = entered.GetNode()->GetComponent<WeaponController>();
  // A gun with no _hitCollider set is missed by every contact, as no entered collider equals null.
  return gun && &entered != static_cast<const rf::Collider*>(gun->_hitCollider.Get());
}

void BulletBehaviour::OnTriggerEnter(rf::Collider& other) {
  rf::Node* node = other.GetNode();
  if (isHit || !node || PassesThrough(*node) || MissesGun(other)) return;
  Hit(*node);
}

void BulletBehaviour::Hit(rf::Node& target) {
  // Set before any damage is dealt, so another contact during this flight cannot deal it twice.
  isHit = true;
  if (rf::BoxCollider* box = bulletCollider.Get()) box->SetEnabled(false);
  const rf::Vec3 where = GetNode()->Position();
  if (auto* damageable = target.GetComponent<IDamageable>()) damageable->Hit(_damage);
  PlayEffect(Effect::BulletHit, where + kHitEffectOffset, kHitEffectSeconds);
  rf::Haptics::Play(rf::HapticPreset::Selection);
  rf::Audio::Play(rf::Sfx::Hit, 0.5f);
  ReturnToPool();
}

void BulletBehaviour::ReturnToPool() {
  if (auto* pool = ObjectPool::Instance()) pool->ReturnPooledObject(GetNode());
}

}  // namespace rowfire

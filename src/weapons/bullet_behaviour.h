#pragma once
// A bullet's flight: straight along its forward axis at bulletSpeed, for the range stat in seconds
// (PlayerStatManager.BulletRange), then back to the object pool. The first damageable node it
// enters takes its damage once; it flies on through Merge gates, through nodes tagged "Obstacle"
// and through anything that is not damageable.
//
// The bullet's node carries this component, its BulletController, a Rigidbody without gravity or
// drag, and the trigger box `bulletCollider`. Enabling (the pool handing the bullet out) starts a
// fresh flight: velocity, timer, hit flag and collider are reset; the gun then sets the damage.
#include "platform/scene/node.h"

namespace rf {
class BoxCollider;
class Rigidbody;
}  // namespace rf

namespace rowfire {

class BulletController;

class BulletBehaviour : public rf::Component {
 public:
  // Editor-set.
  float bulletSpeed = 30.0f;  // units per second
  rf::Ref<rf::BoxCollider> bulletCollider;
  rf::Ref<BulletController> bulletController;

  void SetDamage(float damage) { _damage = damage; }
  float Damage() const { return _damage; }
  float DestroyTimer() const { return destroyTimer; }
  bool IsHit() const { return isHit; }

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(rf::Collider& other) override;

  // Whether a bullet flies on through `node` rather than hitting it.
  static bool PassesThrough(const rf::Node& node);
  // A gun takes bullets only through its hit volume, which is on while its evolve bar shows; its
  // touch trigger on the same node lets them through.
  static bool MissesGun(const rf::Collider& entered);

 private:
  void Hit(rf::Node& target);
  void ReturnToPool();

  rf::Ref<rf::Rigidbody> bulletRb;
  float destroyTimer = 0.0f;  // seconds of flight left
  bool isHit = false;
  float _damage = 0.0f;
};

}  // namespace rowfire

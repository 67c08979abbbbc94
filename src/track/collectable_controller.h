#pragma once
// A crate on the track: a gun on its platform, a pile of bullets and a health number. Shots lower
// the health and knock pile bullets off towards the nearest weapon door's conveyor; at 0 health or
// an empty pile the crate breaks: the rest of the pile goes, the gun jumps forward onto the track
// and the shell bursts into physics pieces. A gun that runs into the crate sinks it, gun and all.
//
// The root node carries this component and its collider (bullets hit it, guns touch it).
// `_platform`'s first child is the gun; `_bullets`' children carry CollectableBulletController;
// `_platformShattered`'s children are pieces with a Rigidbody and a solid collider.
#include <string>

#include "framework/interfaces.h"
#include "platform/scene/node.h"
#include "track/track_util.h"

namespace rf {
class Collider;
class TextLabel;
}  // namespace rf

namespace rowfire {

class CollectableController : public rf::Component, public IDamageable, public IInteractable {
 public:
  static constexpr float kSpaceKeyDamage = 3.5f;

  // --- editor-set
  int _maxHealth = 10;  // replaced by the computed maximum at the first SetMaxHealth
  int _weaponLevel = 0;
  rf::Ref<rf::Node> _platform;
  rf::Ref<rf::Node> _platformShattered;
  rf::Ref<rf::Node> _bullets;
  rf::Ref<rf::TextLabel> _currentHealthText;
  rf::Ref<rf::TextLabel> _weaponLevelText;

  // --- state
  int startHealth = 0;
  float _currentHealth = 0.0f;
  float _damageToDropPiece = 0.0f;  // pile bullets per point of damage
  rf::Ref<rf::Node> _nearestConveyor;
  rf::Ref<rf::Node> _shredder;
  bool _damaged = false;
  float _remainingValue = 0.0f;

  int WeaponLevel() const { return _weaponLevel; }
  bool Broken() const { return broken_; }
  int PileSize() const;

  void Awake() override;
  void Start() override;
  void Update() override;

  // startHealth + round-half-even(collectableHpIncreaseFactor x level) + the saved level / 3.
  void SetMaxHealth(int level);
  void Hit(float damage) override;
  void Interact() override;
  void Interact(WeaponController*) override {}
  void Kill();
  rf::Node* FindNearestConveyor();
  // Sends the first `count` pile bullets to `pos`, 0.05 s apart.
  void SendBulletConvyor(const rf::Vec3& pos, int count);

  // The health formula on its own, for tools and tests.
  static int MaxHealthFor(int start_health, float factor, int level, int saved_level);

 private:
  int GunLevel();  // _weaponLevel, bounded
  void CaptureStartHealth();
  std::string HitId() const;
  void ShowHealth();
  void CheckBreak();
  void Break();
  void ReleaseGun();
  void BurstShell();
  rf::Node* Gun() const;
  rf::Vec3 ConveyorTarget() const;

  rf::Ref<rf::Collider> _collider;
  bool captured_ = false;
  bool broken_ = false;
  rf::OnceLog log_;
};

}  // namespace rowfire

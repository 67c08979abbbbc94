#pragma once
// The gun row: drives its body forward, steers it from swipes, keeps it on the track, applies
// platform and knock-back speed changes, and lines the guns up under its Weapons node.
#include "platform/scene/node.h"

namespace rf {
class Rigidbody;
}

namespace rowfire {

class PlayerController : public rf::Component {
 public:
  enum class PlatformStates { none = 0, backward = 1, forward = 2, left = 3, right = 4 };

  float clampValue = 3.5f;
  bool canMove = true;
  bool canShoot = true;
  bool ObstacleHit = false;
  float currentPlatformFactor = 0.0f;
  PlatformStates platformState = PlatformStates::none;
  float _distanceBetweenObjectsX = 0.7f;
  float currentSpeedSideways = 0.0f;
  float currentSpeed = 0.0f;

  rf::Node* Weapons() const { return _weapons.Get(); }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(rf::Collider& other) override;
  void OnTriggerStay(rf::Collider& other) override;
  void OnTriggerExit(rf::Collider& other) override;

  // Exposed for tuning in data and for tests.
  float runSpeedSideways = 0.02f;
  float runSpeed = 9.0f;
  float slowFactor = 0.7f;
  float boostFactor = 1.5f;
  float RLPlatformSpeed = 12.0f;
  rf::Ref<rf::Node> _weapons;
  float _weaponLerpSpeed = 1.0f;

 private:
  void Steering();
  void Velocity();
  float SlowedFactor(float s) const;
  void GunLayout();

  rf::Vec3 delta{0.0f};
  rf::Ref<rf::Rigidbody> playerRb;
};

}  // namespace rowfire

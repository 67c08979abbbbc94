#pragma once
// An obstacle in the row's way. A gun that runs into it throws the whole row backwards, with a
// burst, a vibration and a camera shake. With DestroyOnHit it stays off for 0.1 s after each
// touch and sinks at the ObstacleHealth-th one.
//
// The node is tagged "Obstacle" (bullets fly through) and carries a trigger collider.
#include "framework/interfaces.h"
#include "platform/scene/node.h"

namespace rowfire {

class Obstacles : public rf::Component, public IInteractable {
 public:
  static constexpr float kKnockBackSpeed = -35.0f;

  bool DestroyOnHit = true;
  int ObstacleHealth = 3;
  int hitCounter = 0;

  void Interact() override;
  void Interact(WeaponController*) override {}

 private:
  void KnockBackRow();
  void TakeTouch();
};

}  // namespace rowfire

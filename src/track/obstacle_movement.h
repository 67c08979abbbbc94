#pragma once
// Moves a track node: an idle swing between its start and start + target from the first frame,
// and, once shot (a moving gate's Hit sets isHit), a drive along its own z by movementDir.z with a
// sideways swing to world x = movementDir.x. All in the physics step.
#include "platform/scene/node.h"

namespace rowfire {

class ObstacleMovement : public rf::Component {
 public:
  bool isHit = false;
  bool hasIdleMovement = false;
  rf::Vec3 target{0.0f};    // far point of the idle swing, from the start position
  float targetTime = 0.0f;  // seconds of one leg
  rf::Vec3 startTarget{0.0f};
  bool hasHitMovement = false;
  float movementTimeX = 0.0f;   // seconds of one leg of the sideways swing
  float movementSpeedZ = 0.0f;  // units per second
  rf::Vec3 movementDir{0.0f};   // z: signed drive distance; x: the world x the swing reaches
  bool stopAllMovementOnDistanceComplete = false;
  bool isDistanceComplete = false;
  rf::Vec3 startPosition{0.0f};
  bool isTaked = false;  // while set nothing moves
  float timer = 0.0f;

  void Start() override;
  void FixedUpdate() override;
  void Hit() { isHit = true; }

  // Rises from 0 to `period` and falls back, over 2 x `period`.
  static float PingPong(float t, float period);

 private:
  void IdleSwing();
  void HitMovement(float dt);
};

}  // namespace rowfire

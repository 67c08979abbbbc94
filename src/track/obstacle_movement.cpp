/*
 * Moves a track node in the physics step by measuring from the position stored in Start, so
 * nothing here drifts sideways. FixedUpdate runs the idle swing first and the hit drive second,
 * and that order matters: both write x, and the later write wins. Once isHit is set, the idle
 * swing leaves z to the drive.
 */
#include "track/obstacle_movement.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace rowfire {
namespace {

constexpr float kZeroTarget = 1e-10f;

float Fraction(float t, float period) {
  return std::clamp(ObstacleMovement::PingPong(t, period) / period, 0.0f, 1.0f);
}

}  // namespace

// For period 4, t = 5 gives 4 - |5 - 4| = 3, on the way back down. fmod keeps the sign of t, so a
// negative remainder is lifted by one full cycle.
float ObstacleMovement::PingPong(float t, float period) {
  float m = std::fmod(t, 2.0f * period);
  if (m < 0.0f) m += 2.0f * period;
  return period - std::abs(m - period);
}

void ObstacleMovement::Start() {
  startPosition = GetNode()->Position();
  startTarget = startPosition + target;
}

void ObstacleMovement::FixedUpdate() {
  if (isTaked) return;
  IdleSwing();
  if (isHit && hasHitMovement) HitMovement(rf::Time::FixedDeltaTime());
}

void ObstacleMovement::IdleSwing() {
  if (!hasIdleMovement || targetTime <= 0.0f) return;
  if (glm::dot(target, target) < kZeroTarget) return;
  if (isDistanceComplete && stopAllMovementOnDistanceComplete) return;
  const float k = Fraction(static_cast<float>(rf::Time::GameTime()), targetTime);
  rf::Node* node = GetNode();
  rf::Vec3 p = node->Position();
  p.x = startPosition.x + (startTarget.x - startPosition.x) * k;
  if (!isHit) p.z = startPosition.z + (startTarget.z - startPosition.z) * k;
  node->SetPosition(p);
}

void ObstacleMovement::HitMovement(float dt) {
  rf::Node* node = GetNode();
  const float dz = movementDir.z;
  const float z = node->Position().z;
  // Tested before the step, so the last step may overshoot the distance. The return also ends the
  // sideways swing.
  if ((dz > 0.0f && z > startPosition.z + dz) || (dz < 0.0f && z < startPosition.z + dz)) {
    isDistanceComplete = true;
    return;
  }
  if (dz != 0.0f) {
    const float sign = dz > 0.0f ? 1.0f : -1.0f;
    node->Translate(node->Rotation() * rf::Vec3(0.0f, 0.0f, sign * movementSpeedZ * dt));
  }
  if (movementDir.x == 0.0f || movementTimeX <= 0.0f) return;
  timer += dt;
  rf::Vec3 p = node->Position();
  p.x = startPosition.x + (movementDir.x - startPosition.x) * Fraction(timer, movementTimeX);
  node->SetPosition(p);
}

}  // namespace rowfire

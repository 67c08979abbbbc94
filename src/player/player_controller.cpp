/*
 * Turns input, platforms and knock-backs into the velocity of the row's body. In the Play state
 * Update calls Steering, which turns the swipe into a sideways delta and then lets Velocity blend
 * it with the platform effect and write the result to the body. The trigger callbacks pass touched
 * objects to the hooks and clear the platform state on exit, and LateUpdate limits the x position
 * last.
 */
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/ex_game_manager.h"
#include "platform/core/once_log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/row_hooks.h"
#include "player/swipe.h"

namespace rowfire {
namespace {
float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}
}  // namespace

void PlayerController::Start() {
  playerRb = GetNode()->GetComponent<rf::Rigidbody>();
  // The current speeds start from the tuned ones. Velocity later brings currentSpeed back to
  // runSpeed after a hit.
  currentSpeedSideways = runSpeedSideways;
  currentSpeed = runSpeed;
}

void PlayerController::Update() {
  auto* game = EX_GameManager::Instance();
  if (game && game->state == GameState::Play) {
    // The guns keep lining up even while canMove is false.
    if (canMove) Steering();
    GunLayout();
  }
  if (rf::Input::KeyDown(rf::Key::S))
    if (rf::Rigidbody* rb = playerRb.Get()) rb->SetKinematic(!rb->IsKinematic());
}

void PlayerController::Steering() {
  rf::Rigidbody* rb = playerRb.Get();
  if (!rb) return;
  if (rf::Input::TouchCount() > 0) {
    const rf::Vec2 d = SwipeDelta(rf::Input::TouchDelta(), rf::Input::ScreenSize().x,
                                  rf::Time::UnscaledDeltaTime());
    delta = rf::Vec3(d.x, d.y, 0.0f) * currentSpeedSideways;
  } else {
    delta = rf::Vec3(0.0f);
    // Zeroing x here stops a sideways slide at once when the finger lifts, as Velocity reads this
    // value back as its starting point.
    rb->SetVelocity(rf::Vec3(0.0f, rb->Velocity().y, currentSpeed));
  }
  Velocity();
}

// A backward platform divides the row's speed by its factor: a factor of 0 (or one so small the
// quotient overflows) would make the row's position non-finite from the next frame on.
float PlayerController::SlowedFactor(float s) const {
  // With s = 1, slowFactor 0.7 and a platform factor of 2 this gives 0.35.
  const float f = s * slowFactor / currentPlatformFactor;
  if (std::isfinite(f)) return f;
  rf::OnceLog::ForHost().Warning(
      "a backward platform's speedFactor of " + std::to_string(currentPlatformFactor) +
      " divides the row's speed to no finite value; the row slows as with a factor of 1");
  return s * slowFactor;
}

void PlayerController::Velocity() {
  // Steering is the sole caller and has found the body already, so the pointer isn't checked
  // again.
  rf::Rigidbody* rb = playerRb.Get();
  auto speed_mode = RowHooks::Installed().speed_mode;
  const float s = speed_mode && speed_mode() ? 2.0f : 1.0f;
  const float dt = rf::Time::DeltaTime();
  // The share of the sideways gap closed this frame: about 0.23 at 60 frames a second, and all of
  // it once a frame lasts 1/14 s or longer.
  const float t = Clamp01(dt * 14.0f);
  const rf::Vec3 v = rb->Velocity();
  if (ObstacleHit) {
    // After a hit the speed climbs back toward runSpeed and snaps to it above 90 percent, which is
    // 8.1 for a runSpeed of 9. Platforms have no effect until then.
    currentSpeed += (runSpeed - currentSpeed) * Clamp01(dt * 5.0f);
    if (currentSpeed > 0.9f * runSpeed) {
      currentSpeed = runSpeed;
      ObstacleHit = false;
    }
    rb->SetVelocity(rf::Vec3(v.x + (delta.x - v.x) * t, v.y, currentSpeed * s));
    return;
  }
  float f = s, p = 0.0f;
  switch (platformState) {
    case PlatformStates::none:
      break;
    case PlatformStates::backward:
      f = SlowedFactor(s);
      break;
    case PlatformStates::forward:
      f = s * boostFactor * currentPlatformFactor;
      break;
    case PlatformStates::left:
      // Side platforms shift the sideways target and leave the forward factor as it is.
      p = -RLPlatformSpeed * currentPlatformFactor;
      break;
    case PlatformStates::right:
      p = RLPlatformSpeed * currentPlatformFactor;
      break;
  }
  const float vx = v.x + (p + delta.x * currentSpeedSideways - v.x) * t;
  rb->SetVelocity(rf::Vec3(vx, v.y, f * currentSpeed * s));
}

void PlayerController::GunLayout() {
  rf::Node* weapons = Weapons();
  if (!weapons) return;
  const float d = _distanceBetweenObjectsX;
  const float n = static_cast<float>(weapons->ChildCount());
  // Centres the guns on the node: three guns 0.7 apart start with a = 0.7 and get x = -0.7, 0 and
  // 0.7.
  float a = d * n * 0.5f - d * 0.5f;
  const float factor = Clamp01(rf::Time::DeltaTime() * _weaponLerpSpeed);
  auto is_merging = RowHooks::Installed().is_merging;
  for (const auto& child : weapons->Children()) {
    if (!is_merging || !is_merging(*child)) {
      const rf::Vec3 p = child->LocalPosition();
      child->SetLocalPosition(p + (rf::Vec3(-a, -1.0f, 0.0f) - p) * factor);
    }
    // Stepped for a merging gun too, so its slot stays free and the others don't close up.
    a -= d;
  }
}

void PlayerController::LateUpdate() {
  const rf::Vec3 p = GetNode()->Position();
  // clampValue must not be negative, since std::clamp needs its low bound at or below the high
  // one.
  GetNode()->SetPosition(rf::Vec3(std::clamp(p.x, -clampValue, clampValue), p.y, p.z));
}

void PlayerController::OnTriggerEnter(rf::Collider& other) {
  rf::Node* node = other.GetNode();
  const RowHooks& hooks = RowHooks::Installed();
  if (node->CompareTag("WeaponDoor") && hooks.interact_weapon_door)
    hooks.interact_weapon_door(*node);
  if (node->CompareTag("Gate") && hooks.interact_gate) hooks.interact_gate(*node);
}

void PlayerController::OnTriggerStay(rf::Collider& other) {
  rf::Node* node = other.GetNode();
  auto stay = RowHooks::Installed().stay_on_platform;
  if (node->CompareTag("Platform") && stay) stay(*node, *this);
}

void PlayerController::OnTriggerExit(rf::Collider& other) {
  if (!other.GetNode()->CompareTag("Platform")) return;
  currentPlatformFactor = 1.0f;
  platformState = PlatformStates::none;
}

}  // namespace rowfire

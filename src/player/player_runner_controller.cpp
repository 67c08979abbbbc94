/*
 * Steers a running character from the pointer, once per frame in the Play state. A press records
 * the starting point, then each held frame turns the node by the drag since the previous frame and
 * sets the body's velocity along the new heading. Turning comes before running so that the
 * velocity uses this frame's heading.
 */
#include "player/player_runner_controller.h"

#include <algorithm>
#include <cmath>

#include "framework/ex_game_manager.h"
#include "platform/physics/rigidbody.h"
#include "player/row_hooks.h"

namespace rowfire {
namespace {

// Fraction of the way back to straight ahead closed each frame without a hold.
constexpr float kCenteringRate = 0.05f;
// Turning gain per screen width of drag and second, before `sensitivity`.
constexpr float kTurnGain = -1000.0f;

rf::Vec3 PointerOnScreen() {
  const rf::Vec2 p = EX_GameManager::GetMousePosition();
  return {p.x, p.y, 0.0f};
}

}  // namespace

float PlayerRunnerController::DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  // fmod keeps the sign of its input. From 350 to 0 it gives -350, which becomes 10, the short way
  // round.
  if (d < 0.0f) d += 360.0f;
  return d > 180.0f ? d - 360.0f : d;
}

void PlayerRunnerController::Start() {
  rb = GetNode()->GetComponent<rf::Rigidbody>();
}

void PlayerRunnerController::Update() {
  auto* game = EX_GameManager::Instance();
  if (!game || game->state != GameState::Play) return;
  if (rf::Input::PointerDown()) {
    // Turn runs later in this same frame and finds no movement from this point, so a press alone
    // doesn't turn the character.
    pos1 = PointerOnScreen();
    initWalk = true;
    SetRunning(true);
    holding = true;
  }
  if (rf::Input::PointerHeld() && holding) {
    Turn();
    Run();
  } else {
    if (autoCentering) ReturnTowardStraight();
    // initWalk holds the character still until the first press.
    if (keepWalking && initWalk) Run();
  }
  ClampX();
  if (rf::Input::PointerUp()) {
    holding = false;
    if (!keepWalking) {
      if (rf::Rigidbody* body = rb.Get()) body->SetVelocity(rf::Vec3(0.0f));
      SetRunning(false);
    }
  }
}

// Moving the pointer right turns the character right.
void PlayerRunnerController::Turn() {
  pos2 = PointerOnScreen();
  const float x0 = pos1.x;
  // Moving the start along makes each frame count its own drag only.
  pos1 = pos2;
  rf::Node* node = GetNode();
  const rf::Vec3 euler = node->Euler();
  // A drag of 0.01 to the right at sensitivity 1 and 1/60 s gives about +0.17 degrees.
  const float turn = (x0 - pos2.x) * sensitivity * rf::Time::DeltaTime() * kTurnGain;
  const float heading = EX_GameManager::ClampAngle(euler.y + turn, -rotateClamp, rotateClamp);
  node->SetEuler({euler.x, heading, euler.z});
}

void PlayerRunnerController::Run() {
  if (rf::Rigidbody* body = rb.Get()) body->SetVelocity(GetNode()->Forward() * speed);
}

void PlayerRunnerController::ReturnTowardStraight() {
  rf::Node* node = GetNode();
  const rf::Vec3 euler = node->Euler();
  // A yaw of 350 goes to 350.5 and a yaw of 20 to 19, each by the shorter way.
  const float yaw = euler.y + DeltaAngle(euler.y, 0.0f) * kCenteringRate;
  node->SetEuler({euler.x, yaw, euler.z});
}

void PlayerRunnerController::ClampX() {
  rf::Node* node = GetNode();
  rf::Vec3 p = node->Position();
  p.x = std::clamp(p.x, -xPosClamp, xPosClamp);
  node->SetPosition(p);
}

void PlayerRunnerController::SetRunning(bool running) {
  if (auto set_bool = RowHooks::Installed().set_animator_bool)
    set_bool(*GetNode(), kRunning, running);
}

}  // namespace rowfire

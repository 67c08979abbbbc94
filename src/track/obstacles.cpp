/*
 * Answers a gun's contact by reversing the row's speed, then plays the haptic and camera feedback,
 * and finally counts the touch if the obstacle can be worn down. The row and the camera are each
 * optional: without one, its part is skipped and the rest still runs.
 */
#include "track/obstacles.h"

#include "framework/ex_game_manager.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collider.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "track/track_util.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {
namespace {

constexpr float kEffectHeight = 1.0f;
constexpr float kEffectLife = 2.0f;
constexpr float kBuzzAmplitude = 0.5f;
constexpr float kBuzzFrequency = 0.1f;
constexpr float kBuzzTime = 0.2f;
constexpr float kShakeTime = 0.3f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 40;
constexpr int kShakeRandomness = 90;
constexpr float kReactAgain = 0.1f;
constexpr float kSinkY = -5.0f;
constexpr float kSinkTime = 0.2f;

}  // namespace

void Obstacles::Interact() {
  KnockBackRow();
  rf::Haptics::PlayConstant(kBuzzAmplitude, kBuzzFrequency, kBuzzTime);
  if (auto* camera = EX_CameraManager::Instance())
    camera->CamShake(kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness);
  if (DestroyOnHit) TakeTouch();
}

void Obstacles::KnockBackRow() {
  auto* game = EX_GameManager::Instance();
  PlayerController* row = game ? game->player.Get() : nullptr;
  if (!row) return;
  row->ObstacleHit = true;
  row->currentSpeed = kKnockBackSpeed;
  const rf::Vec3 p = row->GetNode()->Position();
  // Halfway between row and obstacle: a row at z 10 and an obstacle at z 14 put the burst at 12.
  const float z = (p.z + GetNode()->Position().z) / 2.0f;
  PlayEffect(Effect::ObstacleHit, rf::Vec3(p.x, kEffectHeight, z), kEffectLife);
}

void Obstacles::TakeTouch() {
  auto* collider = GetNode()->GetComponent<rf::Collider>();
  if (collider) collider->SetEnabled(false);
  ++hitCounter;
  // With ObstacleHealth 3, touches one and two re-enable the collider later; the third returns
  // early, so it stays off while the node sinks.
  if (hitCounter == ObstacleHealth) {
    rf::Tween::MoveY(GetNode(), kSinkY, kSinkTime);
    return;
  }
  rf::Ref<rf::Collider> ref(collider);
  // The timer holds a reference and checks it again when it fires, since the collider may be gone
  // by then.
  GameTimer(kReactAgain, [ref] {
    if (rf::Collider* c = ref.Get()) c->SetEnabled(true);
  });
}

}  // namespace rowfire

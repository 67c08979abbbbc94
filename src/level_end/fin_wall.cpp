/*
 * Runs the life of one finish wall, from bullet damage to the end of the run. Start turns the
 * health the wall was given into a dent step, and Hit then applies the same damage to the dents
 * and to the health, so both reach their limits together. Two things can follow: health below 1
 * leads to Collapse, or a gun arrives and one of the Interact overloads takes over. Collapse and
 * the run ending both switch the collider off before anything else, which takes the wall out of
 * further contacts.
 */
#include "level_end/fin_wall.h"

#include <algorithm>

#include "framework/dp_manager.h"
#include "framework/event_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/money_format.h"
#include "framework/time_manager.h"
#include "level_end/level_end.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/host.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_label.h"
#include "platform/tween/tween.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"
#include "weapons/row_stats.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_hooks.h"

namespace rowfire {
namespace {

constexpr float kFullDeform = 100.0f;
constexpr float kMaxHealth = 2147483648.0f;  // 2^31
constexpr float kStanding = 1.0f;
constexpr float kSinkY = -0.5f;
constexpr float kFallTime = 0.5f;
constexpr float kShrinkTime = 0.3f;
constexpr float kHopPower = 1.0f;
constexpr float kHopTime = 0.25f;
constexpr float kHitEffectY = 2.0f;
constexpr float kHitEffectLife = 2.0f;
constexpr float kCameraShakeTime = 0.3f;
constexpr float kCameraShakeStrength = 0.2f;
constexpr float kWallShakeTime = 0.5f;
constexpr float kWallShakeStrength = 5.0f;
constexpr int kShakeVibrato = 40;
constexpr float kShakeRandomness = 90.0f;
constexpr float kWinDelay = 1.5f;
constexpr float kFlagDelay = 0.1f;
const rf::Vec3 kFallenRotation(0.0f, 0.0f, 90.0f);

void Rumble() {
  rf::Haptics::PlayConstant(0.5f, 0.1f, 0.2f);
}

PlayerController* Player() {
  EX_GameManager* game = EX_GameManager::Instance();
  return game ? game->player.Get() : nullptr;
}

}  // namespace

// Leaves _blendshapeincrease as it is: a health set after Start changes the label and the hits
// needed, but not how far a point of damage dents the wall.
void FinWall::SetWallHealth(float value) {
  if (rf::TextLabel* label = WallHealthText.Get()) label->SetText(MoneyToTextInt(value));
  _wallHealth = value;
}

void FinWall::Start() {
  // Stores the same value again for the sake of the label, which would otherwise keep its old text
  // if the health came straight from the field.
  SetWallHealth(_wallHealth);
  // A wall built with no health at all deforms fully at its first hit rather than by infinity.
  _blendshapeincrease = _wallHealth > 0.0f ? kFullDeform / _wallHealth : kFullDeform;
  // Hits set the weights while the road is under fire: their room is made here.
  for (const auto& ref : WallRenderers)
    if (rf::MeshRenderer* renderer = ref.Get())
      renderer->blendShapeWeights.reserve(static_cast<size_t>(renderer->BlendShapeCount()));
}

void FinWall::Hit(float damage) {
  const float d = DamageOn(damage);
  // With a starting health of 50 the step is 2, so 10 points of damage add 20 to the weight and
  // leave 40 health. The clamp keeps an oversized last hit from pushing the shape past 100.
  for (const auto& ref : WallRenderers)
    if (rf::MeshRenderer* renderer = ref.Get())
      renderer->SetBlendShapeWeight(
          0,
          std::clamp(renderer->BlendShapeWeight(0) + _blendshapeincrease * d, 0.0f, kFullDeform));
  SetWallHealth(std::clamp(_wallHealth - d, 0.0f, kMaxHealth));
  rf::Audio::Play(rf::Sfx::WallHit, 0.7f);
  // A fraction below 1 counts as broken, so a wall with 0.4 health left does not need another
  // bullet.
  if (_wallHealth < kStanding) Collapse();
}

void FinWall::Collapse() {
  if (auto* collider = GetNode()->GetComponent<rf::Collider>()) collider->SetEnabled(false);
  rf::Node* money = WallMoney.Get();
  rf::Vec3 p(0.0f);
  if (money) {
    // Running tweens are completed first so that p is taken from the money's final pose, not from
    // the middle of a motion. Once it has no parent, its local and world coordinates agree, which
    // is why JumpLocal can use the world position p as its landing point.
    rf::Tweens::Complete(money);
    money->SetParent(nullptr);
    p = money->Position();
  }
  // With fewer than two renderers nothing tips over, and the money does not hop either, since the
  // hop starts when the rotation completes.
  rf::MeshRenderer* falling = WallRenderers.size() > 1 ? WallRenderers[1].Get() : nullptr;
  if (falling) {
    rf::Node* piece = falling->GetNode();
    rf::Node* holder = piece->Parent();
    rf::Tween::MoveLocalY(holder, kSinkY, kFallTime);
    // The completion callback runs half a second later, when the holder or the money may have been
    // destroyed. Refs let it test for that, where raw pointers would dangle.
    rf::Ref<rf::Node> holder_ref(holder), money_ref(money);
    rf::Tween::RotateLocal(piece, kFallenRotation, kFallTime)
        .Ease(rf::Ease::OutBounce)
        .OnComplete([holder_ref, money_ref, p] {
          if (rf::Node* h = holder_ref.Get())
            rf::Tween::Scale(h, 0.0f, kShrinkTime).Ease(rf::Ease::InBack);
          if (rf::Node* m = money_ref.Get()) rf::Tween::JumpLocal(m, p, kHopPower, 1, kHopTime);
        });
  }
  if (rf::TextLabel* label = WallHealthText.Get()) label->GetNode()->SetActive(false);
  Rumble();
  rf::Audio::Play(rf::Sfx::WallBreak);
  rf::Haptics::PlayPattern(rf::haptic_patterns::kWallBreak);
}

void FinWall::Feedback(const rf::Vec3& at) {
  PlayEffect(Effect::ObstacleHit, rf::Vec3(at.x, kHitEffectY, at.z), kHitEffectLife);
  Rumble();
  auto* cameras = EX_CameraManager::Instance();
  if (rf::Node* camera = cameras ? cameras->Camera.Get() : nullptr) {
    // A shake that began while another was running would take a displaced pose as its rest
    // position, and repeated hits would make the camera drift. The wall gets the same treatment
    // below.
    rf::Tweens::Complete(camera);
    rf::Tween::ShakePosition(camera, kCameraShakeTime, kCameraShakeStrength, kShakeVibrato,
                             kShakeRandomness, /*snapping=*/false, /*fade_out=*/true);
  }
  if (rf::Node* wall = Wall.Get()) {
    rf::Tweens::Complete(wall);
    rf::Tween::ShakeRotation(wall, kWallShakeTime, kWallShakeStrength, kShakeVibrato,
                             kShakeRandomness, /*fade_out=*/true);
  }
}

void FinWall::Interact(WeaponController* weaponController) {
  if (!weaponController) return Interact();
  // The gun has to survive this call as an object, because its position is read right after it.
  weaponController->OnPlayerHitFinWall();
  Feedback(weaponController->GetNode()->Position());
}

void FinWall::Interact() {
  // Keeps this wall from ending the run a second time, with a second win timer, on a further
  // contact.
  if (auto* collider = GetNode()->GetComponent<rf::Collider>()) collider->SetEnabled(false);
  PlayerController* player = Player();
  if (player) {
    if (auto* body = player->GetNode()->GetComponent<rf::Rigidbody>()) body->SetKinematic(true);
    player->canShoot = false;
  }
  EventManager::OnPlayerHitFinWall.Invoke();
  if (player) Feedback(player->GetNode()->Position());
  // Captures nothing and looks the manager up when it fires, so the win does not depend on this
  // wall still existing.
  GameTimer(kWinDelay, [] {
    if (auto* game = EX_GameManager::Instance()) game->Win();
  });
  StoreRecord();
}

void FinWall::StoreRecord() {
  EX_GameManager* game = EX_GameManager::Instance();
  LevelEnd* end = game ? game->levelEnd.Get() : nullptr;
  PlayerController* player = Player();
  if (!end || !player) return;
  // Measured from the finish node: a row at z 230 with the node at z 200 scores 30. The default
  // record is 0, so a row that stopped short of the node stores nothing.
  const float dist = player->GetNode()->Position().z - end->GetNode()->Position().z;
  if (rf::Prefs::GetFloat(keys::kHighScoreZ, 0.0f) < dist)
    rf::Prefs::SetFloat(keys::kHighScoreZ, dist);
  rf::Node* flag = end->HighScoreFlag.Get();
  // The record is saved before this call because ShowHighScore reads it back from the preferences.
  // A flag that is already up is left alone, as LevelEnd::Update moves it.
  if (flag && !flag->ActiveSelf()) end->ShowHighScore(kFlagDelay);
}

}  // namespace rowfire

/*
 * Takes a bullet from a crate's pile to the shredder in three hand-overs: physics moves it after
 * Collect, a jump tween carries it from JumpOntoConveyor, and Update pushes it along once `_move`
 * is set. `_shredder` doubles as the switch for the end checks in Update: it is null until Collect
 * sets it and null again after Shred. The level stored by SetColor picks the colour and also the
 * amount paid to the door, so it has to be set before the bullet is shredded.
 */
#include "track/collectable_bullet_controller.h"

#include "framework/ex_game_manager.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail.h"
#include "track/track_util.h"
#include "track/weapon_door_controller.h"

namespace rowfire {
namespace {

constexpr float kThrowMin = 200.0f, kThrowMax = 350.0f;
constexpr float kAirTime = 0.7f;
constexpr float kJumpTime = 0.5f;
constexpr float kJumpPower = 2.0f;
constexpr float kTrailAlpha = 0.5f;
constexpr float kEffectLife = 2.0f;
constexpr float kEffectLead = 1.0f;  // the effect plays a unit before the bullet is shredded

}  // namespace

void CollectableBulletController::Awake() {
  _renderer = GetNode()->GetComponentInChildren<rf::MeshRenderer>(true);
  _trailRenderer = GetNode()->GetComponentInChildren<rf::Trail>(true);
  _rigidbody = GetNode()->GetComponent<rf::Rigidbody>();
}

void CollectableBulletController::SetColor(int level) {
  _level = level;
  auto* game = EX_GameManager::Instance();
  if (!game || game->bulletColors.empty()) return;
  const int n = static_cast<int>(game->bulletColors.size());
  // The double remainder keeps the index within 0 .. n - 1 for negative levels too: with 5
  // colours, level 7 gives 2 and level -2 gives (-2 + 5) % 5 = 3.
  const rf::Color c = game->bulletColors[static_cast<size_t>(((level % n) + n) % n)];
  if (rf::MeshRenderer* renderer = _renderer.Get())
    if (rf::Material* m = renderer->MutableMaterial()) m->SetColor(c);
  if (rf::Trail* trail = _trailRenderer.Get()) {
    trail->SetStartColor(rf::Color(c.r, c.g, c.b, kTrailAlpha));
    trail->SetEndColor(rf::Color(c.r, c.g, c.b, kTrailAlpha));
  }
}

void CollectableBulletController::Collect(const rf::Vec3& dir, rf::Node* shredder,
                                          const rf::Vec3& pos, float delay) {
  _shredder = shredder;
  if (rf::Rigidbody* body = _rigidbody.Get()) {
    body->SetKinematic(false);
    // `dir` is not normalised here, so its length scales the throw as well.
    body->AddForce(dir * rf::Random::Current().Range(kThrowMin, kThrowMax));
  }
  rf::Ref<CollectableBulletController> self(this);
  GameTimer(delay + kAirTime, [self, pos] {
    if (CollectableBulletController* b = self.Get()) b->JumpOntoConveyor(pos);
  });
}

void CollectableBulletController::JumpOntoConveyor(const rf::Vec3& pos) {
  if (rf::Rigidbody* body = _rigidbody.Get()) {
    // Physics has to let go before the tweens start, or both would move the node.
    body->SetKinematic(true);
    body->SetVelocity(rf::Vec3(0.0f));
    body->SetAngularVelocity(rf::Vec3(0.0f));
  }
  rf::Node* node = GetNode();
  rf::Tween::Rotate(node, rf::Vec3(0.0f), kJumpTime);
  rf::Ref<CollectableBulletController> self(this);
  rf::Tween::Jump(node, pos, kJumpPower, 1, kJumpTime).OnComplete([self] {
    CollectableBulletController* b = self.Get();
    if (!b) return;
    if (rf::Trail* trail = b->_trailRenderer.Get()) trail->SetEnabled(false);
    // Set only on landing, so that Update does not push the bullet while the jump is still moving
    // it.
    b->_move = true;
  });
}

void CollectableBulletController::Update() {
  rf::Node* node = GetNode();
  if (_move) node->Translate(node->Forward() * (_speed * rf::Time::DeltaTime()));
  rf::Node* shredder = _shredder.Get();
  if (!shredder) return;
  const float z = node->Position().z;
  const float end = shredder->Position().z;
  if (!particlePlayed && z + kEffectLead >= end) PlayShredderEffect();
  if (z >= end) Shred(*shredder);
}

void CollectableBulletController::PlayShredderEffect() {
  // Set before the lookups, so a missing effect is not tried again every frame.
  particlePlayed = true;
  auto* game = EX_GameManager::Instance();
  const rf::Template* effect = game ? game->bulletShredderParticle.asset.get() : nullptr;
  if (!effect) return;
  rf::Host& host = rf::Host::Current();
  rf::Node* fx = host.Instantiate(*effect, GetNode()->Position(),
                                  rf::EulerToQuat(rf::Vec3(180.0f, 0.0f, 0.0f)));
  rf::MeshRenderer* renderer = _renderer.Get();
  rf::Material* own = renderer ? renderer->SharedMaterial() : nullptr;
  if (auto* burst = fx->GetComponentInChildren<rf::ParticleBurst>(); burst && own)
    burst->MutableMaterial()->SetColor(own->Color());
  host.GetScene().Destroy(fx, kEffectLife);
}

void CollectableBulletController::Shred(rf::Node& shredder) {
  // A level 0 bullet counts as 1, a level 3 bullet as 4.
  if (auto* door = shredder.GetComponentInParent<WeaponDoorController>())
    door->CollectBullet(_level + 1);
  // With the reference cleared, Update stops at its null check should it run again before the node
  // is gone.
  _shredder = nullptr;
  rf::Host::Current().GetScene().Destroy(GetNode());
}

}  // namespace rowfire

/*
 * Keeps named parameters as floats in a small list and turns them into shots and a death tween.
 * Other code writes the parameters at any time, and Update acts on them once per frame, death
 * before fire. While firing, the frame time goes to AdvanceFire, which turns it into whole cycles
 * and calls Shot for each.
 */
#include "weapons/gun_animator.h"

#include <algorithm>

#include "platform/time.h"
#include "platform/tween/tween.h"

namespace rowfire {
namespace {
// A frame that falls far behind (a long hitch) still fires at most this many shots at once.
constexpr int kMaxShotsPerFrame = 4;
}  // namespace

GunAnimator::Parameter* GunAnimator::Find(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const GunAnimator::Parameter* GunAnimator::Find(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// The first write of a name adds it. The reference holds only until the next push_back that grows
// the vector, so callers use it at once.
GunAnimator::Parameter& GunAnimator::Slot(std::string_view name) {
  if (Parameter* p = Find(name)) return *p;
  parameters_.push_back({std::string(name), 0.0f});
  return parameters_.back();
}

void GunAnimator::SetBool(std::string_view name, bool value) {
  Slot(name).value = value ? 1.0f : 0.0f;
}
bool GunAnimator::GetBool(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->value != 0.0f;
}
void GunAnimator::SetFloat(std::string_view name, float value) {
  Slot(name).value = value;
}
float GunAnimator::GetFloat(std::string_view name) const {
  const Parameter* p = Find(name);
  return p ? p->value : 0.0f;
}
void GunAnimator::SetTrigger(std::string_view name) {
  Slot(name).value = 1.0f;
}
void GunAnimator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Find(name)) p->value = 0.0f;
}
bool GunAnimator::IsTriggerSet(std::string_view name) const {
  return GetBool(name);
}

// With the default settings a "FireRate" of 2 gives 8 shots per second, and 10 gives 40, cut to
// 30. The inner max keeps the upper bound from falling below 0, which std::clamp requires.
float GunAnimator::ShotsPerSecond() const {
  const float rate = shotsPerFireRate * GetFloat(kFireRate);
  return std::clamp(rate, 0.0f, std::max(maxShotsPerSecond, 0.0f));
}

void GunAnimator::Update() {
  if (IsTriggerSet(kDeath)) {
    ResetTrigger(kDeath);
    PlayDeath();
  }
  if (dead_) return;
  if (!GetBool(kFire)) {
    firing_ = false;
    return;
  }
  if (!firing_) {
    firing_ = true;
    phase_ = 0.0f;
    Shot();
  }
  AdvanceFire(rf::Time::DeltaTime());
}

// At 30 shots per second a frame of 0.05 s adds 1.5 cycles: one shot, with 0.5 kept for the next
// frame.
void GunAnimator::AdvanceFire(float dt) {
  phase_ += dt * ShotsPerSecond();
  int shots = 0;
  while (phase_ >= 1.0f && shots < kMaxShotsPerFrame) {
    phase_ -= 1.0f;
    Shot();
    ++shots;
  }
  // Whatever a hitch left over beyond the shots above is dropped, not carried into later frames.
  if (phase_ >= 1.0f) phase_ = 0.0f;
}

void GunAnimator::Shot() {
  ++shots_;
  if (auto* receiver = GetNode()->GetComponent<IShotEvent>()) receiver->FireBullet();
}

void GunAnimator::PlayDeath() {
  dead_ = true;
  firing_ = false;
  rf::Tween::RotateLocal(GetNode(), deathRotation, deathDuration).Ease(rf::Ease::OutBounce);
}

}  // namespace rowfire

#pragma once
// The gun's animator: bool, float and trigger parameters by name, and the two animations the gun
// needs from them.
//
// Fire: while the bool "Fire" is true the fire clip loops, and each cycle calls FireBullet on the
// node's IShotEvent component once, at the cycle's start (so the first shot comes on the first
// frame after "Fire" turns true). The clip runs at
//     shots per second = shotsPerFireRate x "FireRate", at most maxShotsPerSecond,
// and no shot repeats while that is 0 or less. A change of "FireRate" speeds up or slows down the
// cycle under way. Turning "Fire" false stops the loop; turning it true again restarts it.
// Death: the trigger "Death" tips the node over to `deathRotation` (local Euler degrees) over
// `deathDuration` seconds and ends firing for good, whatever "Fire" says.
// Other parameter names are kept and read back but drive nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace rowfire {

// What the fire clip calls, once per shot.
class IShotEvent {
 public:
  virtual ~IShotEvent() = default;
  virtual void FireBullet() = 0;
};

class GunAnimator : public rf::Component {
 public:
  static constexpr std::string_view kFire = "Fire";
  static constexpr std::string_view kFireRate = "FireRate";
  static constexpr std::string_view kDeath = "Death";

  GunAnimator() { parameters_.reserve(kExpectedParameters); }

  // Editor-set.
  float shotsPerFireRate = 4.0f;
  float maxShotsPerSecond = 30.0f;
  rf::Vec3 deathRotation{0.0f, 0.0f, 90.0f};
  float deathDuration = 0.45f;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // A trigger stays set until the animator takes it (its next frame) or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // The fire clip's rate at the current "FireRate".
  float ShotsPerSecond() const;
  bool IsFiring() const { return firing_; }
  bool IsDead() const { return dead_; }
  long ShotCount() const { return shots_; }

  void Update() override;

 private:
  struct Parameter {
    std::string name;
    float value = 0.0f;  // bools and triggers: 0 or 1
  };
  Parameter* Find(std::string_view name);
  const Parameter* Find(std::string_view name) const;
  Parameter& Slot(std::string_view name);
  void PlayDeath();
  void AdvanceFire(float dt);
  void Shot();

  // Room for the handful of parameters a gun uses (reserved at construction), so that a gun
  // collected mid-run sets its first ones without allocating.
  static constexpr size_t kExpectedParameters = 8;
  std::vector<Parameter> parameters_;
  bool firing_ = false;
  bool dead_ = false;
  float phase_ = 0.0f;  // progress through the current fire cycle, 0 .. 1
  long shots_ = 0;
};

}  // namespace rowfire

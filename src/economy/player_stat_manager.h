#pragma once
// The gun row's three stats: damage, fire rate and range. Each is its base (a design parameter)
// plus the stat's curve at the stat total: upgrade points + points banked from gates this run +
// the points of the weapon list at "WeaponLevel", clamped to [0, 2000]. Nothing is cached: every
// read recomputes from the current upgrades, gates and preferences.
//
// The manager belongs on the player's node beside PlayerController, whose gun count sets the
// damage multiplier; placed elsewhere it uses the scene's PlayerController.
#include <string>
#include <vector>

#include "framework/singleton.h"
#include "platform/core/animation_curve.h"
#include "platform/core/once_log.h"
#include "weapons/row_stats.h"

namespace rowfire {

class PlayerStatManager : public Singleton<PlayerStatManager>, public IRowStats {
 public:
  rf::AnimationCurve DamageCurve;  // damage stat total -> damage added to the base
  float GateDamageValue = 0.0f;    // banked from Damage gates (a tenth of their amount); every
                                   // bullet target adds it to the damage of each hit
  rf::AnimationCurve FireRateCurve;
  float GateFireRateValue = 0.0f;
  rf::AnimationCurve BulletRangeCurve;
  float GateRangeValue = 0.0f;
  std::vector<float> Weapon_FireRateStats;  // points per weapon level
  std::vector<float> Weapon_RangeStats;
  std::vector<float> Weapon_DamageStats;

  // The stats bullets use: never below the base value, at most 2^31.
  float BulletRate() const override;   // the guns' animator "FireRate"
  float BulletRange() const override;  // a bullet's lifetime, seconds
  float BulletDamage() const;
  // Upgrade points of "FireRate": IncreaseAmount x level, clamped to [0, 1500].
  float FireRateIncValue() const;

  // Banks a gate's value into the stat named "Damage", "FireRate" or "Range" (exact); any other
  // ID changes nothing.
  void SetGateValue(const std::string& StatID, float GateValue) override;
  // GateDamageValue + damage.
  float DamageOn(float damage) const override { return GateDamageValue + damage; }
  // What a gate of that value banks: gate multiplier x value, clamped to [0, gate maximum].
  float GetGateValue(float GateValue) const;
  // The player fire rate with `fireRateGateValue` banked instead of GateFireRateValue, without
  // the bullet-stat bounds.
  float GetFireRateValue(float fireRateGateValue) const;
  // Factor on each bullet's damage by the number of guns in the row: 1 -> 1.5, 2 -> 1.25,
  // 3 -> 1.1, 4 -> 1, 5 -> 0.9, 6 -> 0.8, none or 7 and more -> 0.75.
  float dmgMultiplier() const override;
  // The same factor for a row of `guns`.
  static float DamageFactorFor(size_t guns);

 private:
  float DamageIncValue() const;
  float RangeIncValue() const;
  float PlayerFireRate() const;
  float PlayerRange() const;
  float PlayerDamage() const;
  float WeaponFireRate() const;
  float WeaponRange() const;
  float WeaponDamage() const;
  float WeaponValue(const std::vector<float>& list, const char* field) const;
  const rf::Node* RowWeapons() const;

  mutable rf::OnceLog log_;  // each data problem once
};

}  // namespace rowfire

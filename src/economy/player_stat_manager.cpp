/*
 * Turns upgrade levels, gate pickups and the stored weapon level into the numbers bullets use. For
 * each stat, points from the three sources meet in PlayerStat, which clamps their sum, puts it
 * through that stat's curve and adds the base; BulletStat then bounds the result. SetGateValue
 * changes the banked gate points, so a gate shows in the next read without a refresh. Gaps in the
 * data still give a number: a missing upgrade counts as 0 points, a bad weapon index as the list's
 * first element.
 */
#include "economy/player_stat_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "economy/ex_incremental_manager.h"
#include "framework/dp_manager.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

// The upgrade cap lies below the total cap, so a maxed upgrade still leaves 500 points for gates
// and the weapon.
constexpr float kMaxUpgradePoints = 1500.0f;
constexpr float kMaxStatTotal = 2000.0f;
constexpr float kMaxBulletStat = 2147483648.0f;  // 2^31, the int range the animator takes
// Damage factor by the number of guns in the row; other counts get the first entry.
constexpr std::array<float, 7> kRowDamageFactor = {0.75f, 1.5f, 1.25f, 1.1f, 1.0f, 0.9f, 0.8f};

// With IncreaseAmount 20, level 30 gives 600 points, while level 80 would give 1600 and is cut to
// 1500.
float UpgradeValue(const char* ID) {
  const Incremental* inc = RequiredUpgrade(ID);
  if (!inc) return 0.0f;
  return std::clamp(inc->IncreaseAmount * static_cast<float>(inc->level), 0.0f, kMaxUpgradePoints);
}

float PlayerStat(float base, float upgrade, float gate, float weapon,
                 const rf::AnimationCurve& curve) {
  // The sum is clamped, not its parts: 1500 + 400 + 300 is looked up on the curve at 2000.
  const float total = upgrade + gate + weapon;
  return base + curve.Evaluate(std::clamp(total, 0.0f, kMaxStatTotal));
}

// A curve may dip below zero; bullets never fall below the base value.
float BulletStat(float player, float base) {
  if (player < base) return base;
  return std::min(player, kMaxBulletStat);
}

}  // namespace

float PlayerStatManager::BulletRate() const {
  return BulletStat(PlayerFireRate(), design::BaseRate());
}
float PlayerStatManager::BulletRange() const {
  return BulletStat(PlayerRange(), design::BaseRange());
}
float PlayerStatManager::BulletDamage() const {
  return BulletStat(PlayerDamage(), design::BaseDamage());
}

float PlayerStatManager::FireRateIncValue() const {
  return UpgradeValue(kFireRateId);
}
float PlayerStatManager::DamageIncValue() const {
  return UpgradeValue(kDamageId);
}
float PlayerStatManager::RangeIncValue() const {
  return UpgradeValue(kRangeId);
}

float PlayerStatManager::PlayerFireRate() const {
  return GetFireRateValue(GateFireRateValue);
}
float PlayerStatManager::PlayerRange() const {
  return PlayerStat(design::BaseRange(), RangeIncValue(), GateRangeValue, WeaponRange(),
                    BulletRangeCurve);
}
float PlayerStatManager::PlayerDamage() const {
  return PlayerStat(design::BaseDamage(), DamageIncValue(), GateDamageValue, WeaponDamage(),
                    DamageCurve);
}

// Upgrade and weapon points are read live, so a caller can ask what another gate amount would give
// without banking it.
float PlayerStatManager::GetFireRateValue(float fireRateGateValue) const {
  return PlayerStat(design::BaseRate(), FireRateIncValue(), fireRateGateValue, WeaponFireRate(),
                    FireRateCurve);
}

float PlayerStatManager::WeaponFireRate() const {
  return WeaponValue(Weapon_FireRateStats, "Weapon_FireRateStats");
}
float PlayerStatManager::WeaponRange() const {
  return WeaponValue(Weapon_RangeStats, "Weapon_RangeStats");
}
float PlayerStatManager::WeaponDamage() const {
  return WeaponValue(Weapon_DamageStats, "Weapon_DamageStats");
}

float PlayerStatManager::WeaponValue(const std::vector<float>& list, const char* field) const {
  const int index = rf::Prefs::GetInt(keys::kWeaponLevel, 0);
  // The sign is tested before the cast, because a negative index would become a huge size_t. With
  // five elements, level 4 reads the last one and level 5 falls through to element 0.
  if (index >= 0 && static_cast<size_t>(index) < list.size()) return list[index];
  if (list.empty()) {
    Report(fmt::format("PlayerStatManager.{} is empty; the weapon adds no points", field));
    return 0.0f;
  }
  Report(
      fmt::format("PlayerStatManager.{} has no element {} (preference \"WeaponLevel\"); using "
                  "element 0",
                  field, index));
  return list[0];
}

void PlayerStatManager::SetGateValue(const std::string& StatID, float GateValue) {
  const float amount = GetGateValue(GateValue);
  if (StatID == kDamageId) {
    // The tenth is taken after the clamp: with a gate maximum of 100, a multiplied value of 250 is
    // cut to 100 and banks 10.
    GateDamageValue += amount / 10.0f;
  } else if (StatID == kFireRateId) {
    GateFireRateValue += amount;
  } else if (StatID == kRangeId) {
    GateRangeValue += amount;
  }
}

float PlayerStatManager::GetGateValue(float GateValue) const {
  const float amount = design::GateMultiplier() * GateValue;
  if (amount < 0.0f) return 0.0f;
  const float max = design::GateMaxEarn();
  return amount > max ? max : amount;
}

float PlayerStatManager::dmgMultiplier() const {
  const rf::Node* weapons = RowWeapons();
  // A missing row counts as 0 guns and so gets the 0.75 factor.
  return DamageFactorFor(weapons ? weapons->ChildCount() : 0);
}

float PlayerStatManager::DamageFactorFor(size_t guns) {
  return guns < kRowDamageFactor.size() ? kRowDamageFactor[guns] : kRowDamageFactor[0];
}

const rf::Node* PlayerStatManager::RowWeapons() const {
  const PlayerController* row = GetNode() ? GetNode()->GetComponent<PlayerController>() : nullptr;
  if (!row) row = rf::Host::Current().GetScene().FindComponent<PlayerController>();
  return row ? row->Weapons() : nullptr;
}

bool PlayerStatManager::Report(const std::string& problem) const {
  // The whole text is the key, so the same field with another bad index is logged once more.
  if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return false;
  reported_.push_back(problem);
  rf::log::Warning(problem);
  return true;
}

}  // namespace rowfire

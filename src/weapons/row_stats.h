#pragma once
// The row's stats as the guns, the track objects and the finish road read and bank them. The
// stat manager (economy/) answers through the hook the composition root (src/game/) sets; without
// one there are no stats and a hit does its own damage.
#include <string>

namespace rowfire {

class IRowStats {
 public:
  virtual ~IRowStats() = default;
  virtual float BulletRate() const = 0;   // the guns' animator "FireRate"
  virtual float BulletRange() const = 0;  // a bullet's lifetime, seconds
  virtual float dmgMultiplier() const = 0;
  // What a hit of `damage` takes off a gate, a crate, a weapon door or a finish wall: the damage
  // banked from Damage gates added.
  virtual float DamageOn(float damage) const = 0;
  // Banks a gate's value into the stat named "Damage", "FireRate" or "Range".
  virtual void SetGateValue(const std::string& StatID, float GateValue) = 0;
};

struct RowStatsHook {
  IRowStats* (*current)() = nullptr;

  static RowStatsHook& Installed() {
    static RowStatsHook hook;
    return hook;
  }
};

inline IRowStats* RowStats() {
  auto current = RowStatsHook::Installed().current;
  return current ? current() : nullptr;
}

inline float DamageOn(float damage) {
  const IRowStats* stats = RowStats();
  return stats ? stats->DamageOn(damage) : damage;
}

}  // namespace rowfire

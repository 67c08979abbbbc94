#include "autoplay/pilot.h"

#include <algorithm>
#include <cmath>

#include "economy/player_stat_manager.h"
#include "track/gate_behaviour.h"

namespace rowfire::autoplay {
namespace {

using GateType = GateBehaviour::GateTypes;

constexpr float kLaneStep = 0.1f;
// Things nearer than this count in full; further ones fade, since the row can still change
// its mind about them.
constexpr float kNear = 12.0f;
constexpr float kFade = 15.0f;
// The fastest sideways speed the pilot asks for (a brisk swipe), units per second.
constexpr float kMaxSideways = 12.0f;
constexpr float kHazardWorth = -3.0f;
constexpr float kHazardMargin = 0.3f;
constexpr float kCrateTouchWorth = -1.0f;
constexpr float kCrateShotWorth = 0.25f;
constexpr float kCrateTouchZone = 4.0f;  // this close, the row must be clear of the crate
constexpr float kShotReach = 20.0f;      // about the distance a bullet flies
constexpr float kNegativeGateWorth = -0.3f;
constexpr float kGateMargin = 0.15f;  // the row's trigger must be well inside the gate
constexpr float kMoveCost = 0.01f;    // per unit of sideways travel: stay put on a tie
// Seconds between the random pilot's picks.
constexpr float kRandomMin = 0.8f;
constexpr float kRandomMax = 2.5f;

float Weight(float dz) {
  return dz <= kNear ? 1.0f : std::exp(-(dz - kNear) / kFade);
}

float Seconds(const TrackView& view, float z) {
  return std::max(z - view.row.z, 0.0f) / std::max(view.row.speed, 1.0f);
}

// Whether the row can get its centre to `x` before it reaches `z`.
bool Reachable(const TrackView& view, float x, float z) {
  return std::abs(x - view.row.x) <= 0.2f + 0.7f * kMaxSideways * Seconds(view, z);
}

bool Overlaps(float lo, float hi, float a, float b) {
  return lo < b && a < hi;
}

// Where a sideways-moving hazard's centre will be in `t` seconds: it bounces inside the range
// it has been seen to sweep.
float PredictCentre(const Thing& h, float t) {
  const float now = 0.5f * (h.x_lo + h.x_hi);
  const float lo = h.sweep_lo, hi = h.sweep_hi;
  if (hi - lo < 0.05f || std::abs(h.vx) < 0.05f) return now;
  const float span = hi - lo;
  float p = std::fmod(now - lo + h.vx * t, 2.0f * span);
  if (p < 0.0f) p += 2.0f * span;
  return lo + (p <= span ? p : 2.0f * span - p);
}

// The row's own trigger, centred at `x`, passes through `t` and nothing beside it.
bool Inside(const Thing& t, const RowView& row, float x) {
  const float m = row.trigger_half + kGateMargin;
  return x >= t.x_lo + m && x <= t.x_hi - m;
}

float GunWorth(const TrackView& view, int level) {
  const float guns = static_cast<float>(std::max(view.row.guns, 1));
  return (1.0f + 0.2f * static_cast<float>(level)) / guns;
}

float GateWorth(const Thing& gate, const TrackView& view, const GateGain& gain) {
  if (gate.gate_type == static_cast<int>(GateType::Merge))
    return 0.08f * static_cast<float>(view.row.guns - 2);
  if (gate.gate_value < 0.0f) return kNegativeGateWorth;
  float worth = gain(gate.gate_type, gate.gate_value, view.row);
  if (gate.lock_left > 0.0f) {
    // Shots on the way wear the lock down; only an open gate banks anything.
    const float shots = view.row.damage_per_volley * 2.0f * Seconds(view, gate.z_lo);
    worth *= std::clamp(shots / gate.lock_left, 0.0f, 1.0f) * 0.8f;
  }
  return worth;
}

// What the row meets with its centre at `x`.
float Score(const Thing& t, const TrackView& view, float x, const GateGain& gain) {
  const RowView& row = view.row;
  const float dz = std::max(t.z_lo - row.z, 0.0f);
  const float w = Weight(dz);
  const float lo = x - row.half_width, hi = x + row.half_width;
  switch (t.kind) {
    case ThingKind::Gate:
      return Inside(t, row, x) ? w * GateWorth(t, view, gain) : 0.0f;
    case ThingKind::GunDoor:
      return Inside(t, row, x) && t.filled ? w * GunWorth(view, 0) : 0.0f;
    case ThingKind::WaitingGun:
      return Overlaps(lo, hi, t.x_lo, t.x_hi) ? w * GunWorth(view, t.level) : 0.0f;
    case ThingKind::Crate:
      if (!Overlaps(lo, hi, t.x_lo, t.x_hi)) return 0.0f;
      if (dz < kCrateTouchZone) return kCrateTouchWorth;
      return dz < kShotReach ? w * kCrateShotWorth : 0.0f;
    case ThingKind::Hazard: {
      const float half = 0.5f * (t.x_hi - t.x_lo) + kHazardMargin;
      const float c = PredictCentre(t, Seconds(view, t.z_lo));
      return Overlaps(lo, hi, c - half, c + half) ? w * kHazardWorth : 0.0f;
    }
  }
  return 0.0f;
}

}  // namespace

const char* PolicyName(Policy policy) {
  switch (policy) {
    case Policy::None:
      return "none";
    case Policy::Random:
      return "random";
    case Policy::Best:
      return "best";
  }
  return "?";
}

bool ParsePolicy(const std::string& name, Policy& out) {
  for (Policy p : {Policy::None, Policy::Random, Policy::Best})
    if (name == PolicyName(p)) {
      out = p;
      return true;
    }
  return false;
}

float LiveGateGain(int type, float value, const RowView& row) {
  PlayerStatManager* stats = PlayerStatManager::Instance();
  const char* id = GateBehaviour::StatId(static_cast<GateType>(type));
  if (!stats || !*id) return 0.0f;
  // Nothing in the stats is cached, so banking the gate and putting the totals back is a
  // faithful what-if.
  const float damage = stats->GateDamageValue, rate = stats->GateFireRateValue,
              range = stats->GateRangeValue;
  auto power = [&] {
    const float volley =
        row.damage_per_volley + static_cast<float>(row.guns) * stats->GateDamageValue;
    return stats->BulletRate() * volley * std::sqrt(stats->BulletRange());
  };
  const float before = power();
  stats->SetGateValue(id, value);
  const float after = power();
  stats->GateDamageValue = damage;
  stats->GateFireRateValue = rate;
  stats->GateRangeValue = range;
  return before > 0.0f ? after / before - 1.0f : 0.0f;
}

float BestLane(const TrackView& view, const GateGain& gain) {
  const RowView& row = view.row;
  float best_x = std::clamp(row.x, -row.clamp, row.clamp);
  float best = -1e30f;
  for (float x = -row.clamp; x <= row.clamp + 1e-4f; x += kLaneStep) {
    float score = -kMoveCost * std::abs(x - row.x);
    for (const Thing& t : view.things) {
      const float s = Score(t, view, x, gain);
      // A good thing out of reach is no reason to go there; a bad one still counts.
      if (s > 0.0f && !Reachable(view, x, t.z_lo)) continue;
      score += s;
    }
    if (score > best + 1e-5f) best = score, best_x = x;
  }
  return best_x;
}

std::optional<float> Pilot::Target(const TrackView& view, float time) {
  if (!view.playing || view.row.z >= view.row.finish_z) return std::nullopt;
  switch (policy_) {
    case Policy::None:
      return std::nullopt;
    case Policy::Random:
      return RandomTarget(view, time);
    case Policy::Best:
      return BestLane(view, LiveGateGain);
  }
  return std::nullopt;
}

std::optional<float> Pilot::RandomTarget(const TrackView& view, float time) {
  if (time >= next_pick_) {
    random_x_ = random_.Range(-view.row.clamp, view.row.clamp);
    next_pick_ = time + random_.Range(kRandomMin, kRandomMax);
  }
  return random_x_;
}

}  // namespace rowfire::autoplay

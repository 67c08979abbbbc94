#include "autoplay/pilot.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "economy/player_stat_manager.h"
#include "track/gate_behaviour.h"

namespace rowfire::autoplay {
namespace {

using GateType = GateBehaviour::GateTypes;

constexpr float kLaneStep = 0.1f;
// Things nearer than this count in full; further ones fade: what lies far ahead may still
// change (gates gain value, hazards move).
constexpr float kNear = 20.0f;
constexpr float kFade = 30.0f;
// Things whose near faces lie this close together are met at once.
constexpr float kSameStage = 1.0f;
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
constexpr float kTouchMargin = 0.2f;
constexpr float kMoveCost = 0.01f;  // per unit of sideways travel: stay put on a tie
// Seconds between the random pilot's picks.
constexpr float kRandomMin = 0.8f;
constexpr float kRandomMax = 2.5f;

float Weight(float dz) {
  return dz <= kNear ? 1.0f : std::exp(-(dz - kNear) / kFade);
}

float Seconds(const TrackView& view, float z) {
  return std::max(z - view.row.z, 0.0f) / std::max(view.row.speed, 1.0f);
}

// How far the row's centre can move sideways while it drives `dz` forward.
float Reach(const TrackView& view, float dz) {
  return 0.2f + 0.7f * kMaxSideways * std::max(dz, 0.0f) / std::max(view.row.speed, 1.0f);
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

// A gun joining the row: what it adds to one volley, against the volley now.
float GunWorth(const TrackView& view, int level) {
  const RowView& row = view.row;
  const size_t n = static_cast<size_t>(std::max(row.guns, 0));
  auto volley = [&](size_t guns, int level_sum) {
    return PlayerStatManager::DamageFactorFor(guns) * static_cast<float>(level_sum) +
           static_cast<float>(guns) * row.gate_damage;
  };
  const float now = volley(n, row.level_sum);
  const float then = volley(n + 1, row.level_sum + level + 1);
  return now > 0.0f ? then / now - 1.0f : 1.0f;
}

// A merge gate: equal guns merge into one of the next level until no two are equal. Fewer
// guns hit harder each (the row factor), but every merge gives up a gun's share of the banked
// gate damage.
float MergeWorth(const RowView& row) {
  std::vector<int> levels = row.levels;
  auto volley = [&](const std::vector<int>& l) {
    float sum = 0.0f;
    for (int level : l) sum += static_cast<float>(level + 1);
    return PlayerStatManager::DamageFactorFor(l.size()) * sum +
           static_cast<float>(l.size()) * row.gate_damage;
  };
  const float before = volley(levels);
  std::sort(levels.begin(), levels.end());
  for (size_t i = 0; i + 1 < levels.size();) {
    if (levels[i] != levels[i + 1]) {
      ++i;
      continue;
    }
    levels[i + 1] += 1;
    levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(i));
    std::sort(levels.begin(), levels.end());
    i = 0;
  }
  return before > 0.0f ? volley(levels) / before - 1.0f : 0.0f;
}

float GateWorth(const Thing& gate, const TrackView& view, const GateGain& gain) {
  if (gate.gate_type == static_cast<int>(GateType::Merge)) return MergeWorth(view.row);
  if (gate.gate_value < 0.0f) return kNegativeGateWorth;
  float worth = gain(gate.gate_type, gate.gate_value, view.row);
  if (gate.lock_left > 0.0f) {
    // Shots on the way wear the lock down; only an open gate banks anything.
    const float shots = view.row.damage_per_volley * 2.0f * Seconds(view, gate.z_lo);
    worth *= std::clamp(shots / gate.lock_left, 0.0f, 1.0f) * 0.8f;
  }
  return worth;
}

// A thing as the planner weighs it: the x range where the row meets it and what that is worth.
struct Meeting {
  float lo = 0.0f, hi = 0.0f;  // row centres that meet it
  float worth = 0.0f;
};

// Where and how the row meets `t`; nothing for things that are worth nothing wherever it goes.
std::optional<Meeting> Meet(const Thing& t, const TrackView& view, const GateGain& gain) {
  const RowView& row = view.row;
  const float dz = std::max(t.z_lo - row.z, 0.0f);
  const float w = Weight(dz);
  const float m = row.trigger_half + kGateMargin;  // gates and doors: the row's own trigger
  const float h = row.half_width;                  // the rest: any gun of the row
  switch (t.kind) {
    case ThingKind::Gate:
      return Meeting{t.x_lo + m, t.x_hi - m, w * GateWorth(t, view, gain)};
    case ThingKind::GunDoor: {
      // The row's own shots keep filling the rack on the way; only a full one releases a gun.
      const float fill = std::clamp(t.fill + t.fill_rate * Seconds(view, t.z_lo), 0.0f, 1.0f);
      if (fill <= 0.0f) return std::nullopt;
      const float likely = fill * fill * fill * fill;
      return Meeting{t.x_lo + m, t.x_hi - m, w * likely * GunWorth(view, t.level)};
    }
    case ThingKind::WaitingGun:  // aimed at well inside the touch, not at its edge
      return Meeting{t.x_lo - h + kTouchMargin, t.x_hi + h - kTouchMargin,
                     w * GunWorth(view, t.level)};
    case ThingKind::Crate:
      if (dz < kCrateTouchZone) return Meeting{t.x_lo - h, t.x_hi + h, kCrateTouchWorth};
      if (dz > kShotReach) return std::nullopt;
      return Meeting{t.x_lo - h, t.x_hi + h, w * kCrateShotWorth};
    case ThingKind::FinishWall:
      return std::nullopt;  // the finish road has a choice of its own
    case ThingKind::Hazard: {
      const float half = 0.5f * (t.x_hi - t.x_lo) + kHazardMargin + h;
      const float c = PredictCentre(t, Seconds(view, t.z_lo));
      return Meeting{c - half, c + half, w * kHazardWorth};
    }
  }
  return std::nullopt;
}

// Things met at about the same z, with what each lane of the road scores there.
struct Stage {
  float z = 0.0f;
  std::vector<float> score;  // by lane
};

int LaneCount(const RowView& row) {
  return static_cast<int>(std::floor(2.0f * row.clamp / kLaneStep + 1e-3f)) + 1;
}

float LaneX(const RowView& row, int lane) {
  return -row.clamp + kLaneStep * static_cast<float>(lane);
}

std::vector<Stage> Stages(const TrackView& view, const GateGain& gain) {
  std::vector<Stage> stages;
  const int lanes = LaneCount(view.row);
  for (const Thing& t : view.things) {  // nearest first
    const auto meeting = Meet(t, view, gain);
    if (!meeting || meeting->worth == 0.0f) continue;
    const float z = std::max(t.z_lo, view.row.z);
    if (stages.empty() || z - stages.back().z > kSameStage)
      stages.push_back({z, std::vector<float>(static_cast<size_t>(lanes), 0.0f)});
    std::vector<float>& score = stages.back().score;
    for (int i = 0; i < lanes; ++i) {
      const float x = LaneX(view.row, i);
      if (x >= meeting->lo && x <= meeting->hi) score[static_cast<size_t>(i)] += meeting->worth;
    }
  }
  return stages;
}

// best[i] = the largest of values[j] for |i - j| <= radius lanes.
std::vector<float> WindowMax(const std::vector<float>& values, int radius) {
  const int n = static_cast<int>(values.size());
  std::vector<float> best(values.size());
  std::deque<int> window;  // lanes whose values fall from front to back
  auto v = [&](int i) { return values[static_cast<size_t>(i)]; };
  for (int i = 0, next = 0; i < n; ++i) {
    for (; next < n && next <= i + radius; ++next) {
      while (!window.empty() && v(window.back()) <= v(next)) window.pop_back();
      window.push_back(next);
    }
    while (window.front() < i - radius) window.pop_front();
    best[static_cast<size_t>(i)] = v(window.front());
  }
  return best;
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

// Plans the lane of every stage ahead, last first: a stage's lane is worth its own score plus
// the best lane of the next stage that the row can still reach from it. The row then heads for
// the best lane of the first stage that it can reach from where it is.
float BestLane(const TrackView& view, const GateGain& gain) {
  const RowView& row = view.row;
  const float here = std::clamp(row.x, -row.clamp, row.clamp);
  const std::vector<Stage> stages = Stages(view, gain);
  if (stages.empty()) return here;
  std::vector<float> value(stages.back().score.size(), 0.0f);
  for (size_t s = stages.size(); s-- > 0;) {
    if (s + 1 < stages.size()) {
      const float reach = Reach(view, stages[s + 1].z - stages[s].z);
      value = WindowMax(value, static_cast<int>(reach / kLaneStep));
    }
    for (size_t i = 0; i < value.size(); ++i) value[i] += stages[s].score[i];
  }
  const float reach = Reach(view, stages.front().z - row.z);
  float best_x = here, best = -1e30f;
  for (size_t i = 0; i < value.size(); ++i) {
    const float x = LaneX(row, static_cast<int>(i));
    if (std::abs(x - here) > reach) continue;
    const float v = value[i] - kMoveCost * std::abs(x - here);
    if (v > best + 1e-5f) best = v, best_x = x;
  }
  return best_x;
}

std::optional<float> WeakestWall(const TrackView& view) {
  const Thing* best = nullptr;
  for (const Thing& t : view.things) {
    if (t.kind != ThingKind::FinishWall || t.z_hi < view.row.z) continue;
    if (best && t.z_lo > best->z_hi) break;  // things are nearest first: the next row is done
    if (!best || t.health < best->health) best = &t;
  }
  if (!best) return std::nullopt;
  return std::clamp(0.5f * (best->x_lo + best->x_hi), -view.row.clamp, view.row.clamp);
}

std::optional<float> Pilot::Target(const TrackView& view, float time) {
  if (!view.playing || policy_ == Policy::None) return std::nullopt;
  const bool finish = view.row.z >= view.row.finish_z;
  if (policy_ == Policy::Random) return finish ? std::nullopt : RandomTarget(view, time);
  if (view.row.z < view.row.finish_z - kFinishApproach) return BestLane(view, LiveGateGain);
  if (!finish_lane_) finish_lane_ = WeakestWall(view);
  return finish_lane_;
}

std::optional<float> Pilot::RandomTarget(const TrackView& view, float time) {
  if (time >= next_pick_) {
    random_x_ = random_.Range(-view.row.clamp, view.row.clamp);
    next_pick_ = time + random_.Range(kRandomMin, kRandomMax);
  }
  return random_x_;
}

}  // namespace rowfire::autoplay

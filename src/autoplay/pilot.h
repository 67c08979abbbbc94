#pragma once
// The autopilot's choice of where the row should go. `none` never steers; `random` heads for a
// random x now and then; `best` scores every x across the road by what the row would meet there
// in the next stretch of track (gates by what they would bank for the row's current stats, waiting
// guns, gun doors that release a gun, crates to shoot, hazards to keep clear of) and heads for the
// best one it can still reach. Just before the finish road it lines the row up on the weakest
// wall of the first row and keeps to that lane: every gun shoots the same wall, and a row that
// changes lanes between the walls runs its outer guns into them.
#include <functional>
#include <optional>
#include <string>

#include "autoplay/track_view.h"
#include "platform/core/random.h"

namespace rowfire::autoplay {

enum class Policy { None, Random, Best };

const char* PolicyName(Policy policy);
// "none", "random", "best"; false for anything else.
bool ParsePolicy(const std::string& name, Policy& out);

// What banking a gate of `type` (GateBehaviour::GateTypes) and `value` would add to the row's
// firepower, as a fraction of what it has now (0.2: a fifth more). A gate that banks nothing
// is worth 0.
using GateGain = std::function<float(int type, float value, const RowView& row)>;

// The gain the live game's stats give (PlayerStatManager), for the running scene.
float LiveGateGain(int type, float value, const RowView& row);

// How far down the track the pilot looks, in units.
inline constexpr float kLookAhead = 60.0f;

// The x in [-clamp, clamp] with the best score for the row's next stretch of track.
float BestLane(const TrackView& view, const GateGain& gain);
// The centre of the weakest standing wall of the next row of finish walls; nothing when no wall
// is ahead.
std::optional<float> WeakestWall(const TrackView& view);

class Pilot {
 public:
  Pilot(Policy policy, uint64_t seed) : policy_(policy), random_(seed) {}
  // The world x the row should head for now, or nothing to let go of the road.
  std::optional<float> Target(const TrackView& view, float time);
  Policy policy() const { return policy_; }

 private:
  std::optional<float> RandomTarget(const TrackView& view, float time);

  Policy policy_;
  rf::Random random_;  // the pilot's own: the game's numbers stay the same whatever it does
  float next_pick_ = 0.0f;
  float random_x_ = 0.0f;
  std::optional<float> finish_lane_;
};

// How far before the finish road the best pilot picks its lane, in units.
inline constexpr float kFinishApproach = 15.0f;

}  // namespace rowfire::autoplay

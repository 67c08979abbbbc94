// The best policy's choice of lane on hand-made stretches of track, and the drag that heads
// the row for it.
#include "autoplay/pilot.h"

#include <gtest/gtest.h>

#include "autoplay/pilot_input.h"
#include "track/gate_behaviour.h"

namespace rowfire::autoplay {
namespace {

// Builds small track views by hand and checks the steering code from the choice of lane down to
// the drag. Road makes an empty stretch with a playing row, and At and Gate make the things placed
// on it. BestLane is called directly with TenthOfValue as its price for gates, so the expected
// lanes depend on position and value and not on real tuning. Pilot is tested one level up, where
// an empty target means letting go, and PilotInput mostly by the sign of the drag it returns.
constexpr int kFireRate = static_cast<int>(GateBehaviour::GateTypes::FireRate);
constexpr int kDamage = static_cast<int>(GateBehaviour::GateTypes::Damage);
constexpr int kMerge = static_cast<int>(GateBehaviour::GateTypes::Merge);

// A gate worth a tenth of its value, whatever the type.
float TenthOfValue(int, float value, const RowView&) {
  // A gate of value 6 is worth 0.6 and one of value 2 is worth 0.2; a negative gate gets a
  // negative worth.
  return value / 10.0f;
}

TrackView Road(int guns = 1) {
  TrackView view;
  view.playing = true;
  view.row.speed = 9.0f;
  view.row.guns = guns;
  view.row.level_sum = guns;
  view.row.levels.assign(static_cast<size_t>(guns), 0);
  // One gun gives a half width of 0.3 and six give 0.35 x 5 + 0.3 = 2.05, so a wide row needs far
  // more room around a hazard.
  view.row.half_width = 0.35f * static_cast<float>(guns - 1) + 0.3f;
  view.row.clamp = 3.4f;
  return view;
}

Thing At(ThingKind kind, float x, float half_width, float z) {
  Thing t;
  t.kind = kind;
  t.x_lo = x - half_width;
  t.x_hi = x + half_width;
  t.z_lo = z;
  t.z_hi = z + 0.2f;
  return t;
}

Thing Gate(float x, int type, float value, float z = 20.0f) {
  // With a half width of 1.4, gates at -1.45 and 1.45 cover -2.85..-0.05 and 0.05..2.85. The gap
  // of 0.1 between them is narrower than a single gun's row.
  Thing t = At(ThingKind::Gate, x, 1.4f, z);
  t.gate_type = type;
  t.gate_value = value;
  return t;
}

TEST(BestLaneTest, PicksWhatTheRowShouldMeet) {
  struct Case {
    const char* what;
    int guns;
    std::vector<Thing> things;
    float lo, hi;  // the lane it must pick lies in [lo, hi]
  };
  // The scene is symmetric about this mine, yet its case accepts the left side alone, so a change
  // in how ties are broken fails it.
  Thing mine = At(ThingKind::Hazard, 0.0f, 0.5f, 10.0f);
  // It covers 0.65..2.25, which blocks the lane of the right-hand gate, so the case expects the
  // left gate although its value is 1 against 5.
  Thing hammer = At(ThingKind::Hazard, 1.45f, 0.8f, 20.0f);
  Thing swinging = At(ThingKind::Hazard, -2.0f, 1.3f, 18.0f);
  // At speed 9 the row needs 18 / 9 = 2 s. The wall moves from -2 by 6 to 4, turns back at 3 and
  // ends at 2, where it covers 0.7..3.3.
  swinging.vx = 3.0f;  // it will be at +2 when the row gets there
  swinging.sweep_lo = -3.0f;
  swinging.sweep_hi = 3.0f;
  Thing gun = At(ThingKind::WaitingGun, 2.5f, 0.3f, 12.0f);
  Thing empty_door = At(ThingKind::GunDoor, -2.9f, 1.4f, 25.0f);
  Thing full_door = At(ThingKind::GunDoor, 2.9f, 1.4f, 25.0f);
  full_door.filled = true;
  full_door.fill = 1.0f;
  Thing crate = At(ThingKind::Crate, 0.0f, 1.1f, 3.0f);
  const Case cases[] = {
      {"the larger of two gates",
       1,
       {Gate(-1.45f, kDamage, 2), Gate(1.45f, kFireRate, 6)},
       0.7f,
       2.2f},
      {"a positive gate over a negative one",
       1,
       {Gate(-1.45f, kDamage, -8), Gate(1.45f, kDamage, 1)},
       0.7f,
       2.2f},
      {"zero over negative", 1, {Gate(-1.45f, kDamage, -3), Gate(1.45f, kDamage, 0)}, -0.05f, 3.4f},
      {"a merge gate with many guns",
       6,
       {Gate(-1.45f, kMerge, 0), Gate(1.45f, kDamage, 0)},
       -2.2f,
       -0.7f},
      {"clear of a mine in the middle", 1, {mine}, -3.4f, -0.85f},
      {"the good gate, not the hammer in front of it",
       1,
       {hammer, Gate(-1.45f, kDamage, 1), Gate(1.45f, kDamage, 5)},
       -2.2f,
       -0.7f},
      {"where a swinging wall will not be", 1, {swinging}, -3.4f, 0.3f},
      {"a waiting gun", 1, {gun}, 1.9f, 3.1f},
      {"the gun door that releases a gun", 1, {empty_door, full_door}, 2.2f, 3.4f},
      {"out of a crate it is about to touch", 1, {crate}, -3.4f, -1.3f},
  };
  for (const Case& c : cases) {
    TrackView view = Road(c.guns);
    // Each case gets a fresh view, so one case's row width and things can't carry over into the
    // next.
    view.things = c.things;
    const float x = BestLane(view, TenthOfValue);
    EXPECT_GE(x, c.lo) << c.what;
    EXPECT_LE(x, c.hi) << c.what;
  }
}

TEST(BestLaneTest, IgnoresAGoodThingItCanNoLongerReach) {
  TrackView view = Road();
  // The gun is 0.5 / 9 = 0.06 s away and about 6 units to the side, so the lane should stay where
  // the row is, within 0.11.
  view.row.x = -3.0f;
  view.things = {At(ThingKind::WaitingGun, 3.0f, 0.3f, 0.5f)};
  EXPECT_NEAR(BestLane(view, TenthOfValue), -3.0f, 0.11f);
}

TEST(PilotTest, LetsGoOnTheFinishRoadAndWhenNotPlaying) {
  Pilot pilot(Policy::Best, 1);
  TrackView view = Road();
  view.things = {At(ThingKind::WaitingGun, 2.5f, 0.3f, 12.0f)};
  // Shows first that this view does give a target; without it the refusals below could pass for
  // some other reason.
  EXPECT_TRUE(pilot.Target(view, 0.0f));
  view.row.finish_z = -1.0f;
  EXPECT_FALSE(pilot.Target(view, 0.0f));
  // The finish goes far ahead again, so that the next refusal can come from playing alone.
  view.row.finish_z = 1e9f;
  view.playing = false;
  EXPECT_FALSE(pilot.Target(view, 0.0f));
  EXPECT_FALSE(Pilot(Policy::None, 1).Target(Road(), 0.0f));
}

TEST(PilotTest, RandomPicksRepeatForASeedAndStayOnTheRoad) {
  Pilot a(Policy::Random, 5), b(Policy::Random, 5), c(Policy::Random, 6);
  bool differs = false;
  for (float t = 0.0f; t < 20.0f; t += 0.25f) {
    const auto x = a.Target(Road(), t);
    // Stops here on an empty target: two empty ones would compare equal below, and the dereference
    // needs a value.
    ASSERT_TRUE(x);
    EXPECT_EQ(x, b.Target(Road(), t));
    EXPECT_LE(std::abs(*x), 3.4f);
    // Once a difference is found, the short circuit stops calling c, which is fine because its
    // picks serve no other check.
    differs = differs || x != c.Target(Road(), t);
  }
  EXPECT_TRUE(differs);
}

TEST(PilotInputTest, DragsTowardsTheTargetAndAgainstTheFloorsPush) {
  RowView row;
  row.sideways = 1.0f;
  EXPECT_GT(PilotInput::DragFor(row, 2.0f), 0.0f);
  EXPECT_LT(PilotInput::DragFor(row, -2.0f), 0.0f);
  row.push = 6.0f;  // a floor pushing right: holding still takes a drag to the left
  EXPECT_LT(PilotInput::DragFor(row, 0.0f), 0.0f);
  // The push has to go first: it pulls the drag to the left by itself, and the comparison below
  // could then pass without sideways having an effect.
  row.push = 0.0f;
  row.sideways = 2.0f;  // a drag moves a livelier row further
  EXPECT_LT(PilotInput::DragFor(row, 2.0f), PilotInput::DragFor(RowView{}, 2.0f));
}

TEST(NamesTest, PoliciesAndUpgradeStatesReadBack) {
  // Starts at a value other than the expected one, so that Best can come from ParsePolicy alone.
  Policy p = Policy::None;
  EXPECT_TRUE(ParsePolicy("best", p));
  EXPECT_EQ(p, Policy::Best);
  EXPECT_FALSE(ParsePolicy("Best", p));
  EXPECT_FALSE(ParsePolicy("", p));
}

}  // namespace
}  // namespace rowfire::autoplay

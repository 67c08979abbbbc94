// Trigger contacts through the real host: order, counts, the pair rule and changes made from
// inside callbacks.
#include <gmock/gmock.h>

#include "physics_fixture.h"

namespace rf::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

int Count(const std::vector<std::string>& journal, const std::string& needle) {
  int n = 0;
  for (const auto& line : journal) n += line.find(needle) != std::string::npos;
  return n;
}

// A 0.5 box moved 0.5 per step through a unit trigger at the origin: it overlaps at z = -0.5,
// 0 and 0.5, and its sweep from 0.5 to 1.0 still covers the trigger.
TEST_F(PhysicsTest, BoxMovedThroughTriggerEntersStaysAndExits) {
  Box("T", {0, 0, 0}, Vec3(1), true);
  Node* m = Box("M", {0, 0, -2}, Vec3(0.5f), false, BodyKind::Kinematic);
  m->AddComponent<Mover>()->step = {0, 0, 0.5f};
  Step(8);
  EXPECT_THAT(journal(), ElementsAre("3 T:Enter(M)", "3 M:Enter(T)", "4 T:Stay(M)", "4 M:Stay(T)",
                                     "5 T:Stay(M)", "5 M:Stay(T)", "6 T:Stay(M)", "6 M:Stay(T)",
                                     "7 T:Exit(M)", "7 M:Exit(T)"));
}

struct PairCase {
  const char* name;
  bool trigger_a;
  BodyKind body_a;
  bool trigger_b;
  BodyKind body_b;
  bool reported;
};

class PairRule : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRule, ReportsOnlyTriggerPairsWithABody) {
  const PairCase& c = GetParam();
  Box("A", {0, 0, 0}, Vec3(1), c.trigger_a, c.body_a);
  Box("B", {0.5f, 0, 0}, Vec3(1), c.trigger_b, c.body_b);
  Step(2);
  EXPECT_EQ(Count(journal(), "A:Enter(B)"), c.reported ? 1 : 0);
  EXPECT_EQ(Count(journal(), "B:Enter(A)"), c.reported ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PairRule,
    ::testing::Values(
        PairCase{"TriggersWithoutBodies", true, BodyKind::None, true, BodyKind::None, false},
        PairCase{"TriggerAndStaticSolid", true, BodyKind::None, false, BodyKind::None, false},
        PairCase{"TriggersOneKinematic", true, BodyKind::None, true, BodyKind::Kinematic, true},
        PairCase{"TriggerWithBodyAndStaticSolid", true, BodyKind::Dynamic, false, BodyKind::None,
                 true},
        PairCase{"StaticTriggerAndSolidBody", true, BodyKind::None, false, BodyKind::Dynamic, true},
        PairCase{"SolidsWithBodies", false, BodyKind::Dynamic, false, BodyKind::Kinematic, false},
        PairCase{"TriggersBothKinematic", true, BodyKind::Kinematic, true, BodyKind::Kinematic,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyOnAnAncestorCountsAndContactsGoToTheCollidersOwnNode) {
  Node* row = scene().CreateNode("Row");
  AddBody(row, BodyKind::Dynamic)->SetVelocity({0, 0, 30});
  row->AddComponent<ContactRecorder>()->label = "Row";
  Box("Gun", {2, 0, 0}, Vec3(0.5f), true, BodyKind::None, row);
  Box("Gun2", {2.2f, 0, 0}, Vec3(0.5f), true, BodyKind::None, row);  // same body: no pair
  Box("Gate", {2, 0, 3}, Vec3(1, 1, 0.3f), true);
  Step(8);
  // The gun (1.5 per... 0.5 per step) reaches the gate; the row's own node hears nothing.
  EXPECT_EQ(Count(journal(), "Gun:Enter(Gate)"), 1);
  EXPECT_EQ(Count(journal(), "Gun2:Enter(Gate)"), 1);
  EXPECT_EQ(Count(journal(), "Gun:Exit(Gate)"), 1);
  EXPECT_EQ(Count(journal(), "Row:"), 0);
  EXPECT_EQ(Count(journal(), "Gun:Enter(Gun2)"), 0);
  EXPECT_NEAR(row->Position().z, 8 * 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, TriggerMovedByItsTransformFindsAStillBody) {
  Box("Body", {0, 0, 0}, Vec3(1), false, BodyKind::Kinematic);
  Node* t = Box("T", {0, 5, 0}, Vec3(1), true);
  Step(2);
  EXPECT_THAT(journal(), IsEmpty());
  t->SetPosition({0, 0.6f, 0});  // as a tween would, between steps
  Step(1);
  t->SetPosition({0, 5, 0});
  Step(1);
  // The sweep from y 0.6 up to 5 starts inside the body, so the pair stays for that step.
  t->SetPosition({0, 9, 0});
  Step(1);
  EXPECT_THAT(journal(), ElementsAre("3 Body:Enter(T)", "3 T:Enter(Body)", "4 Body:Stay(T)",
                                     "4 T:Stay(Body)", "5 Body:Exit(T)", "5 T:Exit(Body)"));
}

TEST_F(PhysicsTest, RotatedBoxesUseTheirTrueShape) {
  // A unit box turned 45 degrees about y reaches 0.707 along x; its bounds reach a box whose
  // face is at x = 0.65, the box itself does not.
  Node* r = Box("R", {0, 0, 0}, Vec3(1), true);
  r->SetEuler({0, 45, 0});
  Node* b = Box("B", {0.65f + 0.25f, 0, 0.6f}, Vec3(0.5f), false, BodyKind::Kinematic);
  Step(2);
  EXPECT_THAT(journal(), IsEmpty());
  b->SetPosition({0.65f + 0.25f, 0, 0});  // now the corner of R pokes into it
  Step(1);
  EXPECT_EQ(Count(journal(), "R:Enter(B)"), 1);
}

struct FastCase {
  const char* name;
  float speed;  // units per second along z
  float yaw;    // rotation of the thin trigger, degrees
};

class FastBullet : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastBullet, CrossingAThinTriggerIsSeenOnce) {
  const FastCase& c = GetParam();
  Node* target = Box("Target", {0, 0, 5}, {2, 2, 0.3f}, true);
  target->SetEuler({0, c.yaw, 0});
  Node* bullet = Box("Bullet", {0.3f, 0, 0.05f}, {0.2f, 0.2f, 0.6f}, true, BodyKind::Dynamic);
  bullet->GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
  Step(static_cast<int>(std::ceil(12.0f * 60.0f / c.speed)) + 2);
  EXPECT_EQ(Count(journal(), "Target:Enter(Bullet)"), 1);
  EXPECT_EQ(Count(journal(), "Target:Exit(Bullet)"), 1);
  EXPECT_EQ(Count(journal(), "Bullet:Enter(Target)"), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, FastBullet,
                         ::testing::Values(FastCase{"GameSpeed", 30, 0},
                                           FastCase{"FourTimes", 120, 0},
                                           FastCase{"ThinnerThanAStep", 600, 0},
                                           FastCase{"RotatedTarget", 600, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Removal { DisableCollider, Deactivate, Destroy };

class RemovedInCallback : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

// X enters A and B in the same step; its first recorder removes X in its enter with A. X's
// second recorder hears nothing, B never hears of X, and A gets its exit.
TEST_P(RemovedInCallback, StopsTheContactsOfThatColliderAtOnce) {
  Box("A", {0, 0, 0}, Vec3(1), true);
  Box("B", {0, 0, 0.2f}, Vec3(1), true);
  Node* x = Box("X", {0, 0, 0.1f}, Vec3(0.5f), true, BodyKind::Kinematic);
  auto* second = x->AddComponent<ContactRecorder>();
  second->label = "X2";
  auto* first = x->GetComponent<ContactRecorder>();
  first->on_enter = [&, x](Collider& other) {
    if (other.GetNode()->Name() != "A") return;
    switch (GetParam()) {
      case Removal::DisableCollider:
        x->GetComponent<BoxCollider>()->SetEnabled(false);
        break;
      case Removal::Deactivate:
        x->SetActive(false);
        break;
      case Removal::Destroy:
        scene().Destroy(x);
        break;
    }
  };
  Step(3);
  EXPECT_THAT(journal(), ElementsAre("1 A:Enter(X)", "1 X:Enter(A)", "1 A:Exit(X)"));
}

INSTANTIATE_TEST_SUITE_P(Physics, RemovedInCallback,
                         ::testing::Values(Removal::DisableCollider, Removal::Deactivate,
                                           Removal::Destroy));

TEST_F(PhysicsTest, ColliderDisabledOutsideAStepExitsAndReentersWhenEnabled) {
  Box("A", {0, 0, 0}, Vec3(1), true);
  Node* x = Box("X", {0, 0, 0}, Vec3(0.5f), false, BodyKind::Kinematic);
  Step(1);
  auto* box = x->GetComponent<BoxCollider>();
  box->SetEnabled(false);  // from game code between steps: the partner hears at once
  EXPECT_THAT(journal(), ElementsAre("1 A:Enter(X)", "1 X:Enter(A)", "1 A:Exit(X)"));
  Step(1);
  box->SetEnabled(true);
  Step(1);
  EXPECT_THAT(journal(), ElementsAre("1 A:Enter(X)", "1 X:Enter(A)", "1 A:Exit(X)", "3 A:Enter(X)",
                                     "3 X:Enter(A)"));
}

TEST_F(PhysicsTest, SceneTeardownIsNoContactEvent) {
  Box("A", {0, 0, 0}, Vec3(1), true);
  Box("X", {0, 0, 0}, Vec3(0.5f), true, BodyKind::Kinematic);
  Step(1);
  ASSERT_EQ(journal().size(), 2u);
  world->BeforeSceneUnload();
  scene().UnloadForSceneLoad();
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_EQ(world->GetStats().colliders, 0u);
}

TEST_F(PhysicsTest, ZeroTimeScaleTakesNoSteps) {
  Box("A", {0, 0, 0}, Vec3(1), true);
  Box("X", {0, 0, 0}, Vec3(0.5f), true, BodyKind::Kinematic);
  Time::SetTimeScale(0.0f);
  Step(5);
  EXPECT_EQ(world->GetStats().steps, 0);
  EXPECT_THAT(journal(), IsEmpty());
  Time::SetTimeScale(1.0f);
  Step(1);
  EXPECT_EQ(world->GetStats().steps, 1);
  EXPECT_EQ(journal().size(), 2u);
}

}  // namespace
}  // namespace rf::testing

// Bodies: debris on the solid ground, forces, gravity, data fields and bad values.
#include <algorithm>

#include "physics_fixture.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/template_codec.h"
#include "platform/reflect/template_library.h"

namespace rf::testing {
namespace {

// A 20 x 1 x 20 static floor whose top is at y = 0.
Node* Ground(Scene& scene) {
  Node* ground = scene.CreateNode("Ground");
  ground->SetPosition({0, -0.5f, 0});
  // There is no Rigidbody on this node, which is what makes the floor static.
  ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
  return ground;
}

Rigidbody* Debris(Scene& scene, Vec3 position) {
  Node* piece = scene.CreateNode("Piece");
  piece->SetPosition(position);
  auto* body = piece->AddComponent<Rigidbody>();
  // A cube of edge 0.5, so a piece lying flat on the ground has its centre at y = 0.25.
  piece->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  return body;
}

TEST_F(PhysicsTest, DebrisLandsOnTheGroundBouncesALittleAndRests) {
  Ground(scene());
  Rigidbody* piece = Debris(scene(), {0, 2, 0});
  // Both start outside the range the piece can reach, so the first real value replaces them.
  float lowest = 10.0f, rebound = -10.0f;
  bool touched = false;
  for (int i = 0; i < 300; ++i) {
    Step(1);
    const float y = piece->Position().y;
    lowest = std::min(lowest, y);
    // Gravity only pulls down, so the first upward velocity can come only from the ground. Heights
    // before that belong to the fall and would spoil the rebound maximum.
    if (!touched && piece->Velocity().y > 0.0f) touched = true;  // the first rebound
    if (touched) rebound = std::max(rebound, y);
  }
  // The centre rests at 0.25, so this allows the piece to sink 0.05 during the impact.
  EXPECT_GT(lowest, 0.2f);              // never sinks into the floor
  EXPECT_GT(rebound, lowest + 0.005f);  // it did bounce
  EXPECT_LT(rebound, 1.0f);             // a little
  EXPECT_NEAR(piece->Position().y, 0.25f, 0.01f);
  EXPECT_LT(glm::length(piece->Velocity()), 0.05f);
  Step(200);
  EXPECT_TRUE(piece->IsSleeping());
  // The ground has a collider but no body and is not counted, while the piece still is although it
  // sleeps.
  EXPECT_EQ(world->GetStats().solid_bodies, 1u);
}

TEST_F(PhysicsTest, MovingTheNodeOfARestingPieceWakesIt) {
  Ground(scene());
  Rigidbody* piece = Debris(scene(), {0, 0.25f, 0});
  // Long enough to fall asleep. A sleeping body is not simulated, so the move below would leave it
  // hanging in the air unless it is woken.
  Step(200);
  piece->GetNode()->SetPosition({3, 1, 0});  // a tween or game code lifts it
  // Two seconds. Falling the 0.75 from y = 1 to 0.25 takes about 0.4 s, and the rest lets it
  // settle.
  Step(120);
  EXPECT_NEAR(piece->Position().x, 3.0f, 0.05f);
  EXPECT_NEAR(piece->Position().y, 0.25f, 0.01f);
}

TEST_F(PhysicsTest, KinematicBodiesAreMovedByTheirTransformOnly) {
  Rigidbody* free = Debris(scene(), {0, 5, 0});
  free->SetKinematic(true);
  free->SetVelocity({1, 0, 0});
  free->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Step(30);
  // Compared exactly: neither the velocity, the force nor gravity may have moved it at all.
  EXPECT_EQ(free->Position(), Vec3(0, 5, 0));
  free->SetKinematic(false);  // dropped, like a magazine leaving the gun
  Step(30);
  // Half a second of free fall is about 1.25, from 5 to roughly 3.75. Had the upward push of 100
  // been stored while kinematic, the body would be rising now.
  EXPECT_LT(free->Position().y, 4.0f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  // Force gives 2 / 2 * dt, Acceleration 2 * dt, Impulse 2 / 2 = 1 and VelocityChange 2: the first
  // two are spread over time, and Force and Impulse are divided by the mass.
  float expected_vx;  // after one step, for (2, 0, 0) on a body of mass 2
  bool solid;         // with a solid collider the body lives in Bullet
};

class AddForce : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AddForce, ChangesTheVelocityByItsMode) {
  const ForceCase& c = GetParam();
  Node* node = scene().CreateNode("Body");
  auto* body = node->AddComponent<Rigidbody>();
  body->mass = 2.0f;
  body->useGravity = false;
  // Added before the force, so the force is already given to a body with a solid collider.
  if (c.solid) node->AddComponent<SphereCollider>();
  body->AddForce({2, 0, 0}, c.mode);
  Step(1);
  EXPECT_NEAR(body->Velocity().x, c.expected_vx, 1e-4f);
  // A force that was not cleared after the first step would double the result here.
  Step(1);  // forces last one step; the velocity stays
  EXPECT_NEAR(body->Velocity().x, c.expected_vx, 1e-4f);
}

constexpr float kDt = 1.0f / 60.0f;
// The same four expectations with and without a solid collider, so both ways of moving a body have
// to agree. The names become part of the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, AddForce,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, kDt, false},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 2 * kDt, false},
                      ForceCase{"Impulse", ForceMode::Impulse, 1, false},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, false},
                      ForceCase{"ForceOnSolid", ForceMode::Force, kDt, true},
                      ForceCase{"AccelerationOnSolid", ForceMode::Acceleration, 2 * kDt, true},
                      ForceCase{"ImpulseOnSolid", ForceMode::Impulse, 1, true},
                      ForceCase{"VelocityChangeOnSolid", ForceMode::VelocityChange, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravityFlagDecidesTheFall) {
  Node* a = scene().CreateNode("Falls");
  auto* falls = a->AddComponent<Rigidbody>();
  Node* b = scene().CreateNode("Floats");
  auto* floats = b->AddComponent<Rigidbody>();
  floats->SetUseGravity(false);
  Step(60);
  EXPECT_NEAR(falls->Velocity().y, -9.81f, 1e-3f);
  // Each step changes the velocity first and then moves by the new one, so 60 steps cover g * dt *
  // dt * (60 * 61 / 2), about 4.99. The exact curve would give 4.905, which lies outside the
  // tolerance.
  EXPECT_NEAR(falls->Position().y, -9.81f * 0.5f * (61.0f / 60.0f), 0.01f);  // explicit Euler
  EXPECT_EQ(floats->Position(), Vec3(0.0f));
}

TEST_F(PhysicsTest, ComponentsLoadFromDataWithTheirFieldNames) {
  // The types must be known under their JSON names before BuildTree reads them.
  RegisterPhysicsTypes();
  const reflect::Json json = reflect::Json::parse(R"({
    "name": "Bullet", "components": [
      {"type": "Rigidbody", "mass": 0.5, "isKinematic": true, "useGravity": false},
      {"type": "BoxCollider", "center": [0, 0, 0.1], "size": [0.2, 0.2, 0.6], "isTrigger": true},
      {"type": "SphereCollider", "radius": 0.25}]})");
  std::vector<reflect::Issue> issues;
  // The text is parsed in memory; the path given here only names the source in issues.
  reflect::ReadContext ctx("templates/bullet.json", issues, &host->Templates());
  auto prototype = host->Templates().BuildTree(json, ctx);
  ASSERT_TRUE(prototype);
  EXPECT_TRUE(issues.empty());
  Node* bullet = host->Instantiate(*prototype);
  auto* body = bullet->GetComponent<Rigidbody>();
  auto* box = bullet->GetComponent<BoxCollider>();
  EXPECT_FLOAT_EQ(body->mass, 0.5f);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(body->UseGravity());
  EXPECT_EQ(box->size, Vec3(0.2f, 0.2f, 0.6f));
  EXPECT_EQ(box->center, Vec3(0, 0, 0.1f));
  EXPECT_TRUE(box->isTrigger);
  EXPECT_FLOAT_EQ(bullet->GetComponent<SphereCollider>()->radius, 0.25f);
  // Both colliders of the copy count, trigger or not, while those of the prototype do not.
  EXPECT_EQ(world->GetStats().colliders, 2u);
}

TEST_F(PhysicsTest, BadValuesAreLoggedWithNodeAndFieldAndReplaced) {
  Node* node = scene().CreateNode("Crate");
  Node* piece = scene().CreateNode("Piece", node);
  auto* body = piece->AddComponent<Rigidbody>();
  // Set after AddComponent, so the first check saw the valid default. Switching the component off
  // and on below is what makes the check run again.
  body->mass = -3.0f;
  auto* box = piece->AddComponent<BoxCollider>();
  box->size = {1, -2, 1};
  body->SetEnabled(false);  // checks run as the component comes into play
  body->SetEnabled(true);
  box->SetEnabled(false);
  box->SetEnabled(true);
  // The two repairs differ: a negative mass falls back to 1, while a negative size keeps its
  // magnitude, so -2 becomes 2.
  EXPECT_FLOAT_EQ(body->mass, 1.0f);
  EXPECT_EQ(box->size, Vec3(1, 2, 1));
  // The message has the full node path, Crate/Piece, so pieces of the same name can be told apart.
  // One repair gives one line.
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "Crate/Piece': field 'mass'"), 1);
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "Crate/Piece': field 'size'"), 1);
}

TEST_F(PhysicsTest, DebugLinesDrawEveryEnabledCollider) {
  Node* box = Box("Box", {0, 0, 0}, {2, 2, 2}, true);
  Node* ball = scene().CreateNode("Ball");
  ball->AddComponent<SphereCollider>();
  std::vector<Vec3> lines;
  world->DebugLines(lines);
  // Every segment adds two points: 12 * 2 = 24 for the box and 3 * 16 * 2 = 96 for the sphere.
  EXPECT_EQ(lines.size(), 24u + 96u);  // 12 box edges, 3 circles of 16 segments
  // The box was created first and fills the first 24 points. max_element returns the first of
  // equal maxima, so this also fixes which corner with x = 1 is drawn first.
  EXPECT_EQ(*std::max_element(lines.begin(), lines.begin() + 24,
                              [](Vec3 a, Vec3 b) { return a.x < b.x; }),
            Vec3(1, -1, -1));
  box->SetActive(false);
  // Emptied so that the count below comes from the second call alone.
  lines.clear();
  world->DebugLines(lines);
  EXPECT_EQ(lines.size(), 96u);
}

}  // namespace
}  // namespace rf::testing

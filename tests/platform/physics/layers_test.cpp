// Collision layers: which pairs meet, whichever grid each collider goes through, and what a
// scene's settings and a collider's data say.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "physics_fixture.h"
#include "platform/physics/collision_layers.h"
#include "platform/reflect/codec.h"

namespace rf::testing {
namespace {

// Bullet and Shard meet neither themselves nor Wall; Bullet meets Shard, so only one of the two
// may skip the movers' grid.
physics::CollisionLayers Layers() {
  // Add hands back the index of the new layer, and SetMeets switches off the pairs named here.
  // Bullet with Shard and Wall with Wall are left untouched, and the cases below expect both to
  // meet.
  physics::CollisionLayers layers;
  uint8_t bullet = 0, shard = 0, wall = 0;
  layers.Add("Bullet", &bullet);
  layers.Add("Shard", &shard);
  layers.Add("Wall", &wall);
  layers.SetMeets(bullet, bullet, false);
  layers.SetMeets(shard, shard, false);
  layers.SetMeets(bullet, wall, false);
  layers.SetMeets(shard, wall, false);
  return layers;
}

class LayersTest : public PhysicsTest {
 protected:
  // Gives the node back so that the call can wrap Box; the collider exists by then, so this
  // changes the layer of a component already in the scene.
  Node* On(const std::string& layer, Node* node) {
    node->GetComponent<BoxCollider>()->SetLayer(layer);
    return node;
  }
  // Counts over the whole journal, not the last step. A pair that meets adds 2, since both boxes
  // carry a recorder.
  int Entered() {
    return static_cast<int>(std::count_if(journal().begin(), journal().end(), [](const auto& line) {
      return line.find(":Enter(") != std::string::npos;
    }));
  }
  // Compares the end of the line, so a test need not know the frame number. The space in "
  // b:Exit(a)" keeps the label whole.
  bool LastIs(const std::string& event) {
    return !journal().empty() && journal().back().ends_with(event);
  }
};

TEST_F(LayersTest, OnlyLayersThatMeetPair) {
  struct Case {
    const char* a_layer;
    BodyKind a_body;
    const char* b_layer;
    BodyKind b_body;
    bool meet;
  };
  const Case cases[] = {
      {"Bullet", BodyKind::Kinematic, "Bullet", BodyKind::Kinematic, false},
      {"Bullet", BodyKind::Kinematic, "", BodyKind::None, true},       // a still target
      {"Bullet", BodyKind::Kinematic, "", BodyKind::Kinematic, true},  // a moving row
      {"Bullet", BodyKind::Kinematic, "Shard", BodyKind::Dynamic, true},
      {"Shard", BodyKind::Dynamic, "Shard", BodyKind::Dynamic, false},
      {"Bullet", BodyKind::Kinematic, "Wall", BodyKind::None, false},
      {"Wall", BodyKind::Kinematic, "Wall", BodyKind::Kinematic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a_layer) + " against " + c.b_layer);
    // The cases share one test body, so the host is rebuilt for each: TearDown drops the boxes of
    // the case before, and SetUp clears the static journal that Entered counts.
    TearDown();
    SetUp();
    world->SetLayers(Layers());
    On(c.a_layer, Box("a", {0, 0, 0}, Vec3(1), true, c.a_body));
    On(c.b_layer, Box("b", {0.5f, 0, 0}, Vec3(1), true, c.b_body));
    Step(2);
    EXPECT_EQ(Entered(), c.meet ? 2 : 0);
  }
}

TEST_F(LayersTest, ANewTableAndALayerChangeTakeEffectAtTheNextStep) {
  Node* a = Box("a", {0, 0, 0}, Vec3(1), true, BodyKind::Kinematic);
  Node* b = Box("b", {0.5f, 0, 0}, Vec3(1), true, BodyKind::Kinematic);
  On("Bullet", a);
  On("Bullet", b);  // unknown until the table comes: Default, and logged once
  EXPECT_EQ(log::CountCaptured(LogLevel::Error, "unknown layer 'Bullet'"), 1);
  Step(2);
  EXPECT_EQ(Entered(), 2);
  world->SetLayers(Layers());
  // Nothing has moved: the boxes still overlap, and the pair ends because the new table keeps
  // Bullet from meeting itself.
  Step();
  EXPECT_TRUE(LastIs(" b:Exit(a)"));
  // Now a and b are on different layers that do meet, so the same overlap counts as a new enter.
  On("", b);
  Step();
  EXPECT_TRUE(LastIs(" b:Enter(a)"));
}

TEST_F(LayersTest, SceneSettingsSetTheTableAndNameTheirFaults) {
  std::vector<reflect::Issue> issues;
  reflect::ReadContext ctx("scenes/s.json", issues, nullptr);
  world->ReadSceneSettings(nlohmann::json::parse(R"({"physicsLayers": {
      "names": ["Default", "Bullet"], "ignore": [["Bullet", "Bullet"]]}})"),
                           ctx, true);
  EXPECT_TRUE(issues.empty());
  // Index 1, because Default takes index 0.
  ASSERT_EQ(world->Layers().Find("Bullet"), 1);
  EXPECT_FALSE(world->Layers().Meets(1, 1));
  EXPECT_TRUE(world->Layers().Meets(0, 1));

  // Three faults, one issue each: a key that is not known, a name that is a number, and an ignore
  // entry with one layer instead of two. The last argument is false, so the text is checked and
  // the table stays as it was.
  world->ReadSceneSettings(nlohmann::json::parse(R"({"physicsLayers": {
      "names": ["Bullet", 3], "ignore": [["Bullet"]], "mask": 1}})"),
                           ctx, false);
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0].path, "/physicsLayers/mask");
  EXPECT_EQ(issues[1].path, "/physicsLayers/names/1");
  EXPECT_EQ(issues[2].path, "/physicsLayers/ignore/0");
  EXPECT_EQ(world->Layers().Find("Bullet"), 1) << "a check does not apply";
  world->ReadSceneSettings(nlohmann::json::object(), ctx, true);
  EXPECT_EQ(world->Layers().Find("Bullet"), -1) << "a scene without layers has Default only";
}

}  // namespace
}  // namespace rf::testing

// Bullets: how long and how far they fly, what they hit and what they fly through, their colours.
#include "feedback/particle_manager.h"
#include "scenario/scenario.h"
#include "game/weapons/weapons_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail.h"
#include "track/gate_behaviour.h"
#include "weapons/bullet_controller.h"

namespace rowfire::testing {
namespace {

// A damageable stand-in that counts what reaches it.
class HitCounter : public rf::Component, public IDamageable {
 public:
  // Calls and damage are kept apart, so one hit of 5 can be told from two hits of 2.5.
  void Hit(float damage) override {
    ++hits;
    total += damage;
  }
  int hits = 0;
  float total = 0.0f;
};

// A target across the gun's line of fire, `z` ahead of the origin.
rf::Node* Target(rf::Scene& scene, float z, const std::string& tag, bool damageable) {
  rf::Node* node = scene.CreateNode("Target");
  node->SetTag(tag);
  node->SetPosition({0.0f, 1.0f, z});
  auto* box = node->AddComponent<rf::BoxCollider>();
  box->isTrigger = true;
  // Half of the 0.5 depth lies on each side of `z`: a target at 6 spans 5.75 to 6.25. The bullet
  // moves 0.5 a frame.
  box->size = {3.0f, 3.0f, 0.5f};
  // Without this component the node has a volume to fly into but nothing that takes damage.
  if (damageable) node->AddComponent<HitCounter>();
  return node;
}

class LongRangeTest : public WeaponsTest {
 protected:
  // Written before the game loads so that the guns pick it up. The bullet's timer of 1.5 below
  // shows that the range is a flight time in seconds.
  void BeforeLoad() override { host->Prefs().SetFloat("BaseRange", 1.5f); }
};

TEST_F(LongRangeTest, ABulletThatHitsNothingFliesItsRangeThenGoesBack) {
  WeaponController* off_track = AddGun(nullptr, {60, 0, 0}, 0, State::Fire);  // clear of the gates
  off_track->FireBullet();
  ASSERT_EQ(Flying().size(), 1u);
  rf::Node* bullet = Flying()[0]->GetNode();
  EXPECT_FLOAT_EQ(Flying()[0]->DestroyTimer(), 1.5f);
  const float start = bullet->Position().z;
  float last = start;
  int frames = 0;
  // The position is kept from before each frame because a bullet that has gone back to the pool
  // need no longer be where its flight ended. The limit of 200 frames ends the loop if the bullet
  // never goes back.
  while (bullet->ActiveInHierarchy() && frames < 200) {
    last = bullet->Position().z;
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 1);               // 1.5 s
  EXPECT_NEAR(last - start, 45.0f, 0.75f);  // 30 units a second
  // The bullet is handed back and not destroyed, which is why its node can still be read here.
  EXPECT_EQ(bullet->Parent(), ObjectPool::Instance()->PoolParent());
}

struct TargetCase {
  const char* name;
  const char* tag;
  bool damageable;
  // The expected outcome. The obstacle row carries a damageable component and must still not be
  // hit, so the tag outweighs the component.
  bool hit;
};

class BulletTargetTest : public WeaponsTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(BulletTargetTest, HitsOnlyDamageableNodesThatAreNoObstacles) {
  const TargetCase& c = GetParam();
  gun->LoadWeapon(0);
  rf::Node* target = Target(scene(), 6.0f, c.tag, c.damageable);
  gun->FireBullet();
  BulletBehaviour* bullet = Flying().at(0);
  // Replaces whatever damage the gun gave the bullet, so the total can be compared with a known
  // number.
  bullet->SetDamage(2.5f);
  Frames(30);  // 15 units: well past the target, short of the range
  auto* counter = target->GetComponent<HitCounter>();
  // A target without a counter compares 0 with 0 here; for that row the check on the bullet below
  // decides.
  EXPECT_EQ(counter ? counter->hits : 0, c.hit ? 1 : 0);
  if (counter && c.hit) {
    EXPECT_FLOAT_EQ(counter->total, 2.5f);
  }
  // A hit spends the bullet, while one that met an obstacle or a plain node is still in flight.
  EXPECT_EQ(bullet->GetNode()->ActiveInHierarchy(), !c.hit);
}

INSTANTIATE_TEST_SUITE_P(Targets, BulletTargetTest,
                         ::testing::Values(TargetCase{"Damageable", "Untagged", true, true},
                                           TargetCase{"Obstacle", "Obstacle", true, false},
                                           TargetCase{"NotDamageable", "Untagged", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, BulletsFlyThroughMergeGatesAndHitStatGates) {
  gun->LoadWeapon(0);
  std::vector<rf::reflect::Issue> issues;
  auto merge = host->Templates().Get("templates/gates/merge.json", issues);
  auto damage = host->Templates().Get("templates/gates/damage.json", issues);
  ASSERT_TRUE(merge && damage) << issues.front().ToString();
  rf::Node* merge_gate = host->Instantiate(*merge, rf::Vec3(0, 0, 6), rf::Quat(1, 0, 0, 0));
  rf::Node* damage_gate = host->Instantiate(*damage, rf::Vec3(0, 0, 12), rf::Quat(1, 0, 0, 0));
  Frames(1);  // the gates set themselves up on their first frame
  auto* gate = damage_gate->GetComponent<GateBehaviour>();
  // Read after the set-up frame, so that a change made by the set-up is not taken for the effect
  // of the bullet.
  const float before = gate->GateValue();
  gun->FireBullet();
  rf::Node* bullet = Flying().at(0)->GetNode();
  Frames(15);  // 7.5 units: through the merge gate
  EXPECT_TRUE(bullet->ActiveInHierarchy());
  EXPECT_GT(bullet->Position().z, merge_gate->Position().z);
  // Thirty frames in all make 15 units, which carries the bullet past the merge gate at 6 and into
  // the stat gate at 12.
  Frames(15);
  EXPECT_FALSE(bullet->ActiveInHierarchy());
  EXPECT_GT(gate->GateValue(), before);
}

TEST_F(WeaponsTest, AHitCountsOnceAndShowsItsEffectJustShortOfTheBullet) {
  gun->LoadWeapon(0);
  rf::TemplateRef effect;
  effect.path = "test/hit";
  // An empty named node is enough, since the test looks only at whether the effect appears and
  // where.
  effect.asset =
      std::make_shared<const rf::Template>("test/hit", std::make_unique<rf::Node>("HitEffect"));
  ObjectPool::Instance()->objectsToPool.push_back({effect, 1});
  ParticleManager::Instance()->BulletHitParticle = effect;
  // Two overlapping damageable volumes: the bullet is spent on the first.
  rf::Node* first = Target(scene(), 6.0f, "Untagged", true);
  // This box spans 5.85 to 6.35 and the first 5.75 to 6.25, so a bullet can be inside both in one
  // frame.
  rf::Node* second = Target(scene(), 6.1f, "Untagged", true);
  gun->FireBullet();
  // Kept now because the bullet is spent by the time the effect is checked; it flies along z, so x
  // and y must still match.
  const rf::Vec3 spawn = Flying().at(0)->GetNode()->Position();
  Frames(30);
  // The hits are summed because it does not matter which of the two boxes takes the bullet, only
  // that one does.
  const int hits =
      first->GetComponent<HitCounter>()->hits + second->GetComponent<HitCounter>()->hits;
  EXPECT_EQ(hits, 1);
  rf::Node* shown = scene().FindRoot("HitEffect");
  ASSERT_NE(shown, nullptr);
  EXPECT_FLOAT_EQ(shown->Position().x, spawn.x);
  EXPECT_FLOAT_EQ(shown->Position().y, spawn.y);
  // The effect stands 1 unit back from the bullet, hence the 1 in both bounds: its z must lie
  // between 4.1 and 5.25.
  EXPECT_GT(shown->Position().z, 6.0f - 1.0f - 0.9f);  // the bullet's front met the box
  EXPECT_LT(shown->Position().z, 6.25f - 1.0f);
}

TEST(BulletColors, LevelPicksAColourCyclically) {
  const std::vector<rf::Color> four = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  struct Case {
    int level;
    // Levels wrap around the four colours: 7 gives 7 - 4 = 3. A plain remainder of -1 would be -1
    // in C++ and no valid index, so negative levels have to wrap to the end, here to 3.
    size_t index;
  } cases[] = {{0, 0}, {3, 3}, {4, 0}, {7, 3}, {-1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(BulletController::ColorFor(c.level, four), four[c.index]) << "level " << c.level;
  // An empty list has no length to wrap by, so it must yield a fixed colour with all channels at
  // 1.
  EXPECT_EQ(BulletController::ColorFor(5, {}), rf::Color(1.0f));
}

TEST_F(WeaponsTest, EachBulletWearsItsOwnColourOnMaterialAndTrail) {
  game->bulletColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  WeaponController* other = AddGun(nullptr, {3, 0, 0}, 1, State::Fire);
  gun->SetLevel(7);
  gun->LoadWeapon(7);
  gun->FireBullet();
  other->FireBullet();
  ASSERT_EQ(Flying().size(), 2u);
  // The "(Instance)" suffix shows that the renderer holds its own copy of the material. On a
  // shared one the second bullet's colour would also repaint the first.
  auto colour_of = [](BulletBehaviour* b) {
    auto* renderer = b->GetNode()->GetComponentInChildren<rf::MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial()->Name(), "bullet (Instance)");
    return renderer->SharedMaterial()->Color();
  };
  // Level 7 wraps to colour 3, while the other gun's level 1 picks colour 1 directly.
  EXPECT_EQ(colour_of(Flying()[0]), game->bulletColors[3]);
  EXPECT_EQ(colour_of(Flying()[1]), game->bulletColors[1]);
  rf::Trail* trail = Flying()[0]->GetNode()->GetComponent<rf::Trail>();
  EXPECT_EQ(trail->StartColor(), game->bulletColors[3]);
  // The trail ends in the bullet's own colour at half the alpha.
  EXPECT_EQ(trail->EndColor(), rf::Color(1, 1, 0, 0.5f));
}

TEST_F(WeaponsTest, ABulletWithoutATrailIsColouredOnItsMaterialOnly) {
  game->bulletColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  rf::Node* node = scene().CreateNode("PlainBullet");
  auto* renderer = node->AddComponent<rf::MeshRenderer>();
  renderer->SetMesh("capsule");
  renderer->SetSharedMaterial(std::make_shared<rf::Material>("bullet"));
  auto* look = node->AddComponent<BulletController>();
  // The renderer and its material are in place before this call, and no frame runs after it: the
  // colour is set within the call, and a missing trail must not stop it. Level 1 of two colours is
  // index 1.
  look->SetLevel(1);
  EXPECT_EQ(renderer->SharedMaterial()->Color(), game->bulletColors[1]);
}

// The run as a player starts it: the bound start operation, then one second of play.
TEST_F(WeaponsTest, AfterTheStartTheRowFiresAheadOfItself) {
  // The 35 frames last about 0.58 s: long enough for the shot at 0.5 s, too short for a fourth at
  // 0.75 s or for the first bullet to run out.
  Scenario script;
  std::vector<rf::reflect::Issue> issues;
  ASSERT_TRUE(Scenario::Parse(rf::reflect::Json::parse(R"({"frames": 35, "events": [{"frame": 1,
                                   "call": "EX_GameManager.StartGame"}]})"),
                              "inline", script, issues));
  gun->LoadWeapon(0);
  rf::reflect::Json last;
  // Each dump replaces the one before, so the checks see the state at the end of the run.
  RunScenario(*host, script, [&](int, const rf::reflect::Json& dump) { last = dump; });
  int bullets = 0;
  // Read after the run, when the row has moved on, so that it fits the positions in the last dump.
  const float row_z = game->player->GetNode()->Position().z;
  for (const auto& node : last["scene"]) {
    // A node without an "active" entry counts as active; bullets resting in the pool are marked
    // inactive and skipped.
    if (node["name"] != "Bullet" || node.value("active", true) == false) continue;
    ++bullets;
    EXPECT_GT(node["position"][2].get<float>(), row_z);
  }
  EXPECT_EQ(bullets, 3);  // fired at 0, 0.25 and 0.5 s; none has flown its 0.65 s yet
}

}  // namespace
}  // namespace rowfire::testing

// Moving platforms on the real templates: their arrow texture set-up and scroll, bad types, the
// row's push on each kind, and the ground tiling.
#include "track/platforms.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/data_dir.h"
#include "game/track/track_fixture.h"
#include "level_end/level_end.h"
#include "platform/core/resources.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/codec.h"
#include "platform/render/mesh_renderer.h"

namespace rowfire {
namespace {

using Type = Platforms::PlatformTypes;
using State = PlayerController::PlatformStates;

// Ties each platform type to its template by name, so renaming a type or a file breaks the tests
// that use it.
std::string Template(Type type) {
  return std::string("templates/track/platform_") + Platforms::Name(type) + ".json";
}

// Platforms are made singly by Make, off the road unless a position is given, and Arrows reads the
// material that their set-up and scroll write to.
class PlatformTest : public testing::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    LoadGame();
  }
  Platforms* Make(Type type, rf::Vec3 scale, rf::Vec3 at = {40.0f, 0.0f, 30.0f},
                  float factor = 1.0f) {
    return Place<Platforms>(Template(type), at, [&](Platforms& p) {
      // Set inside the edit because the arrow tiling is worked out from the scale, and a later
      // change would come after that.
      p.GetNode()->SetLocalScale(scale);
      p.speedFactor = factor;
    });
  }
  // Set-up gives a platform of a known type its own copy of the material, so the offset read here
  // belongs to that platform alone.
  static rf::Material* Arrows(const Platforms& p) {
    return p.GetNode()->GetComponentInChildren<rf::MeshRenderer>()->SharedMaterial();
  }
};

TEST_F(PlatformTest, SetUpTilesTheArrowsAlongTheWayThePlatformPushes) {
  // The count of arrows follows the side along the push: z for forward and backward, x for left
  // and right. A length of 20 gives 20 repeats, and the sign turns the arrows round, so forward is
  // -20 and backward 20.
  struct Case {
    Type type;
    rf::Vec3 scale;
    rf::Vec2 tiling;
  } cases[] = {
      {Type::forward, {9, 0.06f, 20}, {1, -20}},
      {Type::backward, {9, 0.06f, 20}, {1, 20}},
      {Type::right, {6, 0.06f, 15}, {-6, 1}},
      {Type::left, {6, 0.06f, 15}, {6, 1}},
  };
  for (const Case& c : cases) {
    Platforms* p = Make(c.type, c.scale);
    rf::Material* m = Arrows(*p);
    const bool vertical = c.type == Type::forward || c.type == Type::backward;
    // The suffix shows that the platform uses its own instance. Writing to the shared material
    // would change the tiling of every platform using it.
    EXPECT_EQ(m->Name(), (vertical ? p->BfMaterial : p->LRMaterial)->Name() + " (Instance)")
        << Platforms::Name(c.type);
    EXPECT_EQ(m->TextureScale(), c.tiling) << Platforms::Name(c.type);
    host->GetScene().DestroyImmediate(p->GetNode());
  }
}

TEST_F(PlatformTest, ArrowsScrollBySpeedFactorPerSecondAndAtMostOnceAFrame) {
  Platforms* forward = Make(Type::forward, {9, 0.06f, 20}, {40, 0, 30}, 2.0f);
  Platforms* right = Make(Type::right, {6, 0.06f, 15}, {60, 0, 30}, 2.0f);
  const float y = Arrows(*forward)->TextureOffset().y;
  const float x = Arrows(*right)->TextureOffset().x;
  host->Frame();
  // One frame of 1/60 s at factor 2 scrolls 2/60 = 1/30.
  EXPECT_NEAR(Arrows(*forward)->TextureOffset().y, y - 1.0f / 30.0f, 1e-5f);
  EXPECT_NEAR(Arrows(*right)->TextureOffset().x, x - 1.0f / 30.0f, 1e-5f);
  EXPECT_EQ(Arrows(*forward)->TextureOffset().x, 0.0f);

  // 120 times 1/60 s makes a frame of 2 s. Counted in full it would scroll 4 at factor 2, but the
  // cap of one second per frame leaves 2.
  rf::Time::SetTimeScale(120.0f);  // frames of 2 s
  const float before = Arrows(*forward)->TextureOffset().y;
  host->Frame();
  EXPECT_NEAR(Arrows(*forward)->TextureOffset().y, before - 2.0f, 1e-4f) << "a frame counts 1 s";
}

TEST_F(PlatformTest, ATypeOutsideTheFourIsRefusedAndLeftStill) {
  // Starts from a valid template and overwrites the type with a number that no enum value has.
  Platforms* p = Place<Platforms>(Template(Type::left), {40, 0, 30},
                                  [](Platforms& pl) { pl.PlatformType = static_cast<Type>(7); });
  rf::Material* m = Arrows(*p);
  EXPECT_EQ(m->Name().find("(Instance)"), std::string::npos) << "set-up ignores it";
  const rf::Vec2 offset = m->TextureOffset();
  host->Frame();
  EXPECT_EQ(m->TextureOffset(), offset) << "and so does the scroll";
  PlayerController* row = Row();
  p->PlayerInteract(*row);
  EXPECT_EQ(row->platformState, State::none);
  // Set-up, a frame of scrolling and the push have all met the bad type by now, yet only one
  // message is allowed.
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "PlatformType 7"), 1);
}

// The row runs onto a platform right in front of it and is pushed the platform's way, then
// leaves it behind and runs as before.
TEST_F(PlatformTest, EachPlatformPushesTheRowItsWayWhileTheRowIsOnIt) {
  // A backward platform divides by its factor, 0.7 / 2 = 0.35, while a forward one speeds up with
  // it. The sideways kinds leave the forward speed alone and only add x.
  struct Case {
    Type type;
    float factor;
    float vz;       // forward speed on the platform, times the run speed
    float vx_sign;  // -1 left, +1 right, 0 none
  } cases[] = {
      {Type::backward, 1.0f, 0.7f, 0}, {Type::backward, 2.0f, 0.35f, 0},
      {Type::forward, 2.0f, 3.0f, 0},  {Type::left, 0.5f, 1.0f, -1},
      {Type::right, 0.5f, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Platforms::Name(c.type));
    // Loads the scene afresh for each case, so that no platform, position or push of the previous
    // one remains.
    LoadGame();
    // 8 long and centred at z 5, so it covers z 1 to 9, right in front of the row.
    Platforms* p = Make(c.type, {9, 0.06f, 8}, {0, 0.03f, 5}, c.factor);
    StartRun();
    PlayerController* row = Row();
    // A few frames onto the platform, so that the push is in the body's velocity.
    int on = 0;
    for (int i = 0; i < 120 && on < 3; ++i) {
      host->Frame();
      // Falls back to 0 whenever the row is off, so the loop ends only after three frames in a row
      // on the platform, or at the cap of 120.
      on = row->platformState == State::none ? 0 : on + 1;
    }
    // The row's states begin with none, so each one is a number higher than its platform type. A
    // new entry in either enum has to keep that offset.
    EXPECT_EQ(static_cast<int>(row->platformState), static_cast<int>(c.type) + 1);
    EXPECT_EQ(row->currentPlatformFactor, c.factor);
    const rf::Vec3 v = row->GetNode()->GetComponent<rf::Rigidbody>()->Velocity();
    EXPECT_NEAR(v.z, c.vz * row->runSpeed, 1e-3f);
    if (c.vx_sign == 0)
      EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    else
      EXPECT_GT(v.x * c.vx_sign, 0.5f);
    // Off its far end (z 9) at any of these speeds by now.
    Seconds(3.5f);
    // Half the platform's length is 4, so 4.5 past its centre means the row has left it.
    EXPECT_GT(row->GetNode()->Position().z, p->GetNode()->Position().z + 4.5f);
    EXPECT_EQ(row->platformState, State::none);
    EXPECT_EQ(row->currentPlatformFactor, 1.0f);
  }
}

// The row's speed on a backward platform is divided by the factor: 0 made its position
// non-finite from the next frame on, without a word.
TEST_F(PlatformTest, ABackwardPlatformOfFactorZeroSlowsTheRowAsFactorOneWithAWarning) {
  Make(Type::backward, {9, 0.06f, 8}, {0, 0.03f, 5}, 0.0f);
  StartRun();
  PlayerController* row = Row();
  for (int i = 0; i < 120 && row->platformState == State::none; ++i) host->Frame();
  // Stops here if the row never got onto the platform, since the speed checks would then measure a
  // normal run.
  ASSERT_EQ(row->platformState, State::backward);
  host->RunFrames(3);
  const rf::Vec3 v = row->GetNode()->GetComponent<rf::Rigidbody>()->Velocity();
  // The same 0.7 that a factor of 1 gives: zero is replaced before the division.
  EXPECT_NEAR(v.z, 0.7f * row->runSpeed, 1e-3f);
  Seconds(1.0f);
  const rf::Vec3 at = row->GetNode()->Position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << at.x << " " << at.z;
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Warning, "speedFactor of 0"), 1);
}

// One platform of an unknown kind refuses its own push; the level around it still loads.
TEST(PlatformLevelTest, ALevelWithAPlatformOfAnUnknownTypeStillLoads) {
  namespace fs = std::filesystem;
  // Read before the DataDir is created, so it names the shipped data whatever the DataDir does to
  // the data root.
  const fs::path shipped = rf::resources::DataRoot();
  rf::testing::DataDir data;
  // The level is changed in a full copy, so the shipped files stay as they are and everything else
  // the scene loads is still found.
  fs::copy(shipped, data.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ifstream in(shipped / "levels/Level_1.json");
  rf::reflect::Json level = rf::reflect::Json::parse(in);
  // Adds one more child to the level, a left platform whose override sets the type to 7.
  level["LevelTemplate"]["children"].push_back(
      {{"template", "templates/track/platform_left.json"},
       {"name", "Odd"},
       {"overrides", {{"Platforms", {{"PlatformType", 7}}}}}});
  data.Write("levels/Level_1.json", level.dump());
  // This test has no fixture, so it starts and stops the log capture itself. It has to begin
  // before the load, when the error may already be logged.
  rf::log::StartCapture();
  {
    std::unique_ptr<rf::Host> host = CreateGameHost({});
    ASSERT_TRUE(host->LoadScene(kGameSceneIndex));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host->LastLoadIssues().empty()) << host->LastLoadIssues().front().ToString();
    EXPECT_NE(host->GetScene().FindComponent<LevelEnd>(), nullptr) << "the track is there";
    host->RunFrames(2);
    EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "PlatformType 7"), 1);
  }
  rf::log::StopCapture();
}

TEST_F(PlatformTest, GroundPiecesRepeatTheirTextureEveryTenUnitsFlipped) {
  // Built by hand and complete with mesh and material before the scene adopts it, so the adjuster
  // finds its renderer when the first frame sets it up.
  auto tree = std::make_unique<rf::Node>("Ground");
  tree->SetLocalScale({9.0f, 0.1f, 30.0f});
  auto* renderer = tree->AddComponent<rf::MeshRenderer>();
  renderer->SetMesh("box");
  renderer->SetSharedMaterial(std::make_shared<rf::Material>("Road"));
  tree->AddComponent<GroundTextureAdjuster>();
  rf::Node* ground = host->GetScene().Adopt(std::move(tree));
  host->Frame();
  rf::Material* m = ground->GetComponent<rf::MeshRenderer>()->SharedMaterial();
  // 30 units of length over 10 per repeat gives 3, and the minus flips the texture.
  EXPECT_EQ(m->TextureScale(), rf::Vec2(1.0f, -3.0f));
  EXPECT_EQ(m->Name(), "Road (Instance)");
}

}  // namespace
}  // namespace rowfire

// The row in the real game scene, driven headless by scripts: standing, running, steering,
// knock-back and the gun slots.
#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "scenario/scenario.h"
#include "player/camera_manager.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

// Loads the game scene, advances it with small JSON scripts and reads the row's position and speed
// between them. Every Play() in a test runs on the same host, so the game state, position and
// speed carry over to the next script, while a script's frame numbers start again. A test
// therefore calls StartGame once, in its first script that needs a running game.
class PlayerRunTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LoadGame();
    row = EX_GameManager::Instance()->player.Get();
    // A fatal failure in SetUp() keeps the test body from running, so the tests use row without
    // checking it.
    ASSERT_NE(row, nullptr);
  }
  void Play(const char* script) {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    ASSERT_TRUE(Scenario::Parse(Json::parse(script), "test", s, issues));
    RunScenario(*host, s, [](int, const Json&) {});
  }
  rf::Vec3 RowPosition() const { return row->GetNode()->Position(); }
  PlayerController* row = nullptr;
};

TEST_F(PlayerRunTest, StandsInPauseAndRunsAtRunSpeedAfterStart) {
  const rf::Vec3 start = RowPosition();
  Play(R"({"frames": 60})");
  EXPECT_NEAR(glm::distance(RowPosition(), start), 0.0f, 1e-4f) << "the row waits in Pause";
  Play(R"({"frames": 60, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"}]})");
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Play);
  // Taken only after the script that starts the game has ended, so the start is not part of the
  // measured 60 frames.
  const float z0 = RowPosition().z;
  Play(R"({"frames": 60})");
  EXPECT_NEAR(RowPosition().z - z0, row->runSpeed, 0.3f) << "one second at run speed";
  EXPECT_EQ(EX_CameraManager::Instance()->currentCameraState, EX_CameraManager::CameraState::Run);
}

TEST_F(PlayerRunTest, SwipesSteerWithinTheClamp) {
  Play(R"({"frames": 30, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"},
                                     {"frame": 2, "touch": [12, 0], "for": 20}]})");
  const float after_right = RowPosition().x;
  EXPECT_GT(after_right, 0.3f) << "a swipe to the right moves the row right";
  // A push this strong for 240 frames would carry the row far beyond the edge, so the clamp alone
  // decides where it stops. The small tolerance below allows for float rounding.
  Play(R"({"frames": 240, "events": [{"frame": 1, "touch": [400, 0], "for": 240}]})");
  EXPECT_LE(RowPosition().x, row->clampValue + 1e-4f);
  Play(R"({"frames": 240, "events": [{"frame": 1, "touch": [-400, 0], "for": 240}]})");
  EXPECT_GE(RowPosition().x, -row->clampValue - 1e-4f);
}

TEST_F(PlayerRunTest, KnockBackRecoversToRunSpeed) {
  Play(R"({"frames": 10, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"}]})");
  row->ObstacleHit = true;
  // Sets up the knock-back by hand instead of running into an obstacle. The negative speed moves
  // the row towards smaller z, and five frames are too few to recover, so the flag must still be
  // set after them.
  row->currentSpeed = -35.0f;
  const float z0 = RowPosition().z;
  Play(R"({"frames": 5})");
  EXPECT_LT(RowPosition().z, z0) << "pushed backwards first";
  EXPECT_TRUE(row->ObstacleHit);
  Play(R"({"frames": 90})");
  EXPECT_FALSE(row->ObstacleHit);
  // Equality can be asked for only because of the snap; easing alone would leave the speed just
  // short of the target.
  EXPECT_FLOAT_EQ(row->currentSpeed, row->runSpeed) << "snaps to run speed past 90 %";
}

TEST_F(PlayerRunTest, GunsTakeEvenlySpacedSlots) {
  // Bare nodes fill the places up to four, since the expected slots are worked out for four
  // children.
  rf::Node* weapons = row->Weapons();
  while (weapons->ChildCount() < 4) scene().CreateNode("gun", weapons);
  // Slots are centred on zero: child i sits at (i - 1.5) * spacing. With 0.7 the first is at -1.5
  // * 0.7 = -1.05 and the second at -0.5 * 0.7 = -0.35.
  struct Case {
    float spacing;
    float slots[4];
  } cases[] = {{0.7f, {-1.05f, -0.35f, 0.35f, 1.05f}}, {0.5f, {-0.75f, -0.25f, 0.25f, 0.75f}}};
  Play(R"({"frames": 1, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"}]})");
  for (const Case& c : cases) {
    row->_distanceBetweenObjectsX = c.spacing;
    row->_weaponLerpSpeed = 1000.0f;  // settle in one frame
    Play(R"({"frames": 2})");
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(weapons->Child(i)->LocalPosition().x, c.slots[i], 1e-4f)
          << c.spacing << " #" << i;
      EXPECT_NEAR(weapons->Child(i)->LocalPosition().y, -1.0f, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace rowfire

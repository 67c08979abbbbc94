// The runner test scene with its track, played by a script the way a player would: tap to
// start, then hold and drag.
#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "scenario/scenario.h"
#include "player/player_runner_controller.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

// Loads the runner scene from its own file instead of going through LoadGame(), then plays it with
// scripted pointer events. The scripts exercise the path from pointer input through the controller
// to the body on the track's floor. Pointer input has no effect on the runner until StartGame has
// put the game into play, so the first test leaves that call out and the second makes it in frame
// 1.
class RunnerSceneTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(host->LoadSceneFile("scenes/runner.json"));
    runner = scene().FindComponent<PlayerRunnerController>();
    ASSERT_NE(runner, nullptr);
  }
  void Play(const char* script) {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    ASSERT_TRUE(Scenario::Parse(Json::parse(script), "test", s, issues));
    RunScenario(*host, s, [](int, const Json&) {});
  }
  rf::Vec3 Position() const { return runner->GetNode()->Position(); }
  PlayerRunnerController* runner = nullptr;
};

TEST_F(RunnerSceneTest, LoadsItsOwnTrackAndWaitsForTheTap) {
  auto* levels = EX_LevelManager::Instance();
  EXPECT_EQ(levels->LevelsUrl() + levels->ChosenEntry(), "Levels/Runner_1");
  ASSERT_NE(scene().FindPath("RunnerTrack_1/Floor"), nullptr);
  const rf::Vec3 start = Position();
  // The press and the 230 pixel drag would steer a running game. The distance takes in all three
  // axes, so sinking through the floor would fail here as well.
  Play(R"({"frames": 60, "events": [{"frame": 10, "pointer": "down", "at": [270, 480]},
                                     {"frame": 11, "pointer": "move", "at": [500, 480]}]})");
  EXPECT_NEAR(glm::distance(Position(), start), 0.0f, 0.05f) << "nothing moves before the start";
}

TEST_F(RunnerSceneTest, ADragToTheRightTurnsItRightAndItRunsOnTheFloor) {
  const float y0 = Position().y;
  // The game starts before the press. The drag covers 90 pixels in three equal moves, the pointer
  // then rests while held until frame 60, and the other half of the script runs after the release.
  Play(R"({"frames": 120, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"},
      {"frame": 5, "pointer": "down", "at": [270, 480]},
      {"frame": 6, "pointer": "move", "at": [300, 480]},
      {"frame": 7, "pointer": "move", "at": [330, 480]},
      {"frame": 8, "pointer": "move", "at": [360, 480]},
      {"frame": 60, "pointer": "up", "at": [360, 480]}]})");
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Play);
  EXPECT_GT(Position().z, 5.0f) << "it runs forward";
  EXPECT_GT(Position().x, 0.3f) << "turned right by the drag";
  // The clamp limits the node's position, with a little room for float rounding.
  EXPECT_LE(Position().x, runner->xPosClamp + 1e-4f);
  EXPECT_NEAR(Position().y, y0, 0.1f) << "its own gravity holds it on the floor";
}

TEST_F(RunnerSceneTest, AReloadPlaysTheRunnerSceneAgain) {
  host->ReloadActiveScene();
  host->Frame();
  host->Frame();
  // Searches the scene again because runner was found before the reload and belongs to the scene
  // that was replaced.
  EXPECT_NE(scene().FindComponent<PlayerRunnerController>(), nullptr)
      << "a replay or a level jump stays in this scene";
}

}  // namespace
}  // namespace rowfire

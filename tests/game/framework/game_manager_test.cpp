// The run's state machine, its stored progress and analytics, and the helper formulas.
#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "framework/number_format.h"
#include "framework/ui_manager.h"
#include "platform/analytics/publisher_analytics.h"
#include "platform/physics/rigidbody.h"

namespace rowfire {
namespace {

using Events = std::vector<rf::RecordingAnalytics::Event>;

// Each test starts with stored level 4, the game loaded and one frame run, so level_started has
// been recorded and the state is still Pause. Tests then drive the manager directly and compare
// its state with the stored level and the recorded events.
class GameManagerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The host owns the recorder; analytics only borrows it. Recorder and stored level go in
    // before LoadGame(), or the first frame would report to something else or for another level.
    analytics = static_cast<rf::RecordingAnalytics*>(
        host->Add<rf::PublisherAnalytics>(std::make_unique<rf::RecordingAnalytics>()));
    host->Prefs().SetInt("level", 4);
    LoadGame();
    host->Frame();  // first frame: level started
    gm = EX_GameManager::Instance();
  }
  rf::RecordingAnalytics* analytics = nullptr;
  EX_GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, AWinIsStoredAndReportedOnce) {
  EXPECT_EQ(gm->state, GameState::Pause);
  // The first result is final: the second Win() and the Lose() change nothing, so the stored level
  // moves from 4 to 5 once.
  gm->Win();  // accepted before the run started
  gm->Win();
  gm->Lose();
  EXPECT_EQ(gm->state, GameState::Win);
  EXPECT_EQ(host->Prefs().GetInt("level"), 5);
  // Events carry the stored level plus one. Both say 5, the level just played, although the store
  // already holds 5 when the test reads it.
  EXPECT_EQ(analytics->events, (Events{{"level_started", 5}, {"level_completed", 5}}));
  EXPECT_TRUE(EX_UIManager::Instance()->LevelCompleteShown());
  EXPECT_FALSE(EX_UIManager::Instance()->GameOverShown());
}

TEST_F(GameManagerTest, ALossKeepsTheLevelAndBlocksALaterWin) {
  gm->StartGame();
  EXPECT_EQ(gm->state, GameState::Play);
  gm->Lose();
  gm->Win();
  EXPECT_EQ(gm->state, GameState::Lose);
  EXPECT_EQ(host->Prefs().GetInt("level"), 4);
  EXPECT_EQ(analytics->events, (Events{{"level_started", 5}, {"level_failed", 5}}));
  EXPECT_TRUE(EX_UIManager::Instance()->GameOverShown());
}

TEST_F(GameManagerTest, NextStageWinsAfterTheLastStage) {
  // With three stages the index goes 0, 1, 2; the third call has no stage left and wins, even
  // though StartGame() was never called.
  gm->stageCount = 3;
  gm->NextStage();
  gm->NextStage();
  EXPECT_EQ(gm->state, GameState::Pause);
  EXPECT_EQ(gm->CurrentStageIndex(), 2);
  gm->NextStage();
  EXPECT_EQ(gm->state, GameState::Win);
}

TEST_F(GameManagerTest, ReplayReloadsIntoAFreshPausedRun) {
  gm->StartGame();
  gm->Win();
  host->RunFrames(1);
  EX_UIManager::Instance()->NextLevelButton();
  host->RunFrames(2);
  // Instance() is asked again because gm was fetched before the reload and may no longer be the
  // current manager.
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Pause);
  EXPECT_EQ(CurrentLevelNumber(), 5);
}

// Results lie in 0 to 360 even when the limits are negative. 200 counts as -160, is clamped to -30
// and comes back as 330; 350 counts as -10, fits, and stays 350.
TEST(GameManagerMath, ClampAngle) {
  struct Case {
    float angle, min, max, expected;
  } cases[] = {{370, 0, 45, 10},  {350, -30, 30, 350}, {-10, -30, 30, 350},
               {90, -30, 30, 30}, {200, -30, 30, 330}, {20, -30, 30, 20}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(EX_GameManager::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
}

// Below 1000 the fraction is cut, not rounded: 0.5 gives $0 and -2.7 gives $-2. From 1000 up the
// value is scaled, with one decimal unless a format is passed.
TEST(GameManagerMath, ReturnMoneyText) {
  struct Case {
    float money;
    const char* expected;
  } cases[] = {{999, "$999"}, {1000, "$1.0K"}, {1500, "$1.5K"},   {1000000, "$1.0M"},
               {0.5f, "$0"},  {-2.7f, "$-2"},  {2.5e9f, "$2.5B"}, {3e12f, "$3.0T"}};
  testing::DisplayLocaleScope classic(std::locale::classic());
  for (const Case& c : cases)
    EXPECT_EQ(EX_GameManager::ReturnMoneyText(c.money), c.expected) << c.money;
  EXPECT_EQ(EX_GameManager::ReturnMoneyText(1234, "F2"), "$1.23K");
}

}  // namespace
}  // namespace rowfire

namespace rowfire {
namespace {

TEST_F(GameManagerTest, RagdollSwitchesTheBodiesAndTheRootStaysTheOtherWay) {
  rf::Node* root = scene().CreateNode("Character");
  rf::Node* limb = scene().CreateNode("Limb", root);
  auto* root_body = root->AddComponent<rf::Rigidbody>();
  auto* limb_body = limb->AddComponent<rf::Rigidbody>();
  // Both bodies start opposite to what the first call must produce, so a call that did nothing
  // would fail.
  root_body->SetKinematic(false);
  limb_body->SetKinematic(true);
  EX_GameManager::CharacterRagdoll(root);
  EXPECT_FALSE(limb_body->IsKinematic()) << "the limbs go physical";
  EXPECT_TRUE(root_body->IsKinematic()) << "the root's own body is made kinematic again";
  EX_GameManager::CharacterUnRagdoll(root);
  EXPECT_TRUE(limb_body->IsKinematic());
  EXPECT_FALSE(root_body->IsKinematic());
}

}  // namespace
}  // namespace rowfire

// The manager accessor and the game events.
#include "common/game_fixture.h"
#include "framework/dp_manager.h"
#include "framework/event_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/time_manager.h"
#include "player/player_controller.h"

namespace rowfire {
namespace {

using testing::GameTest;
using SingletonTest = GameTest;

TEST_F(SingletonTest, MissingManagerIsCreatedWithDefaultsAndSurvivesSceneLoads) {
  DPManager* dp = DPManager::Instance();
  ASSERT_NE(dp, nullptr);
  EXPECT_EQ(dp->GetNode()->Name(), "DPManager (Singleton)");
  EXPECT_FLOAT_EQ(dp->BaseRange, 0.65f);
  EXPECT_EQ(EX_LevelManager::SplitOrder(dp->Levels).size(), 73u);
  // The reference turns false once its object is destroyed, which a plain pointer could not show.
  rf::Ref<DPManager> kept(dp);
  LoadGame();
  host->Frame();
  EXPECT_TRUE(kept) << "a manager the accessor created survives scene loads";
}

TEST_F(SingletonTest, AfterReloadTheNewScenesManagerIsFound) {
  LoadGame();
  EX_TimeManager* first = EX_TimeManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNode()->Name(), "EX_TimeManager") << "the scene's own manager";
  host->ReloadActiveScene();
  host->Frame();
  EX_TimeManager* second = EX_TimeManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(rf::Ref<EX_TimeManager>(second).Id(), rf::ObjectId{});
  EXPECT_EQ(second->GetNode()->Name(), "EX_TimeManager");
  // Exactly one rules out that the accessor added a manager of its own beside the scene's.
  EXPECT_EQ(scene().FindComponents<EX_TimeManager>().size(), 1u);
}

// The title screen places no game manager: a start called there (a script's
// EX_GameManager.StartGame before its Play) made a stand-in, which the game scene then used in
// place of its own ("player is not set", guns firing nothing).
TEST_F(SingletonTest, AManagerMadeOnTheTitleScreenGivesWayToTheGameScenesOwn) {
  ASSERT_TRUE(host->LoadScene(kHomeSceneIndex));
  EX_GameManager* stand_in = EX_GameManager::Instance();
  ASSERT_NE(stand_in, nullptr);
  ASSERT_EQ(stand_in->GetNode()->Name(), "EX_GameManager (Singleton)");
  stand_in->StartGame();
  LoadGame();
  host->RunFrames(2);
  EX_GameManager* game = EX_GameManager::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_NE(game, stand_in);
  EXPECT_EQ(game->GetNode()->SurvivesSceneLoad(), false) << "the scene's own";
  EXPECT_NE(game->player.Get(), nullptr);
  EXPECT_TRUE(game->bulletTemplate);
  EXPECT_EQ(rf::log::CountCaptured(rf::LogLevel::Error, "is not set"), 0);
  // Back on a scene without one, the resting stand-in serves again: never a second one.
  ASSERT_TRUE(host->LoadScene(kHomeSceneIndex));
  EXPECT_EQ(EX_GameManager::Instance(), stand_in);
}

TEST_F(SingletonTest, AfterQuitInstanceIsNullAndWarnsEveryTime) {
  LoadGame();
  host->Quit();
  // Called twice on purpose: the count of 2 below shows that the warning is not limited to its
  // first occurrence.
  EXPECT_EQ(EX_TimeManager::Instance(), nullptr);
  EXPECT_EQ(EX_TimeManager::Instance(), nullptr);
  EXPECT_EQ(rf::log::CountCaptured(
                rf::LogLevel::Warning,
                "[Singleton] Instance 'EX_TimeManager' already destroyed. Returning null."),
            2);
}

// A manager whose creation reads its own accessor, as managers that configure themselves do.
struct SelfReader : Singleton<SelfReader> {
  // Runs while the outer Instance() call is still creating this object. The inner call has to find
  // the unfinished manager; if it created another, that one's Awake() would ask again, and so on
  // without end.
  void Awake() override { seen_in_awake = Instance(); }
  SelfReader* seen_in_awake = nullptr;
};

TEST_F(SingletonTest, ACreationThatReadsItsOwnAccessorGetsItselfBack) {
  SelfReader* made = SelfReader::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seen_in_awake, made);
  EXPECT_EQ(SelfReader::Instance(), made);
  EXPECT_EQ(scene().FindComponents<SelfReader>().size(), 1u);
}

TEST_F(SingletonTest, DesignReadsAfterQuitFallBackToTheFieldDefaults) {
  // Stored before the quit, so the test can tell the two sources apart: BaseDamage has a stored
  // value, while the parameters checked after it must do without both a stored value and a
  // manager.
  rf::Prefs::SetFloat(keys::kBaseDamage, 4.0f);
  LoadGame();
  host->Quit();
  ASSERT_EQ(DPManager::Instance(), nullptr);
  EXPECT_FLOAT_EQ(design::BaseDamage(), 4.0f) << "a stored value still wins";
  EXPECT_FLOAT_EQ(design::BaseRange(), 0.65f);
  EXPECT_FLOAT_EQ(design::GateMultiplier(), 1.3f);
  EXPECT_EQ(design::ShowAds(), 1);
  EXPECT_EQ(EX_LevelManager::SplitOrder(design::Levels()).size(), 73u);
}

TEST_F(SingletonTest, ANewHostStartsWithFreshStatics) {
  LoadGame();
  host->Quit();
  // Destroys the old host before the new one is made, so the two never overlap.
  host.reset();
  host = CreateGameHost({});
  LoadGame();
  // The quit left the accessor returning null, so a manager here means that the new host has reset
  // that state.
  EXPECT_NE(EX_TimeManager::Instance(), nullptr);
}

TEST(EventTest, RaisingRunsHandlersInOrderAndSurvivesRemovalDuringRaise) {
  auto host = CreateGameHost({});
  std::vector<int> calls;
  EventManager::OnGameEnd.Invoke();  // no handler: nothing happens
  // Declared ahead of the handlers because the first one captures it by reference. It gets its
  // real value when the second handler is added, before the event is raised.
  GameEvent::Token second = 0;
  EventManager::OnPlayerHitFinWall.Add([&] {
    calls.push_back(1);
    EventManager::OnPlayerHitFinWall.Remove(second);
  });
  second = EventManager::OnPlayerHitFinWall.Add([&] { calls.push_back(2); });
  EventManager::OnPlayerHitFinWall.Add([&] { calls.push_back(3); });
  EventManager::OnPlayerHitFinWall.Invoke();
  // The second handler is removed while the event is being raised and is skipped in that same
  // raise; the third still gets its turn.
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // The first host is still alive here, so it is the creation of a host that clears the handlers,
  // not the end of the old one.
  auto fresh = CreateGameHost({});
  EXPECT_EQ(EventManager::OnPlayerHitFinWall.HandlerCount(), 0u) << "a new host clears handlers";
}

}  // namespace
}  // namespace rowfire

// Every game event that the player should hear reaches the audio module, and the sound switch
// (the camera's listener) silences all of it. Checked through the audio module's recorder on the
// real game scene, headless.
#include <algorithm>

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "scenario/scenario.h"
#include "platform/audio/audio.h"
#include "platform/overlay/ui_button.h"
#include "track/gate_behaviour.h"

namespace rowfire {
namespace {

using rf::reflect::Json;

// Order matters in SetUp: the audio module joins the host before the game loads, and recording
// starts last, so the counts cover only what a test does itself.
class GameSoundsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    audio = host->Add(std::make_unique<rf::AudioSystem>(false));
    LoadGame();
    // The scene's own gates are switched off, leaving only gates a test places. The exact counts
    // of one good and one bad pass depend on this.
    for (GateBehaviour* g : scene().FindComponents<GateBehaviour>()) g->GetNode()->SetActive(false);
    audio->SetRecording(true);
  }
  void PlaceGate(float z, float value) {
    std::vector<rf::reflect::Issue> issues;
    auto tmpl = host->Templates().Get("templates/gates/damage.json", issues);
    // A failed assertion here returns from this helper only; the calling test runs on without its
    // gate.
    ASSERT_TRUE(tmpl);
    host->Instantiate(*tmpl, rf::Vec3(0.0f, 0.0f, z))->GetComponent<GateBehaviour>()->_gateValue =
        value;
  }
  void StartRun() {
    Scenario s;
    std::vector<rf::reflect::Issue> issues;
    // The scenario lasts a single frame and calls StartGame by name on it. No dump is wanted,
    // hence the empty callback.
    ASSERT_TRUE(Scenario::Parse(
        Json::parse(
            R"({"frames": 1, "events": [{"frame": 1, "call": "EX_GameManager.StartGame"}]})"),
        "test", s, issues));
    RunScenario(*host, s, [](int, const Json&) {});
  }
  int Count(rf::Sfx sfx) const {
    const auto& r = audio->Recorded();
    // Counts over the whole recording, not just the last frame.
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [sfx](const rf::PlayedSfx& p) { return p.sfx == sfx; }));
  }
  rf::AudioSystem* audio = nullptr;
};

TEST_F(GameSoundsTest, ARunIsHeardShotsHitsAndGoodAndBadPassesDiffer) {
  PlaceGate(12.0f, 10.0f);    // shot up, passed good
  PlaceGate(40.0f, -500.0f);  // stays negative: a bad pass
  StartRun();
  host->RunFrames(6 * 60);
  EXPECT_GT(Count(rf::Sfx::Shot), 10);
  // Six seconds at 20 sounds a second give 120, and the one extra allows for a shot right at the
  // start of the span.
  EXPECT_LE(Count(rf::Sfx::Shot), 6 * 20 + 1) << "one shot sound per 50 ms at most";
  EXPECT_GT(Count(rf::Sfx::Hit), 0);
  EXPECT_EQ(Count(rf::Sfx::GatePassGood), 1);
  EXPECT_EQ(Count(rf::Sfx::GatePassBad), 1);
}

struct EndCase {
  const char* name;
  bool win;
  rf::Sfx expected;
};

// Takes the helpers and the muted gates from GameSoundsTest and adds the parameter, so both
// endings run through one test body.
class GameEndSoundsTest : public GameSoundsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEndSoundsTest, TheEndOfARunHasItsOwnSound) {
  StartRun();
  auto* game = EX_GameManager::Instance();
  ASSERT_TRUE(game);
  GetParam().win ? game->Win() : game->Lose();
  EXPECT_EQ(Count(GetParam().expected), 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, GameEndSoundsTest,
                         ::testing::Values(EndCase{"Win", true, rf::Sfx::Win},
                                           EndCase{"Lose", false, rf::Sfx::Lose}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSoundsTest, TheStartButtonTaps) {
  rf::UiButton* start = nullptr;
  // Takes the first usable button in search order instead of a fixed path.
  for (rf::UiButton* b : scene().FindComponents<rf::UiButton>())
    if (!start && b->IsActiveAndEnabled() && b->interactable) start = b;
  ASSERT_TRUE(start) << "the start screen has a button";
  ASSERT_TRUE(start->Press());
  EXPECT_EQ(Count(rf::Sfx::Button), 1);
}

TEST_F(GameSoundsTest, TheSoundSwitchSilencesEverything) {
  // Switched off before the gate is placed and the run starts, so the shots, the gate and the win
  // all fall in the silent time.
  rf::Audio::SetListenerEnabled(false);
  PlaceGate(12.0f, 10.0f);
  StartRun();
  host->RunFrames(4 * 60);
  auto* game = EX_GameManager::Instance();
  ASSERT_TRUE(game);
  game->Win();
  EXPECT_TRUE(audio->Recorded().empty()) << "sound off: nothing plays";
}

}  // namespace
}  // namespace rowfire

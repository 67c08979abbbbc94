// The screens between and around runs, on the real game scene: the reward step, the revive
// countdown, the stored toggles and what they silence, the buttons and keys that reload scenes,
// and the money display's slide.
#include <cmath>
#include <set>
#include <string>

#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/home_screen.h"
#include "framework/money_format.h"
#include "framework/ui_manager.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/overlay/canvas.h"
#include "platform/overlay/layout.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_rect.h"
#include "platform/reflect/operations.h"

namespace rowfire {
namespace {

// Keys pressed at the input step of the next frame, and keys held until released.
struct Keys : rf::Subsystem {
  // Cleared after one poll, so a key listed here is down for a single frame.
  std::vector<rf::Key> press;
  std::vector<rf::Key> hold;
  void PollInput(rf::InputState& in) override {
    // Held keys are sent before the pressed ones and stay listed until the test clears them, which
    // is how Left Shift + R arrives within one frame.
    for (rf::Key k : hold) in.PressKey(k);
    for (rf::Key k : press) in.PressKey(k);
    press.clear();
    // Zero stands for no finger at all. Resetting it after use limits the drag to one frame, so a
    // test must set it again for every drag.
    if (drag_x != 0.0f) {
      in.touch_count = 1;
      in.touch_delta = glm::vec2(drag_x, 0.0f);
      drag_x = 0.0f;
    }
  }
  float drag_x = 0.0f;  // one frame of a finger moving sideways by this many pixels
};

class FlowTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The plain pointer is taken before ownership moves into the haptics system, and it is usable
    // as long as the host keeps that system.
    auto recorder = std::make_unique<rf::HapticsRecorder>();
    vibrations = recorder.get();
    host->Add(std::make_unique<rf::HapticsSystem>(std::move(recorder)));
    // Haptics and keys are added before a test calls Launch, so they are in place when the scene
    // starts.
    keys = host->Add(std::make_unique<Keys>());
  }
  // Loads the game scene and runs its first frame.
  void Launch() {
    // Tests call this again to imitate a relaunch with the stored preferences kept. It replaces
    // the scene, so `game` and `ui` are read anew; pointers taken from the earlier scene must not
    // be used afterwards.
    LoadGame();
    host->Frame();
    game = EX_GameManager::Instance();
    ui = EX_UIManager::Instance();
  }
  rf::Node* Node(std::string_view path) {
    rf::Node* n = scene().FindPath(path);
    // A missing path fails the test but does not stop it, and the caller gets null.
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  // Asks for the whole chain of parents, so a node inside a hidden panel counts as hidden. A
  // missing node gives false as well as a failure.
  bool Shown(std::string_view path) { return Node(path) && Node(path)->ActiveInHierarchy(); }
  bool Press(std::string_view path) {
    rf::Node* n = Node(path);
    auto* button = n ? n->GetComponent<rf::UiButton>() : nullptr;
    EXPECT_NE(button, nullptr) << path;
    // Returns what the button answers, so a test can also expect a refusal, as with the Collect
    // button that has hidden itself.
    return button && button->Press();
  }
  int Plays() const {
    int n = 0;
    for (const auto& e : vibrations->entries) n += e.stop ? 0 : 1;
    return n;
  }
  // Reads the stored value and not the currency manager, so a payout that was never saved would
  // show.
  float Balance() { return host->Prefs().GetFloat("Currency"); }

  rf::HapticsRecorder* vibrations = nullptr;
  Keys* keys = nullptr;
  EX_GameManager* game = nullptr;
  EX_UIManager* ui = nullptr;
};

TEST_F(FlowTest, StoredTogglesApplyAtStartToLooksHapticsAndSound) {
  struct Case {
    int haptic_on, sound_on;
  } cases[] = {{-1, -1}, {0, 1}, {1, 0}, {0, 0}};  // -1: never stored (first launch)
  for (const Case& c : cases) {
    // Removes the values of the previous case, without which the first launch of -1 could not be
    // tested again after a reordering.
    host->Prefs().DeleteAll();
    if (c.haptic_on >= 0) host->Prefs().SetInt("HapticOn", c.haptic_on);
    if (c.sound_on >= 0) host->Prefs().SetInt("SoundOn", c.sound_on);
    Launch();
    // Anything but a stored 0 counts as on, so -1, never stored, expects both switches on.
    const bool haptic = c.haptic_on != 0, sound = c.sound_on != 0;
    SCOPED_TRACE(::testing::Message() << "HapticOn " << c.haptic_on << ", SoundOn " << c.sound_on);
    EXPECT_EQ(Shown("Canvas/StartPanel/HapticToggle/On"), haptic);
    EXPECT_EQ(Shown("Canvas/StartPanel/HapticToggle/Off"), !haptic);
    EXPECT_EQ(Shown("Canvas/StartPanel/SoundToggle/On"), sound);
    EXPECT_EQ(Shown("Canvas/StartPanel/SoundToggle/Off"), !sound);
    EXPECT_EQ(rf::Haptics::Enabled(), haptic);
    EXPECT_EQ(rf::Audio::ListenerEnabled(), sound);
  }
}

TEST_F(FlowTest, HapticToggleFlipsTheStoreAndOffKeepsEveryVibrationFromThePlatform) {
  Launch();
  ASSERT_TRUE(Press("Canvas/StartPanel/HapticToggle"));
  // The fallback of 1 differs from the expected 0, so the check passes only if the press really
  // wrote the value.
  EXPECT_EQ(host->Prefs().GetInt("HapticOn", 1), 0);
  EXPECT_TRUE(Shown("Canvas/StartPanel/HapticToggle/Off"));
  EXPECT_FALSE(Shown("Canvas/StartPanel/HapticToggle/On"));
  // Taken after the toggle was pressed, so whatever the press itself recorded is left out of the
  // comparison.
  const size_t before = vibrations->entries.size();
  game->Win();  // the Success preset
  rf::Haptics::PlayConstant(1, 1, 1);
  EXPECT_EQ(vibrations->entries.size(), before) << "haptics off: nothing reaches the platform";

  ASSERT_TRUE(Press("Canvas/StartPanel/HapticToggle"));
  EXPECT_EQ(host->Prefs().GetInt("HapticOn", 1), 1);
  EXPECT_TRUE(Shown("Canvas/StartPanel/HapticToggle/On"));
  ASSERT_FALSE(vibrations->entries.empty());
  EXPECT_EQ(vibrations->entries.back().pattern, (rf::HapticPattern{0.25f, 0.22f, 0.2f}))
      << "switching on confirms with a short buzz";
}

TEST_F(FlowTest, SoundToggleSilencesEverySoundUntilSwitchedOnAgain) {
  Launch();
  auto* audio = host->Get<rf::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  ASSERT_TRUE(Press("Canvas/StartPanel/SoundToggle"));
  EXPECT_EQ(host->Prefs().GetInt("SoundOn", 1), 0);
  EXPECT_TRUE(Shown("Canvas/StartPanel/SoundToggle/Off"));
  // A new frame separates the check from any sound made by pressing the toggle.
  host->Frame();
  rf::Audio::Play(rf::Sfx::Coin);
  EXPECT_EQ(audio->PlaysThisFrame(), 0);

  ASSERT_TRUE(Press("Canvas/StartPanel/SoundToggle"));
  EXPECT_EQ(host->Prefs().GetInt("SoundOn", 1), 1);
  EXPECT_TRUE(Shown("Canvas/StartPanel/SoundToggle/On"));
  rf::Audio::Play(rf::Sfx::Coin);
  // Exactly one play also means that the press which switched the sound on added none of its own
  // to this frame.
  EXPECT_EQ(audio->PlaysThisFrame(), 1);
}

TEST_F(FlowTest, WinShowsTheRunsMoneyTimesIncomeAndTheRewardPaysItOnce) {
  host->Prefs().SetFloat("Currency", 10);
  host->Prefs().SetInt("IncIncomeLevel", 2);  // the scene's income step is 0.1: x 1.2
  Launch();
  // Set by hand to get a known payout: 50 * 1.2 = 60, which on top of the stored 10 gives the
  // balance of 70 checked below.
  EX_CurrencyManager::Instance()->InGameMoney = 50;
  game->StartGame();
  game->Win();
  EXPECT_TRUE(ui->LevelCompleteShown());
  EXPECT_FALSE(Shown("Canvas/PlayUi"));
  EXPECT_EQ(ui->levelCollectedMoneyText->Text(), "0") << "the payout counts up from 0";
  EXPECT_EQ(ui->incomeBonusText->Text(), "x1.2 INCOME BONUS");
  EXPECT_FALSE(Shown("Canvas/LevelCompletePanel/RewardDock/RewardCard/Collect"));
  // One second at 60 frames plus one frame, enough both for the count to finish and for the
  // Collect button to appear.
  host->RunFrames(61);
  EXPECT_EQ(ui->levelCollectedMoneyText->Text(), "60");
  ASSERT_TRUE(Shown("Canvas/LevelCompletePanel/RewardDock/RewardCard/Collect"))
      << "1 s after the panel";

  ASSERT_TRUE(Press("Canvas/LevelCompletePanel/RewardDock/RewardCard/Collect"));
  EXPECT_FLOAT_EQ(Balance(), 70);
  EXPECT_TRUE(Shown("Canvas/LevelCompletePanel/Reward"));
  // A second press must be refused; otherwise the balance would grow by another 60.
  EXPECT_FALSE(Press("Canvas/LevelCompletePanel/RewardDock/RewardCard/Collect")) << "it hid itself";
  EXPECT_FLOAT_EQ(Balance(), 70) << "paid once";
  EXPECT_FALSE(Shown("Canvas/LevelCompletePanel/NextLevel"));
  host->RunFrames(61);
  ASSERT_TRUE(Press("Canvas/LevelCompletePanel/NextLevel"));
  // The scene is replaced during these frames, so the lines below ask for the instances again
  // instead of using `game` and `ui`.
  host->RunFrames(2);
  // Levels count from 0 and the label from 1, hence level 1 beside "STAGE 2".
  EXPECT_EQ(CurrentLevelNumber(), 1) << "the next level plays";
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Pause);
  EXPECT_EQ(EX_UIManager::Instance()->levelTxts[0]->Text(), "STAGE 2");
  EXPECT_FLOAT_EQ(Balance(), 70);
}

// The count passes through whole coins only and stops on the payout exactly, fractions and all;
// the note gives the real multiplier.
TEST_F(FlowTest, WinCountsTheMoneyUpToTheExactPayoutBesideTheIncomeMultiplier) {
  struct Case {
    int income_level;
    float run_money;
    const char* note;
  } cases[] = {
      {0, 40, "x1 INCOME BONUS"}, {5, 37, "x1.5 INCOME BONUS"}, {13, 3, "x2.3 INCOME BONUS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    host->Prefs().DeleteAll();
    host->Prefs().SetInt("IncIncomeLevel", c.income_level);
    Launch();
    auto* currency = EX_CurrencyManager::Instance();
    currency->InGameMoney = c.run_money;
    // Computed from the live multiplier. Income level 5 gives 37 * 1.5 = 55.5, a payout that is
    // not a whole number, which the count has to end on exactly.
    const float payout = c.run_money * currency->IncomeMultiplier();
    game->StartGame();
    game->Win();
    EXPECT_EQ(ui->incomeBonusText->Text(), c.note);
    std::vector<std::string> shown;
    // The length of the count in frames, with two to spare for rounding and for the final value.
    const int frames = static_cast<int>(EX_UIManager::kCountUpSeconds * 60.0f) + 2;
    for (int f = 0; f < frames; ++f) {
      // Read before the frame runs, so the first entry is the text as Win left it. The last text
      // is added after the loop.
      shown.push_back(ui->levelCollectedMoneyText->Text());
      host->Frame();
    }
    shown.push_back(ui->levelCollectedMoneyText->Text());
    EXPECT_EQ(shown.back(), MoneyToText(payout));
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
      // Entries equal to the final text are skipped, as it may hold a fraction: for 55.5 the texts
      // before it must be whole numbers no greater than 55.
      if (shown[i] == shown.back()) continue;
      const float value = std::stof(shown[i]);
      EXPECT_EQ(value, std::floor(value)) << "frame " << i << ": " << shown[i];
      EXPECT_LE(value, payout);
    }
    // More than three different texts are required, so a display that jumps from 0 straight to the
    // payout fails.
    EXPECT_GT(std::set<std::string>(shown.begin(), shown.end()).size(), 3u) << "it counts";
  }
}

TEST_F(FlowTest, ReviveCountdownEndsInTheGameOverPanelUnlessAnswered) {
  struct Case {
    const char* answer;  // pressed 1 s into the countdown; null: none
    bool game_over;
  } cases[] = {
      {nullptr, true}, {"Canvas/RevivePanel/Revive", false}, {"Canvas/RevivePanel/Skip", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "no answer");
    Launch();
    game->StartGame();
    ui->ShowRevivePanel();
    EXPECT_TRUE(ui->RevivePanelShown());
    EXPECT_FLOAT_EQ(ui->fillbar->FillAmount(), 0);
    host->RunFrames(60);
    // After 60 of the 180 frames the time is 1/3, and the eased value is 1 - (2/3) * (2/3) = 5/9,
    // about 0.56. A linear fill would stand at 0.33.
    EXPECT_NEAR(ui->fillbar->FillAmount(), 5.0f / 9.0f, 0.02f) << "a third of the way, eased";
    if (c.answer) {
      ASSERT_TRUE(Press(c.answer));
      EXPECT_FALSE(ui->RevivePanelShown());
      EXPECT_EQ(ui->GameOverShown(), c.game_over) << "at once";
    }
    // With the first 60 frames this makes 178, two short of the 3 s at which the countdown ends.
    host->RunFrames(118);
    if (!c.answer) {
      EXPECT_FALSE(ui->GameOverShown()) << "still counting at 2.97 s";
    }
    // Goes on to 240 frames, a second past the end of the countdown. After Revive this shows that
    // the stopped countdown does not open the game over panel late.
    host->RunFrames(62);
    EXPECT_FALSE(ui->RevivePanelShown());
    EXPECT_EQ(ui->GameOverShown(), c.game_over);
  }
}

TEST_F(FlowTest, KeysReplayStepAndResetThroughTheStore) {
  struct Case {
    const char* what;
    int stored;
    bool win;
    std::vector<rf::Key> hold, press;
    int level_after;  // stored and played
    // Recognised by the state: StartGame takes the game out of Pause, and only a freshly loaded
    // scene is back in it.
    bool reloaded;
  } cases[] = {
      {"R replays the current level", 4, false, {}, {rf::Key::R}, 4, true},
      {"R on the win screen replays the level won", 4, true, {}, {rf::Key::R}, 4, true},
      {"Left Shift + R deletes everything", 4, true, {rf::Key::LeftShift}, {rf::Key::R}, 0, true},
      {"Right arrow: next level", 2, false, {}, {rf::Key::Right}, 3, true},
      {"Left arrow: previous level", 2, false, {}, {rf::Key::Left}, 1, true},
      {"Left arrow at the first level does nothing", 0, false, {}, {rf::Key::Left}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Level and money are stored anew for every case, because one of them deletes the whole store.
    host->Prefs().DeleteAll();
    host->Prefs().SetInt("level", c.stored);
    host->Prefs().SetFloat("Currency", 500);
    Launch();
    game->StartGame();
    if (c.win) game->Win();
    keys->hold = c.hold;
    keys->press = c.press;
    // The key is read in the first of these frames, and the second leaves time for the scene to
    // load.
    host->RunFrames(2);
    // Keys in `hold` stay down until cleared, and Left Shift would turn the next case's key into
    // another command.
    keys->hold.clear();
    EXPECT_EQ(host->Prefs().GetInt("level"), c.level_after);
    EXPECT_EQ(CurrentLevelNumber(), c.level_after);
    EXPECT_EQ(EX_GameManager::Instance()->state == GameState::Pause, c.reloaded);
    // Only the reset case holds a key, so an empty `hold` stands for a store that was kept, with
    // its 500.
    EXPECT_FLOAT_EQ(Balance(), c.hold.empty() ? 500 : 0);
  }
}

// A new player never sees the level steps; once the developer panel has been opened they stay,
// across launches. The keys work either way (KeysReplayStepAndResetThroughTheStore).
TEST_F(FlowTest, LevelStepArrowsShowOnlyOnceTheDeveloperPanelHasBeenOpened) {
  const char* arrows[] = {"Canvas/StartPanel/PreviousLevel", "Canvas/StartPanel/NextLevel"};
  Launch();
  for (const char* arrow : arrows) EXPECT_FALSE(Shown(arrow)) << arrow;
  // The key C opens the developer panel, and having been open is stored under DevPanelSeen.
  keys->press = {rf::Key::C};
  host->RunFrames(2);
  EXPECT_EQ(host->Prefs().GetInt("DevPanelSeen", 0), 1);
  for (const char* arrow : arrows) EXPECT_TRUE(Shown(arrow)) << arrow << ": at once";
  // The panel is stored as closed before the relaunch, so the arrows seen afterwards must come
  // from DevPanelSeen and not from an open panel.
  host->Prefs().SetInt("CheatPanelOn", 0);
  Launch();
  for (const char* arrow : arrows) EXPECT_TRUE(Shown(arrow)) << arrow << ": after a relaunch";
}

// The hint stays through taps and the start of the run; the first sideways drag in a run ends
// it for good.
TEST_F(FlowTest, DragHintShowsUntilTheFirstSidewaysDragOfARun) {
  Launch();
  EXPECT_TRUE(Shown("Canvas/DragHint"));
  // The finger's place is kept in order to see it move with no touch given, so the sweep is the
  // hint's own.
  const float x = Node("Canvas/DragHint/Finger")->LocalPosition().x;
  host->RunFrames(20);
  EXPECT_NE(Node("Canvas/DragHint/Finger")->LocalPosition().x, x) << "the finger sweeps";
  // The same drag is given twice, before and during the run. Only the second may end the hint, so
  // the run's state decides and not the size of the drag.
  keys->drag_x = 12.0f;
  host->Frame();
  EXPECT_TRUE(Shown("Canvas/DragHint")) << "a drag before the run starts does not count";
  game->StartGame();
  // Frames of the run without a drag, to show that starting it does not take the hint away.
  host->RunFrames(5);
  EXPECT_TRUE(Shown("Canvas/DragHint"));
  keys->drag_x = 12.0f;
  host->Frame();
  EXPECT_FALSE(Shown("Canvas/DragHint"));
  EXPECT_EQ(host->Prefs().GetInt("DragHintDone", 0), 1);
  // The relaunch keeps the preferences, so the stored DragHintDone must keep the hint hidden from
  // the start.
  Launch();
  EXPECT_FALSE(Shown("Canvas/DragHint")) << "not on later launches";
}

TEST_F(FlowTest, HomeLoadsTheTitleWhosePlayLoadsTheGame) {
  // Level 2 counts from 0 and is shown on the title as "STAGE 3"; the same level must be played
  // after the way through the title and back.
  host->Prefs().SetInt("level", 2);
  Launch();
  game->StartGame();
  game->Lose();
  ASSERT_TRUE(Press("Canvas/GameOverPanel/Home"));
  host->RunFrames(2);
  EXPECT_EQ(host->ActiveSceneIndex(), kHomeSceneIndex);
  ASSERT_NE(scene().FindComponent<HomeScreen>(), nullptr);
  EXPECT_EQ(scene().FindComponent<HomeScreen>()->stageText->Text(), "STAGE 3");
  ASSERT_TRUE(Press("Canvas/Play"));
  host->RunFrames(2);
  EXPECT_EQ(host->ActiveSceneIndex(), kGameSceneIndex);
  EXPECT_EQ(CurrentLevelNumber(), 2);
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Pause);
}

TEST_F(FlowTest, TheStartControlStartsTheRunAndTakesTheStartScreenAway) {
  Launch();
  // Slowed on purpose, so that the value of 1 read below shows that starting the run sets the time
  // scale again.
  rf::Time::SetTimeScale(0.5f);
  ASSERT_TRUE(Press("Canvas/StartPanel"));
  EXPECT_EQ(game->state, GameState::Play);
  EXPECT_FALSE(Shown("Canvas/StartPanel"));
  EXPECT_FLOAT_EQ(rf::Time::TimeScale(), 1);
  EXPECT_TRUE(Shown("Canvas/Upgrades")) << "it slides away first";
  host->RunFrames(30);
  EXPECT_FALSE(Shown("Canvas/Upgrades"));
}

// The money display slides by 100 of its own units and the reward card by 1.5 screen widths in
// pixels: each must clear the screen when out and show whole when in, on any phone screen.
TEST_F(FlowTest, SlidingPanelsAreWhollyOnScreenOrWhollyOff) {
  // 1 inside the screen, -1 beyond its right edge, 0 cut by it.
  auto where = [&](std::string_view path, rf::Vec2 screen) {
    std::vector<rf::OverlayItem> items;
    // Lays the scene out for the given screen size, which sets the rectangles read below; without
    // this call they would belong to an earlier layout.
    rf::LayoutOverlay(scene(), screen, items);
    const auto* rect = Node(path)->GetComponent<rf::UiRect>();
    const bool inside = rect->ScreenMin().x >= 0 && rect->ScreenMax().x <= screen.x &&
                        rect->ScreenMin().y >= 0 && rect->ScreenMax().y <= screen.y;
    // Only the right edge counts as outside. A panel that left on another side would give 0 and
    // fail.
    const bool outside = rect->ScreenMin().x >= screen.x;
    return inside ? 1 : outside ? -1 : 0;
  };
  struct Case {
    const char* when;
    // Rows without a call check the state left by the row before. The rows are steps of a single
    // run, so their order matters: the reward card is in place only after Win and leaves with
    // ShowReward.
    const char* call;  // then 20 frames
    const char* path;
    int expected;
  } cases[] = {
      {"start screen", nullptr, "Canvas/MoneyDock/Money", 1},
      {"in the run", "EX_GameManager.StartGame", "Canvas/MoneyDock/Money", -1},
      {"level complete", "EX_GameManager.Win", "Canvas/MoneyDock/Money", 1},
      {"level complete", nullptr, "Canvas/LevelCompletePanel/RewardDock/RewardCard", 1},
      {"reward collected", "EX_UIManager.ShowReward",
       "Canvas/LevelCompletePanel/RewardDock/RewardCard", -1},
  };
  const rf::Vec2 screens[] = {{540, 960}, {1080, 2400}, {768, 1024}, {320, 568}};
  for (rf::Vec2 screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
    // Set before the launch, so the scene starts with this size and its slides can be measured by
    // it.
    host->GetInput().screen_size = screen;
    Launch();
    for (const Case& c : cases) {
      if (c.call) {
        // Invoked by name, the way a button's call is written, so the names in the table must
        // match registered operations.
        ASSERT_TRUE(rf::operations::Invoke({c.call, {}}));
      }
      host->RunFrames(20);
      EXPECT_EQ(where(c.path, screen), c.expected) << c.when << ", " << c.path;
    }
  }
}

// Phones 360 x 800 and 390 x 844 CSS px (a device scale only multiplies every rectangle) and the
// desktop window: the start screen's parts and the run's top line lie apart and on the screen,
// and every button a player presses is at least 44 px tall.
TEST_F(FlowTest, PhoneScreensShowStartScreenAndRunWithoutOverlapsAndFingerSizedButtons) {
  // Every one of these must be visible at the same moment and overlap none of the others, so a
  // part placed inside another listed part cannot be added here.
  const std::vector<std::string> start_screen = {
      "Canvas/PlayUi/Stage",           "Canvas/MoneyDock/Money",   "Canvas/StartPanel/HapticToggle",
      "Canvas/StartPanel/SoundToggle", "Canvas/StartPanel/Hint",   "Canvas/DragHint",
      "Canvas/Upgrades/Damage",        "Canvas/Upgrades/FireRate", "Canvas/Upgrades/Range",
      "Canvas/Upgrades/Income"};
  const std::vector<std::string> run = {"Canvas/PlayUi/Stage", "Canvas/PlayUi/RunCoins"};
  auto check = [&](const std::vector<std::string>& paths, rf::Vec2 screen, const char* when) {
    std::vector<rf::OverlayItem> items;
    rf::LayoutOverlay(scene(), screen, items);
    std::vector<const rf::UiRect*> rects;
    for (const std::string& path : paths) {
      const auto* rect = Node(path)->GetComponent<rf::UiRect>();
      EXPECT_TRUE(Shown(path)) << when << ": " << path;
      // Half a pixel is allowed on each side for rounding in the layout.
      EXPECT_TRUE(rect->ScreenMin().x >= -0.5f && rect->ScreenMin().y >= -0.5f &&
                  rect->ScreenMax().x <= screen.x + 0.5f && rect->ScreenMax().y <= screen.y + 0.5f)
          << when << ": " << path << " is cut at the screen's edge";
      // Added in the order of `paths`, so that the same index names the rectangle in the overlap
      // message.
      rects.push_back(rect);
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // The larger of the two minimums and the smaller of the two maximums bound the common
        // area. For 0 to 100 and 90 to 200 across, that is 90 to 100, 10 wide. It counts as an
        // overlap only if the height is also above 0.5, so parts that merely touch pass.
        const rf::Vec2 lo = glm::max(rects[i]->ScreenMin(), rects[j]->ScreenMin());
        const rf::Vec2 hi = glm::min(rects[i]->ScreenMax(), rects[j]->ScreenMax());
        EXPECT_FALSE(hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f)
            << when << ": " << paths[i] << " overlaps " << paths[j];
      }
    // Goes through everything laid out on the screen, not only the listed paths, so a new button
    // is checked without being added to a list.
    for (const rf::OverlayItem& item : items) {
      const auto* button = item.node->GetComponent<rf::UiButton>();
      // Items without a button, buttons on canvases in the world and buttons that call nothing are
      // not held to the minimum height.
      if (!button || item.canvas->worldSpace || button->onClick.calls.empty()) continue;
      // Only the first call decides whether a button is exempt. The empty list was ruled out
      // above, so front() is valid.
      const std::string& call = button->onClick.calls.front().name;
      // The tap-anywhere start area and the developer panel's hidden tap areas are no buttons.
      if (call == "EX_GameManager.StartGame" || call.starts_with("CheatManager.")) continue;
      EXPECT_GE(item.max.y - item.min.y, 44.0f) << when << ": " << item.node->Name() << " " << call;
    }
  };
  const rf::Vec2 screens[] = {{360, 800}, {390, 844}, {540, 960}};
  for (rf::Vec2 screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
    // Makes each screen size a first launch, in which the drag hint is still shown; a stored
    // DragHintDone would hide it and fail the check.
    host->Prefs().DeleteAll();
    host->GetInput().screen_size = screen;
    Launch();
    // Half a second for whatever slides in to come to rest before it is measured.
    host->RunFrames(30);
    check(start_screen, screen, "start screen");
    game->StartGame();
    host->RunFrames(30);
    check(run, screen, "run");
    game->Win();
    // Over two seconds after the win, so the reward card is measured at its resting place and not
    // on its way in.
    host->RunFrames(130);
    check({"Canvas/LevelCompletePanel/RewardDock/RewardCard"}, screen, "level complete");
  }
}

}  // namespace
}  // namespace rowfire

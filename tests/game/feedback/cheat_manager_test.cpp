// The developer panel in the real game scene: the tap code, the pause it brings, its stored
// open state, and what each of its buttons does to the preference store.
#include "feedback/cheat_manager.h"

#include "common/game_fixture.h"
#include "economy/ex_currency_manager.h"
#include "economy/ex_incremental_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "platform/overlay/overlay.h"
#include "platform/overlay/ui_button.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_text.h"
#include "platform/reflect/operations.h"

namespace rowfire {
namespace {

// Drives the panel in three ways: tap methods called directly, operations invoked by name, and
// clicks at screen positions. Results are judged by the panel node's active flag, the time scale
// and the preference store. Values that a test wants in force at the start have to be stored
// before Launch.
class CheatManagerTest : public testing::GameTest {
 protected:
  // Loads the game with these stored values and runs its first frame.
  void Launch() {
    LoadGame();
    host->Frame();
    cheats = CheatManager::Instance();
    // A failed ASSERT ends only this helper, not the test that called it.
    ASSERT_NE(cheats, nullptr);
    ASSERT_NE(cheats->CheatPanel.Get(), nullptr) << "the scene wires the panel";
  }
  // Runs frames until a requested reload has happened and the new scene had its first frame.
  void AfterReload() {
    host->Frame();
    host->Frame();
    // The old pointer belongs to the scene before the reload. Where no reload was requested, this
    // yields the manager that is still in place.
    cheats = CheatManager::Instance();
  }
  void Call(const std::string& op) {
    // Goes through the operation registry by full name and without arguments, so an operation not
    // registered under that name fails here.
    ASSERT_TRUE(rf::operations::Invoke({"CheatManager." + op, {}}));
  }
  void Tap(const std::string& taps) {
    // Any character other than L counts as a right tap.
    for (char c : taps) c == 'L' ? cheats->AddLeft() : cheats->AddRight();
  }
  bool PanelOpen() const { return cheats->CheatPanel.Get()->ActiveSelf(); }
  bool Paused() const { return rf::Time::TimeScale() == 0.0f; }
  // A fallback of -1 lets a test tell a key that is not stored from a stored 0.
  int Stored(const char* key, int fallback = 0) { return host->Prefs().GetInt(key, fallback); }
  static std::string Label(const rf::Ref<rf::Node>& button) {
    // The argument true takes in inactive children, since labels are also read while the panel is
    // closed.
    return button.Get()->GetComponentInChildren<rf::UiText>(true)->Text();
  }
  // The point of the screen (pixels, origin bottom-left) at the centre of a node's rectangle.
  rf::Vec2 ScreenCentre(rf::Node* node) {
    auto* overlay = rf::Overlay::Current();
    // The layout pass comes first, so that the rectangles read from Items() match the current
    // screen size.
    overlay->Layout(rf::Input::ScreenSize());
    for (const auto& item : overlay->Items())
      if (item.node == node) return (item.min + item.max) * 0.5f;
    ADD_FAILURE() << "not laid out: " << node->Name();
    return {};
  }

  CheatManager* cheats = nullptr;
};

// The code is compared with the whole kept list, not searched for in it. With code LR, the taps R,
// L, R leave the lists R, RL and RLR, none of which equals LR. The list holds six taps at most, so
// LRLRLRL is kept as RLRLRL, and a code of seven letters can never be equal to it.
TEST_F(CheatManagerTest, TheWholeKeptTapListMustEqualTheCode) {
  struct Case {
    const char* code;
    const char* taps;
    bool opens;
  } cases[] = {
      {"LLRRLR", "LLRRLR", true},
      {"LLRRLR", "RRRLLRRLR", true},  // the last six count, however many came before
      {"LLRRLR", "LLRRL", false},
      {"LLRRLR", "LLRRLL", false},
      {"LR", "LR", true},    // a short code matches within the first taps only
      {"LR", "RLR", false},  // ... never once the list holds more
      {"RL", "LRLRLRL", false},
      {"", "L", false},  // an empty or overlong code never matches
      {"LLRRLRL", "LLRRLRL", false},
  };
  for (const Case& c : cases) {
    // An opened panel is remembered in the store and would reopen at the next launch, so each case
    // starts from an empty one.
    host->Prefs().DeleteAll();
    Launch();
    cheats->PanelCode = c.code;
    Tap(c.taps);
    EXPECT_EQ(PanelOpen(), c.opens) << c.code << " after " << c.taps;
    EXPECT_EQ(Paused(), c.opens) << c.code << " after " << c.taps;
    EXPECT_EQ(Stored("CheatPanelOn"), c.opens ? 1 : 0);
    EXPECT_LE(cheats->CurrentCheatText.size(), CheatManager::kKeptTaps);
  }
}

TEST_F(CheatManagerTest, TheInvisibleEdgeAreasTakeTheCodeAndHideNoOtherControl) {
  Launch();
  rf::Node* buttons = cheats->Buttons.Get();
  rf::Node* left = buttons->Find("Left");
  rf::Node* right = buttons->Find("Right");
  std::vector<rf::UiImage*> images;
  buttons->GetComponentsInChildren(images, true);
  // Only the alpha is 0; the areas stay active and still take the clicks made below.
  for (rf::UiImage* image : images) EXPECT_EQ(image->Color().a, 0.0f) << "invisible";
  auto* overlay = rf::Overlay::Current();
  // The code comes from the loaded scene, so the test holds for whichever code is set there.
  // Clicking by position also proves that nothing lies over the centres of the two areas.
  for (char c : cheats->PanelCode)
    EXPECT_TRUE(overlay->ClickAt(ScreenCentre(c == 'L' ? left : right)));
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(Paused());
  EXPECT_EQ(EX_GameManager::Instance()->state, GameState::Pause) << "edge taps do not start";
  // The panel's canvas takes the pointer first: its tap areas must leave every control of the
  // start screen reachable (the full-screen start control aside).
  for (const auto& item : overlay->Items()) {
    auto* control = item.node->GetComponent<rf::UiButton>();
    // Leaves only active buttons outside the panel's own canvas to be compared.
    if (!control || !item.node->ActiveInHierarchy() || item.node->IsDescendantOf(cheats->GetNode()))
      continue;
    const rf::Vec2 size = item.max - item.min;
    if (size.x >= rf::Input::ScreenSize().x && size.y >= rf::Input::ScreenSize().y) continue;
    for (rf::Node* area : {left, right})
      for (const auto& a : overlay->Items()) {
        if (a.node != area) continue;
        // Rectangles overlap when they do so on both axes. The strict comparisons let an area
        // share an edge with a control.
        EXPECT_FALSE(a.min.x < item.max.x && item.min.x < a.max.x && a.min.y < item.max.y &&
                     item.min.y < a.max.y)
            << area->Name() << " covers " << item.node->Name();
      }
  }
}

TEST_F(CheatManagerTest, AnOpenPanelReopensAfterAReloadAndAClosedOneStaysClosed) {
  Launch();
  cheats->OpenCheatPanel();
  // A second match leaves the panel open and the game paused; it does not act as a toggle.
  Tap(cheats->PanelCode);  // matching again while open changes nothing
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Stored("CheatPanelOn"), 1);
  host->ReloadActiveScene();
  AfterReload();
  EXPECT_TRUE(PanelOpen());
  EXPECT_TRUE(Paused()) << "the level manager's 1 is paused again on the first frame";
  // Closing has to undo three things: the visible panel, the pause and the stored flag. The second
  // reload shows the last of them, since a flag left at 1 would open the panel again.
  Call("CloseCheatPanel");
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(Paused());
  host->ReloadActiveScene();
  AfterReload();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(Stored("CheatPanelOn"), 0);
}

TEST_F(CheatManagerTest, StartingTheRunHidesTheTapAreasButLeavesTheSpeedButton) {
  host->Prefs().SetInt("CheatSpeedBtn", 1);
  Launch();
  rf::Node* speed = cheats->SpeedButton.Get();
  EXPECT_TRUE(speed->ActiveSelf());
  // The button is transparent from the launch on, so both images get another colour first;
  // otherwise the checks after StartGame would pass even if it did nothing.
  speed->GetComponent<rf::UiImage>()->SetColor(rf::Color(1.0f));
  speed->Child(0)->GetComponent<rf::UiImage>()->SetColor(rf::Color(1.0f));
  EX_GameManager::Instance()->StartGame();
  EXPECT_FALSE(cheats->Buttons.Get()->ActiveSelf());
  EXPECT_TRUE(speed->ActiveSelf());
  EXPECT_EQ(speed->GetComponent<rf::UiImage>()->Color(), rf::Color(0.0f));
  EXPECT_EQ(speed->Child(0)->GetComponent<rf::UiImage>()->Color(), rf::Color(0.0f));
}

TEST_F(CheatManagerTest, LabelsAndTheSpeedButtonFollowTheStoredSwitches) {
  struct Case {
    int speed_btn;
    int show_ads;  // -1: not stored
    bool speed_active;
    const char* speed_label;
    const char* ads_label;
  } cases[] = {
      {0, -1, false, "Speed: OFF", "ADS: ON"},  // the design default shows ads
      {1, 0, true, "Speed: ON", "ADS: OFF"},
      {7, 2, true, "Speed: ON", "ADS: ON"},  // any value but 0 counts as on
  };
  for (const Case& c : cases) {
    host->Prefs().DeleteAll();
    host->Prefs().SetInt("CheatSpeedBtn", c.speed_btn);
    // Skipped for -1, because an absent key and a stored 0 lead to opposite labels.
    if (c.show_ads >= 0) host->Prefs().SetInt("ShowAds", c.show_ads);
    Launch();
    EXPECT_EQ(cheats->SpeedButton.Get()->ActiveSelf(), c.speed_active) << c.speed_btn;
    EXPECT_EQ(Label(cheats->SpeedONOFFButton), c.speed_label);
    EXPECT_EQ(Label(cheats->AdsONOFFButton), c.ads_label);
    EXPECT_EQ(cheats->SpeedButton.Get()->GetComponent<rf::UiImage>()->Color().a, 0.0f);
  }
}

TEST_F(CheatManagerTest, SpeedSwitchTwiceReturnsToItsFirstState) {
  Launch();
  // The switch acts on the store, the button and the label in the same call; no frame or reload is
  // needed between the call and the checks.
  Call("ShowSpeedButton");
  EXPECT_EQ(Stored("CheatSpeedBtn"), 1);
  EXPECT_TRUE(cheats->SpeedButton.Get()->ActiveSelf());
  EXPECT_EQ(Label(cheats->SpeedONOFFButton), "Speed: ON");
  Call("ShowSpeedButton");
  EXPECT_EQ(Stored("CheatSpeedBtn"), 0);
  EXPECT_FALSE(cheats->SpeedButton.Get()->ActiveSelf());
  EXPECT_EQ(Label(cheats->SpeedONOFFButton), "Speed: OFF");
}

// Presses a key at the input step of the next frame only.
struct KeyOnce : rf::Subsystem {
  // Unknown means that no press is pending. PollInput returns to it after one press, so a test
  // sets the key again for each further one.
  rf::Key key = rf::Key::Unknown;
  void PollInput(rf::InputState& in) override {
    if (key == rf::Key::Unknown) return;
    in.PressKey(key);
    key = rf::Key::Unknown;
  }
};

TEST_F(CheatManagerTest, SpeedModeTogglesByKeyAndButtonAndIsNeverStored) {
  // Added before the launch but idle: it presses nothing until the test sets a key.
  auto* keys = host->Add(std::make_unique<KeyOnce>());
  Launch();
  Call("SetSpeedMode");
  EXPECT_TRUE(cheats->speedMode);
  keys->key = rf::Key::Z;
  host->Frame();
  EXPECT_FALSE(cheats->speedMode) << "Z went down";
  host->Frame();
  EXPECT_FALSE(cheats->speedMode) << "a held key toggles once";
  keys->key = rf::Key::Z;
  host->Frame();
  EXPECT_TRUE(cheats->speedMode);
  // The mode is on at this point, so finding it off afterwards can only come from the new scene.
  host->ReloadActiveScene();
  AfterReload();
  EXPECT_FALSE(cheats->speedMode) << "every scene starts without it";
}

TEST_F(CheatManagerTest, AdsSwitchStoresTheFlagAndReloads) {
  Launch();
  Call("ShowAds");
  // Ads are on by default, so the first switch stores 0. The label follows at once, while the
  // reload is still to come.
  EXPECT_EQ(Stored("ShowAds", -1), 0);
  EXPECT_EQ(Label(cheats->AdsONOFFButton), "ADS: OFF");
  AfterReload();
  EXPECT_EQ(Label(cheats->AdsONOFFButton), "ADS: OFF") << "the new scene reads the stored flag";
  Call("ShowAds");
  EXPECT_EQ(Stored("ShowAds", -1), 1);
}

TEST_F(CheatManagerTest, MoneyComesWithTheIncomeMultiplier) {
  host->Prefs().SetFloat("Currency", 50.0f);
  Launch();
  Incremental* income = EX_IncrementalManager::Instance()->FindIncremental("Income");
  ASSERT_NE(income, nullptr);
  // The entry is changed in the running scene, after the launch, so the payout has to use the live
  // multiplier. The stored 50 plus 200000 gives 200050.
  income->level = 2;
  income->IncreaseAmount = 0.5f;
  Call("AddMoney");
  EXPECT_FLOAT_EQ(host->Prefs().GetFloat("Currency"), 200050.0f);
}

TEST_F(CheatManagerTest, LevelJumpsStoreTheNeighbourAndReload) {
  struct Case {
    int stored;
    const char* op;
    int expected;
    bool reloads;
  } cases[] = {
      {3, "NextLevel", 4, true},
      {3, "PrevLevel", 2, true},
      {0, "PrevLevel", 0, false},  // nothing below level 0, and no reload either
  };
  for (const Case& c : cases) {
    host->Prefs().DeleteAll();
    host->Prefs().SetInt("level", c.stored);
    Launch();
    // The marker lives only in this manager object; a new scene brings its own code. If the marker
    // survives AfterReload, no reload took place, which the stored level alone could not show for
    // the step down from 0.
    cheats->PanelCode = "marks this scene";
    Call(c.op);
    EXPECT_EQ(Stored("level"), c.expected) << c.op << " from " << c.stored;
    AfterReload();
    EXPECT_EQ(cheats->PanelCode != "marks this scene", c.reloads) << c.op << " from " << c.stored;
    EXPECT_EQ(EX_LevelManager::Instance()->currentLevelNumber, c.expected) << c.op;
  }
}

TEST_F(CheatManagerTest, ResetDeletesEverythingAndStartsUnpausedWithTheDefaults) {
  // These values differ from what an empty store yields, so a leftover would show. The panel flag
  // also makes the launch start paused, which the reset then has to lift.
  host->Prefs().SetInt("level", 5);
  host->Prefs().SetFloat("Currency", 900.0f);
  host->Prefs().SetInt("ShowAds", 0);
  host->Prefs().SetInt("CheatSpeedBtn", 1);
  host->Prefs().SetInt("CheatPanelOn", 1);
  Launch();
  EXPECT_TRUE(Paused());
  Call("ResetGame");
  AfterReload();
  // Reading -1 proves the keys are absent, not written back as defaults by the reset or by the new
  // scene.
  for (const char* key : {"level", "ShowAds", "CheatSpeedBtn", "CheatPanelOn"})
    EXPECT_EQ(Stored(key, -1), -1) << key;
  EXPECT_EQ(EX_LevelManager::Instance()->currentLevelNumber, 0);
  // With a fallback of 0, a missing balance and a stored 0 both pass.
  EXPECT_FLOAT_EQ(host->Prefs().GetFloat("Currency", 0.0f), 0.0f);
  // The expected value is taken from a freshly built DPManager, so the check follows the design
  // default if that changes.
  EXPECT_EQ(design::ShowAds(), DPManager().ShowAds);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Label(cheats->SpeedONOFFButton), "Speed: OFF");
}

}  // namespace
}  // namespace rowfire

/*
 * Runs the screens around a run: it shows and hides panels, counts the money up, runs the revive
 * countdown, stores the toggles and changes level by writing the stored number and reloading the
 * scene. A win leads from ShowLevelCompletePanel to ShowReward to NextLevelButton, the first two
 * each revealing the control for the next step after a delay. Delayed callbacks hold a Ref and
 * test it, because the manager or label may be gone by then. Entries of GameHooks may be unset, so
 * each is tested before it is called.
 */
#include "framework/ui_manager.h"

#include <cmath>

#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/game_hooks.h"
#include "framework/money_format.h"
#include "framework/number_format.h"
#include "framework/time_manager.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/render/camera.h"
#include "platform/tween/property_tweens.h"
#include "platform/tween/tween.h"

namespace rowfire {
namespace {

constexpr int kHomeSceneIndex = 0;
constexpr float kPanelSlideIn = 0.45f;
constexpr float kPanelSlideOut = 0.2f;
constexpr float kPanelOffScreenWidths = 1.5f;
constexpr float kControlDelay = 1.0f;
constexpr float kReviveSeconds = 3.0f;
// The short buzz that confirms a toggle switched on.
constexpr float kToggleBuzzAmplitude = 0.25f;
constexpr float kToggleBuzzFrequency = 0.22f;
constexpr float kToggleBuzzSeconds = 0.2f;
// The finger of the drag hint sweeps this far each side of its place, in layout units.
constexpr float kHintSweep = 220.0f;
constexpr float kHintSweepSeconds = 0.9f;

// A setting never stored counts as on, while StoredFlag below takes a missing flag as off.
bool Stored(const char* key) {
  return rf::Prefs::GetInt(key, 1) == 1;
}

void ReloadActiveScene() {
  rf::Host::Current().ReloadActiveScene();
}

// Without a game manager the state reads as Pause, so checks for Play or Win simply fail.
GameState CurrentState() {
  auto* game = EX_GameManager::Instance();
  return game ? game->state : GameState::Pause;
}

bool StoredFlag(const char* key) {
  return rf::Prefs::GetInt(key, 0) == 1;
}

// The multiplier as a player reads it: "x1.2", "x1", "x2.35".
std::string MultiplierText(float multiplier) {
  std::string digits = FormatNumber(multiplier, "F2");
  const size_t point = digits.find_first_of(".,");
  // "1.20" loses one zero; "1.00" loses both and then the bare point. Without the test for a
  // point, a plain "10" would become "1".
  if (point != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.size() == point + 1) digits.pop_back();
  }
  return "x" + digits;
}

}  // namespace

template <class T>
void UIManager<T>::Start() {
  SetHaptic();
  SetSound();
  ShowLevelDesignArrows(StoredFlag(keys::kDevPanelSeen));
  StartDragHint();
}

template <class T>
void UIManager<T>::ShowLevelDesignArrows(bool shown) {
  arrowsShown_ = shown;
  for (const auto& arrow : levelDesignArrows) SetActive(arrow, shown);
}

template <class T>
void UIManager<T>::StartDragHint() {
  rf::Node* hint = dragHint.Get();
  if (!hint) return;
  const bool shown = !StoredFlag(keys::kDragHintDone);
  hint->SetActive(shown);
  if (!shown || hint->ChildCount() == 0) return;
  rf::Node* finger = hint->Child(0);
  const rf::Vec3 p = finger->LocalPosition();
  // Starts at the left end, so the yoyo covers -220 to 220 evenly; the x set in the scene is given
  // up, y and z are kept.
  finger->SetLocalPosition(rf::Vec3(-kHintSweep, p.y, p.z));
  rf::Tween::MoveLocalX(finger, kHintSweep, kHintSweepSeconds)
      .Ease(rf::Ease::InOutSine)
      .Loops(-1, rf::Loop::Yoyo);
}

// Only a sideways move during play counts: a resting or purely vertical finger leaves the hint up.
// The stored flag keeps StartDragHint from showing it again.
template <class T>
void UIManager<T>::EndDragHintOnDrag() {
  rf::Node* hint = dragHint.Get();
  if (!hint || !hint->ActiveSelf() || CurrentState() != GameState::Play) return;
  if (rf::Input::TouchCount() == 0 || rf::Input::TouchDelta().x == 0.0f) return;
  rf::Prefs::SetInt(keys::kDragHintDone, 1);
  if (hint->ChildCount() > 0) rf::Tweens::Kill(hint->Child(0));
  hint->SetActive(false);
}

template <class T>
void UIManager<T>::Update() {
  using rf::Input::KeyDown;
  if (KeyDown(rf::Key::Right)) NextLevelButtonForLevelDesign();
  if (KeyDown(rf::Key::Left)) PreviousLevelButtonForLevelDesign();
  if (KeyDown(rf::Key::C))
    if (auto open = GameHooks::Installed().open_developer_panel) open();
  if (KeyDown(rf::Key::R)) ReplayButton();
  if (rf::Input::KeyHeld(rf::Key::LeftShift) && KeyDown(rf::Key::R)) {
    rf::Prefs::DeleteAll();
    ReplayButton();
  }
  // Picks up a developer panel opened since Start. Once the arrows show, the first test fails and
  // the store is no longer read for them each frame.
  if (!arrowsShown_ && StoredFlag(keys::kDevPanelSeen)) ShowLevelDesignArrows(true);
  EndDragHintOnDrag();
}

template <class T>
void UIManager<T>::SetLevelNumber() {
  const std::string text = "STAGE " + std::to_string(StageNumber(CurrentLevelNumber()));
  for (const auto& label : levelTxts)
    if (rf::TextLabel* l = label.Get()) l->SetText(text);
}

template <class T>
void UIManager<T>::ConfettiEnable() {
  SetActive(confetti, true);
}

template <class T>
void UIManager<T>::ShowLevelCompletePanel(int value) {
  starValue = value;
  SetActive(playUi, false);
  const GameHooks& hooks = GameHooks::Installed();
  // Run before the panel is activated, so the label already reads zero when it appears.
  CountUpRunMoney();
  if (rf::TextLabel* note = incomeBonusText.Get(); note && hooks.income_multiplier)
    if (std::optional<float> factor = hooks.income_multiplier())
      note->SetText(MultiplierText(*factor) + " INCOME BONUS");
  SetActive(levelCompletePanel, true);
  if (hooks.show_balance) hooks.show_balance();
  if (rf::Node* panel = Incrementals.Get())
    rf::Tween::MoveLocalX(panel, 0.0f, kPanelSlideIn).Ease(rf::Ease::OutBack);
  rf::Ref<UIManager> self(this);
  // The delay of 1 s outlasts the 0.45 s slide, so the control normally appears once the panel is
  // in place.
  GameTimer(kControlDelay, [self] {
    if (UIManager* ui = self.Get()) SetActive(ui->cntIncButton, true);
  });
}

// Whole coins on the way up; the last step shows the payout exactly as the balance will take it.
template <class T>
void UIManager<T>::CountUpRunMoney() {
  rf::TextLabel* text = levelCollectedMoneyText.Get();
  const auto run_money = GameHooks::Installed().run_money;
  // The total is read once, so the count keeps its goal even if the run's money changes meanwhile.
  // Without a hook or a total the label keeps its text.
  const std::optional<float> total = run_money ? run_money() : std::nullopt;
  if (!text || !total) return;
  text->SetText(MoneyToText(0.0f));
  rf::Ref<rf::TextLabel> label(text);
  const float payout = *total;
  auto show = [label, payout](float shown) {
    // With a payout of 12.5 the steps read 0 to 12, then 12.5. The completion callback shows the
    // payout once more, in case the last step fell just short of it.
    if (rf::TextLabel* l = label.Get())
      l->SetText(MoneyToText(shown >= payout ? payout : std::floor(shown)));
  };
  rf::Tween::To([] { return 0.0f; }, show, payout, kCountUpSeconds, text)
      .Ease(rf::Ease::OutQuad)
      .OnComplete([show, payout] { show(payout); });
}

template <class T>
void UIManager<T>::ShowReward() {
  SetActive(cntIncButton, false);
  // Scales with the screen: a width of 1080 sends the panel to local x 1620.
  const float off_screen = rf::Input::ScreenSize().x * kPanelOffScreenWidths;
  if (rf::Node* panel = Incrementals.Get())
    rf::Tween::MoveLocalX(panel, off_screen, kPanelSlideOut).Ease(rf::Ease::InBack);
  if (auto collect = GameHooks::Installed().collect_run_money) collect();
  SetActive(reward, true);
  rf::Ref<UIManager> self(this);
  GameTimer(kControlDelay, [self] {
    if (UIManager* ui = self.Get()) SetActive(ui->nextLevelButton, true);
  });
}

template <class T>
void UIManager<T>::NextLevelButton() {
  rf::Prefs::SetInt(keys::kShowRw, 0);
  ReloadActiveScene();
}

template <class T>
void UIManager<T>::ReplayButton() {
  if (CurrentState() == GameState::Win) {
    // With 5 stored after a win, 4 is written back. A missing or zero level gives -1, and nothing
    // is written.
    const int back = rf::Prefs::GetInt(keys::kLevel, 0) - 1;
    if (back >= 0) rf::Prefs::SetInt(keys::kLevel, back);
  }
  ReloadActiveScene();
}

template <class T>
void UIManager<T>::HomeButton() {
  rf::Host::Current().RequestSceneLoad(kHomeSceneIndex);
}

template <class T>
void UIManager<T>::PlayButton() {
  rf::Time::SetTimeScale(1.0f);
  SetActive(playButton, false);
}

template <class T>
void UIManager<T>::ShowGameOverPanel() {
  SetActive(playUi, false);
  SetActive(gameOverPanel, true);
}

template <class T>
void UIManager<T>::ShowRevivePanel() {
  rf::UiImage* countdown = fillbar.Get();
  // An earlier countdown may have left the bar filled; this one grows from 0 to 1.
  if (countdown) countdown->SetFillAmount(0.0f);
  SetActive(revivePanel, true);
  rf::Ref<UIManager> self(this);
  auto out_of_time = [self] {
    UIManager* ui = self.Get();
    if (!ui) return;
    ui->HideRevivePanel();
    ui->ShowGameOverPanel();
  };
  // Both forms of the countdown carry the same id, so the revive and skip buttons can stop it
  // without knowing which one runs.
  if (!countdown) {
    // Without its picture the countdown still runs, on a timer with the same id.
    GameTimer(kReviveSeconds, out_of_time).Id(kReviveCountdownId);
    return;
  }
  rf::Tween::ImageFill(countdown, 1.0f, kReviveSeconds)
      .Id(kReviveCountdownId)
      .OnComplete(out_of_time);
}

template <class T>
void UIManager<T>::ReviveButton() {
  // Hiding the panel does not stop the countdown; left running, it would still open the game-over
  // panel after the revive.
  rf::Tweens::Kill(kReviveCountdownId);
  HideRevivePanel();
}

template <class T>
void UIManager<T>::SkipButton() {
  rf::Tweens::Kill(kReviveCountdownId);
  HideRevivePanel();
  ShowGameOverPanel();
}

template <class T>
void UIManager<T>::HideRevivePanel() {
  SetActive(revivePanel, false);
}

// Only the store changes here; the caller applies it through SetHaptic or SetSound. As a missing
// setting counts as on, the first press stores 0.
template <class T>
bool UIManager<T>::Toggle(const char* key) {
  const bool on = !Stored(key);
  rf::Prefs::SetInt(key, on ? 1 : 0);
  rf::Haptics::Stop();
  return on;
}

template <class T>
void UIManager<T>::ConfirmSwitchedOn() {
  rf::Haptics::PlayConstant(kToggleBuzzAmplitude, kToggleBuzzFrequency, kToggleBuzzSeconds);
}

// Haptics are switched on before the confirming buzz: a disabled platform would swallow it.
template <class T>
void UIManager<T>::HapticButton() {
  const bool on = Toggle(keys::kHapticOn);
  SetHaptic();
  if (on) ConfirmSwitchedOn();
}

template <class T>
void UIManager<T>::SoundButton() {
  // The buzz can come before SetSound, which does not touch the haptics switch.
  if (Toggle(keys::kSoundOn)) ConfirmSwitchedOn();
  SetSound();
}

template <class T>
void UIManager<T>::ShowLook(const std::vector<rf::Ref<rf::Node>>& looks, bool on) {
  // With fewer than two looks nothing changes, so a scene may leave the list empty.
  if (looks.size() < 2) return;
  SetActive(looks[on ? 1 : 0], true);
  SetActive(looks[on ? 0 : 1], false);
}

// Reads the store instead of taking a value, so Start and the button share one path and the look
// cannot differ from the setting applied.
template <class T>
void UIManager<T>::SetHaptic() {
  const bool on = Stored(keys::kHapticOn);
  ShowLook(HapticButtonUIs, on);
  rf::Haptics::SetEnabled(on);
}

template <class T>
void UIManager<T>::SetSound() {
  const bool on = Stored(keys::kSoundOn);
  ShowLook(SoundButtonUIs, on);
  rf::Camera* camera = rf::Camera::Main();
  rf::AudioListener* listener =
      camera ? camera->GetNode()->GetComponent<rf::AudioListener>() : nullptr;
  // The main camera's own listener is switched if it has one; otherwise the setting goes to the
  // audio system as a whole.
  if (listener)
    listener->SetEnabled(on);
  else
    rf::Audio::SetListenerEnabled(on);
}

template <class T>
void UIManager<T>::NextLevelButtonForLevelDesign() {
  rf::Prefs::SetInt(keys::kLevel, NextLevelNumber(CurrentLevelNumber()));
  ReloadActiveScene();
}

template <class T>
void UIManager<T>::PreviousLevelButtonForLevelDesign() {
  const int previous = CurrentLevelNumber() - 1;
  // At level 0 there is nothing before it, so neither the store nor the scene is touched.
  if (previous < 0) return;
  rf::Prefs::SetInt(keys::kLevel, previous);
  ReloadActiveScene();
}

// `finish` must not be zero. A player at 30 with the finish at 120 gives 0.25; the ratio is passed
// on unclamped.
template <class T>
void UIManager<T>::UpdateProgressBar(float player, float finish) {
  if (rf::UiSlider* slider = progressionSlider.Get()) slider->SetValue(player / finish);
}

// The member templates are defined in this source file, so they must be instantiated here; a
// manager built on another type needs its own line or will not link.
template class UIManager<EX_UIManager>;

}  // namespace rowfire

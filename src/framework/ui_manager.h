#pragma once
// The flow screens: the in-play interface, the level-complete panel with the money of the run and
// its reward step, the game-over panel and the optional revive countdown, the stage labels, the
// confetti, the haptic and sound toggles (stored under "HapticOn" and "SoundOn"), and the buttons
// that replay, advance, go home or step through levels, all by reloading a scene. The game
// manager opens the end panels; every button handler is bound to its control in the scene data.
// Development keys, each frame: Right / Left arrow next / previous level, C the developer panel,
// R replay, Left Shift + R delete the whole store and replay.
#include <vector>

#include "framework/singleton.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_slider.h"
#include "platform/render/text_label.h"

namespace rowfire {

template <class T>
class UIManager : public Singleton<T> {
 public:
  // Tween id of the revive countdown.
  static constexpr int kReviveCountdownId = 1;
  static constexpr float kCountUpSeconds = 0.8f;

  // --- editor-set
  rf::Ref<rf::Node> revivePanel;
  rf::Ref<rf::UiImage> fillbar;  // the countdown of the revive panel
  rf::Ref<rf::Node> gameOverPanel;
  rf::Ref<rf::Node> levelCompletePanel;
  rf::Ref<rf::TextLabel> levelCollectedMoneyText;
  rf::Ref<rf::Node> playButton;
  std::vector<rf::Ref<rf::Node>> stars;          // kept for the scene data; nothing reads them
  std::vector<rf::Ref<rf::Node>> starParticles;  // kept for the scene data; nothing reads them
  std::vector<rf::Ref<rf::TextLabel>> levelTxts;
  rf::Ref<rf::Node> confetti;
  rf::Ref<rf::UiSlider> progressionSlider;
  rf::Ref<rf::Node> Incrementals;  // the panel that slides in along local x on a win
  rf::Ref<rf::Node> nextLevelButton;
  rf::Ref<rf::Node> cntIncButton;  // the control that collects the reward
  rf::Ref<rf::Node> reward;
  rf::Ref<rf::Node> playUi;
  std::vector<rf::Ref<rf::Node>> HapticButtonUIs;  // [0] the "off" look, [1] the "on" look
  std::vector<rf::Ref<rf::Node>> SoundButtonUIs;   // [0] the "off" look, [1] the "on" look
  rf::Ref<rf::TextLabel> incomeBonusText;          // "x1.2 INCOME BONUS" on the reward card
  // The "<" ">" level steps: shown only once the developer panel has been opened ("DevPanelSeen").
  std::vector<rf::Ref<rf::Node>> levelDesignArrows;
  // The hold-and-drag hint, shown until the first sideways drag of a run ("DragHintDone"); its
  // first child is the finger that sweeps from side to side.
  rf::Ref<rf::Node> dragHint;

  // Applies the stored haptic and sound settings, the level steps and the drag hint.
  void Start() override;
  // The development keys, the level steps once the developer panel opened, the drag hint's end.
  void Update() override;

  // --- called by the game manager
  // Every stage label shows "STAGE " + (loaded progress number + 1).
  void SetLevelNumber();
  void ConfettiEnable();
  // Hides the in-play interface, counts the run's money times the income multiplier up from 0
  // (kCountUpSeconds) beside that multiplier, shows the panel and the money display, slides the
  // reward panel in and shows its collect control 1 s later.
  void ShowLevelCompletePanel(int value);
  void ShowGameOverPanel();

  // --- button handlers
  // Pays the run's money into the balance (once per press: the control hides itself) and shows
  // the reward, then the next-level control 1 s later.
  void ShowReward();
  void HapticButton();
  void SoundButton();
  void SkipButton();
  void HomeButton();
  // Reloads the game scene: the win has stored the next level already.
  virtual void NextLevelButton();
  virtual void ReviveButton();
  // Reloads the game scene; after a win it first steps the stored level back to the one won.
  virtual void ReplayButton();
  virtual void PlayButton();
  void PreviousLevelButtonForLevelDesign();
  void NextLevelButtonForLevelDesign();

  // --- for scene data
  // Shows the revive panel and runs its 3 s countdown, which ends in the game-over panel.
  void ShowRevivePanel();
  void HideRevivePanel();
  void UpdateProgressBar(float player, float finish);

  void SetHaptic();
  void SetSound();

  int StarValue() const { return starValue; }
  bool LevelCompleteShown() const { return Shown(levelCompletePanel); }
  bool GameOverShown() const { return Shown(gameOverPanel); }
  bool RevivePanelShown() const { return Shown(revivePanel); }

 private:
  // One of the two toggles: flips the stored setting and stops any vibration; true when it
  // switched on, which the caller confirms with a short buzz.
  static bool Toggle(const char* key);
  static void ConfirmSwitchedOn();
  static void ShowLook(const std::vector<rf::Ref<rf::Node>>& looks, bool on);
  void ShowLevelDesignArrows(bool shown);
  void StartDragHint();
  void EndDragHintOnDrag();
  void CountUpRunMoney();
  static bool Shown(const rf::Ref<rf::Node>& node) {
    const rf::Node* n = node.Get();
    return n && n->ActiveSelf();
  }

  int starValue = 0;
  bool arrowsShown_ = false;
};

class EX_UIManager : public UIManager<EX_UIManager> {
 public:
  void NextLevelButton() override { UIManager::NextLevelButton(); }
  void ReviveButton() override { UIManager::ReviveButton(); }
  void ReplayButton() override { UIManager::ReplayButton(); }
  void PlayButton() override { UIManager::PlayButton(); }
};

}  // namespace rowfire

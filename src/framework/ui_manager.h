#pragma once
// The flow screens, in their first plain form: the stage label, and a level-complete and a
// game-over panel (overlay nodes of the scene) with one button each that reloads the scene.
#include <string>

#include "framework/dp_manager.h"
#include "framework/game_manager.h"
#include "framework/singleton.h"
#include "platform/overlay/ui_text.h"

namespace rowfire {

template <class T>
class UIManager : public Singleton<T> {
 public:
  rf::Ref<rf::Node> startPanel;
  rf::Ref<rf::UiText> stageText;
  rf::Ref<rf::Node> levelCompletePanel;
  rf::Ref<rf::Node> gameOverPanel;
  rf::Ref<rf::Node> confetti;

  void Awake() override {
    SetPanel(levelCompletePanel, false);
    SetPanel(gameOverPanel, false);
    SetPanel(confetti, false);
  }
  // Shows the stage of the loaded level: progress number n is stage n + 1.
  virtual void SetLevelNumber() {
    if (rf::UiText* t = stageText.Get()) t->text = "STAGE " + std::to_string(CurrentStage());
  }
  // The start screen goes as soon as the run leaves the waiting state.
  void Update() override {
    if (Shown(startPanel) && !RunWaiting()) SetPanel(startPanel, false);
  }
  virtual void ConfettiEnable() { SetPanel(confetti, true); }
  virtual void ShowLevelCompletePanel(int /*value*/) { SetPanel(levelCompletePanel, true); }
  virtual void ShowGameOverPanel() { SetPanel(gameOverPanel, true); }
  // Both buttons reload the game scene: the stored level decides what plays next.
  void NextLevelButton() { rf::Host::Current().ReloadActiveScene(); }
  void ReplayButton() { rf::Host::Current().ReloadActiveScene(); }
  // Level-design jumps: store the next (previous, never below 0) level number and reload.
  void NextLevelButtonForLevelDesign() {
    rf::Prefs::SetInt(keys::kLevel, CurrentLevelNumber() + 1);
    rf::Host::Current().ReloadActiveScene();
  }
  void PreviousLevelButtonForLevelDesign() {
    if (CurrentLevelNumber() - 1 < 0) return;
    rf::Prefs::SetInt(keys::kLevel, CurrentLevelNumber() - 1);
    rf::Host::Current().ReloadActiveScene();
  }

  bool LevelCompleteShown() const { return Shown(levelCompletePanel); }
  bool GameOverShown() const { return Shown(gameOverPanel); }

 private:
  static int CurrentStage();
  static bool RunWaiting();
  static void SetPanel(const rf::Ref<rf::Node>& panel, bool on) {
    if (rf::Node* n = panel.Get()) n->SetActive(on);
  }
  static bool Shown(const rf::Ref<rf::Node>& panel) {
    rf::Node* n = panel.Get();
    return n && n->ActiveSelf();
  }
};

class EX_UIManager : public UIManager<EX_UIManager> {};

}  // namespace rowfire

#pragma once
// The hidden developer panel. Two invisible tap areas on the start screen record the latest six
// left/right taps; when they spell PanelCode the panel opens and the game pauses. The panel
// resets the saved data, adds money, jumps between levels, shows an invisible speed-mode button
// and switches the stored ads flag. Its open state is stored, so it reopens after a reload.
#include <string>
#include <vector>

#include "framework/singleton.h"

namespace rowfire {

class CheatManager : public Singleton<CheatManager> {
 public:
  static constexpr size_t kKeptTaps = 6;

  // Editor-set.
  std::vector<std::string> CurrentCheatText;  // latest taps, oldest first, "L" or "R"
  std::string PanelCode;                      // e.g. "LLRRLR"
  rf::Ref<rf::Node> CheatPanel;
  rf::Ref<rf::Node> Buttons;           // holds the two tap areas
  rf::Ref<rf::Node> SpeedONOFFButton;  // its first label shows "Speed: ON" / "Speed: OFF"
  rf::Ref<rf::Node> AdsONOFFButton;    // its first label shows "ADS: ON" / "ADS: OFF"
  rf::Ref<rf::Node> SpeedButton;       // invisible; active only while "CheatSpeedBtn" is 1
  // While set the gun row runs faster; never stored.
  bool speedMode = false;

  void Start() override;
  void Update() override;

  void OpenCheatPanel();
  void CloseCheatPanel();
  // When a run starts: the tap areas go for the rest of the scene.
  void CloseCheatButtons();
  void AddLeft() { AddTap("L"); }
  void AddRight() { AddTap("R"); }
  void SetSpeedMode() { speedMode = !speedMode; }
  void ResetGame();
  void AddMoney();
  void NextLevel();
  void PrevLevel();
  void ShowSpeedButton();
  void ShowAds();

 private:
  void AddTap(const char* side);
  void CheckCheat();
  void HideSpeedButtonImages();
  static void SetLabel(const rf::Ref<rf::Node>& button, const char* text);
};

}  // namespace rowfire

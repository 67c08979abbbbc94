/*
 * Matches taps against a code to open a panel, and turns the panel's buttons into stored flags or
 * calls to other managers. Start rebuilds the view from the stored flags, and the speed and ads
 * switches write their flag and label together, so the two agree after a reload. Opening the panel
 * stops game time and closing it sets the scale to 1. Money and level buttons do nothing when the
 * manager they need is absent.
 */
#include "feedback/cheat_manager.h"

#include "economy/ex_currency_manager.h"
#include "framework/dp_manager.h"
#include "framework/ui_manager.h"
#include "platform/overlay/ui_image.h"
#include "platform/overlay/ui_text.h"
#include "platform/time.h"

namespace rowfire {
namespace {

constexpr rf::Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kCheatMoney = 100000.0f;

void SetImageColor(rf::Node* node, const rf::Color& color) {
  if (!node) return;
  if (auto* image = node->GetComponent<rf::UiImage>()) image->SetColor(color);
}

EX_UIManager* Flow() {
  return EX_UIManager::Instance();
}

}  // namespace

void CheatManager::Start() {
  // Reopening goes through the same method as the code does, so the game is paused again too.
  if (rf::Prefs::GetInt(keys::kCheatPanelOn, 0) == 1) OpenCheatPanel();
  HideSpeedButtonImages();
  const bool speed_button = rf::Prefs::GetInt(keys::kCheatSpeedBtn, 0) != 0;
  SetActive(SpeedButton, speed_button);
  SetLabel(SpeedONOFFButton, speed_button ? "Speed: ON" : "Speed: OFF");
  SetLabel(AdsONOFFButton, design::ShowAds() != 0 ? "ADS: ON" : "ADS: OFF");
  // The tap areas stay active and keep taking taps; they are only made invisible.
  if (rf::Node* buttons = Buttons.Get()) {
    std::vector<rf::UiImage*> images;
    // Inactive children are included, so an image switched on later is already invisible.
    buttons->GetComponentsInChildren(images, /*include_inactive=*/true);
    for (rf::UiImage* image : images) image->SetColor(kTransparent);
  }
}

void CheatManager::Update() {
  if (rf::Input::KeyDown(rf::Key::Z)) speedMode = !speedMode;
}

void CheatManager::AddTap(const char* side) {
  CurrentCheatText.emplace_back(side);
  // One tap is added per call, so dropping one keeps the list at six.
  if (CurrentCheatText.size() > kKeptTaps) CurrentCheatText.erase(CurrentCheatText.begin());
  CheckCheat();
}

// The whole kept list must equal the code: a short code only matches among the first taps
// after a scene load.
void CheatManager::CheckCheat() {
  std::string typed;
  for (const std::string& tap : CurrentCheatText) typed += tap;
  // With the code LLRRLR, the taps R L L R R L do not match; one more R pushes out the first R and
  // the panel opens. A code longer than six taps can never match.
  if (typed == PanelCode) OpenCheatPanel();
}

void CheatManager::OpenCheatPanel() {
  SetActive(CheatPanel, true);
  rf::Prefs::SetInt(keys::kCheatPanelOn, 1);
  rf::Prefs::SetInt(keys::kDevPanelSeen, 1);
  rf::Time::SetTimeScale(0.0f);
}

void CheatManager::CloseCheatPanel() {
  SetActive(CheatPanel, false);
  rf::Prefs::SetInt(keys::kCheatPanelOn, 0);
  rf::Time::SetTimeScale(1.0f);
}

void CheatManager::CloseCheatButtons() {
  SetActive(Buttons, false);
  HideSpeedButtonImages();
}

void CheatManager::HideSpeedButtonImages() {
  rf::Node* button = SpeedButton.Get();
  if (!button) return;
  SetImageColor(button, kTransparent);
  // Only the first child is cleared; images deeper down or on later children keep their color.
  if (button->ChildCount() > 0) SetImageColor(button->Child(0), kTransparent);
}

void CheatManager::ResetGame() {
  // This wipes the whole store, including the panel's own open flag and the speed button flag,
  // before the replay starts.
  rf::Prefs::DeleteAll();
  if (auto* ui = Flow()) ui->ReplayButton();
}

void CheatManager::AddMoney() {
  if (auto* currency = EX_CurrencyManager::Instance()) currency->EarnMoney(kCheatMoney, 1.0f);
}

void CheatManager::NextLevel() {
  if (auto* ui = Flow()) ui->NextLevelButtonForLevelDesign();
}

void CheatManager::PrevLevel() {
  if (auto* ui = Flow()) ui->PreviousLevelButtonForLevelDesign();
}

void CheatManager::ShowSpeedButton() {
  // The stored flag decides, not the button's current state; any value other than 0 counts as on
  // and is switched to 0.
  const bool was_off = rf::Prefs::GetInt(keys::kCheatSpeedBtn, 0) == 0;
  rf::Prefs::SetInt(keys::kCheatSpeedBtn, was_off ? 1 : 0);
  SetActive(SpeedButton, was_off);
  SetLabel(SpeedONOFFButton, was_off ? "Speed: ON" : "Speed: OFF");
}

void CheatManager::ShowAds() {
  const bool was_on = design::ShowAds() != 0;
  rf::Prefs::SetInt(keys::kShowAds, was_on ? 0 : 1);
  // was_on is the state before the switch, so the label shows its opposite.
  SetLabel(AdsONOFFButton, was_on ? "ADS: OFF" : "ADS: ON");
  if (auto* ui = Flow()) ui->ReplayButton();
}

void CheatManager::SetLabel(const rf::Ref<rf::Node>& button, const char* text) {
  rf::Node* node = button.Get();
  if (!node) return;
  if (auto* label = node->GetComponentInChildren<rf::UiText>(/*include_inactive=*/true))
    label->SetText(text);
}

}  // namespace rowfire

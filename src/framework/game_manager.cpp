/*
 * Holds the base game manager's shared steps for starting, winning and losing a run, with helpers
 * for pointer position, angles and money text. BaseWin and BaseLose set the final state before
 * they open their panel.
 */
#include "framework/game_manager.h"

#include <cmath>

#include "framework/ex_game_manager.h"
#include "framework/number_format.h"
#include "framework/ui_manager.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"

namespace rowfire {

// Gives the pointer as a fraction of the screen, 540 of 1080 being 0.5; an axis of size zero gives
// 0 instead of a division by zero.
template <class T>
rf::Vec2 GameManager<T>::GetMousePosition() {
  const rf::Vec2 screen = rf::Input::ScreenSize();
  const rf::Vec2 p = rf::Input::PointerPosition();
  return {screen.x > 0 ? p.x / screen.x : 0.0f, screen.y > 0 ? p.y / screen.y : 0.0f};
}

namespace {
float Wrap360(float x) {
  return std::clamp(x - std::floor(x / 360.0f) * 360.0f, 0.0f, 360.0f);
}
float Fold(float x) {
  return x > 180.0f ? x - 180.0f : x;
}
}  // namespace

// Compares within one half circle; when the two angles lie in different halves, the upper one is
// folded down by 180 and the test is reversed. For limits -30 and 30, wrapped to 330 and 30, 350
// stays, 300 becomes 330 and 60 becomes 30. The result is in 0 to 360, so the lower limit comes
// back as 330, not -30.
template <class T>
float GameManager<T>::ClampAngle(float angle, float min, float max) {
  angle = Wrap360(angle);
  min = Wrap360(min);
  max = Wrap360(max);
  bool inverse = (min > 180.0f) != (angle > 180.0f);
  const bool above_min = inverse ? Fold(angle) < Fold(min) : Fold(angle) > Fold(min);
  if (!above_min) angle = min;
  inverse = (angle > 180.0f) != (max > 180.0f);
  const bool below_max = inverse ? Fold(angle) > Fold(max) : Fold(angle) < Fold(max);
  if (!below_max) angle = max;
  return angle;
}

template <class T>
std::string GameManager<T>::ReturnMoneyText(float Money, const std::string& format) {
  const float trillion = 1e12f;  // the float nearest 1e12
  struct Step {
    double above, divisor;
    const char* suffix;
  } steps[] = {{trillion, trillion, "T"}, {1e9, 1e9, "B"}, {999999, 1e6, "M"}, {999, 1e3, "K"}};
  // Steps run from largest to smallest and the first one exceeded wins: 1500 is divided by 1e3 and
  // gets "K". 999 passes none and is written whole, as is 12.9, cut to "$12".
  for (const Step& s : steps)
    if (Money > s.above) return "$" + FormatFixed(Money / s.divisor, format) + s.suffix;
  return "$" + std::to_string(static_cast<long long>(std::trunc(static_cast<double>(Money))));
}

template <class T>
void GameManager<T>::BaseStart() {
  if (auto* ui = EX_UIManager::Instance()) ui->SetLevelNumber();
}

template <class T>
void GameManager<T>::BaseWin() {
  if (auto* ui = EX_UIManager::Instance()) ui->ConfettiEnable();
  // EX_LevelManager::Awake reads this key to pick the level, so progress moves on here; BaseLose
  // leaves it alone.
  rf::Prefs::SetInt(keys::kLevel, NextLevelNumber(CurrentLevelNumber()));
  state = STATE::Win;
  rf::Haptics::Play(rf::HapticPreset::Success);
  rf::Audio::Play(rf::Sfx::Win);
  if (auto* ui = EX_UIManager::Instance()) ui->ShowLevelCompletePanel(3);
}

template <class T>
void GameManager<T>::BaseLose() {
  state = STATE::Lose;
  rf::Haptics::Play(rf::HapticPreset::Failure);
  rf::Audio::Play(rf::Sfx::Lose);
  if (auto* ui = EX_UIManager::Instance()) ui->ShowGameOverPanel();
}

// The template's members are defined in this source file, so other files can link to them only
// through this instantiation.
template class GameManager<EX_GameManager>;

}  // namespace rowfire

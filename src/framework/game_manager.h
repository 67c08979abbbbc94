#pragma once
// The state of one run and the generic reactions to its end.
#include <limits>
#include <string>

#include "framework/dp_manager.h"
#include "framework/singleton.h"

namespace rowfire {

// The progress number of the loaded level (0 when no level manager is around).
int CurrentLevelNumber();
// The level number after `n`: the largest int stays where it is instead of wrapping negative.
inline int NextLevelNumber(int n) {
  return n == std::numeric_limits<int>::max() ? n : n + 1;
}
// The stage shown for progress number `n` (counted from 1), wide enough for the largest int.
inline long long StageNumber(int n) {
  return static_cast<long long>(n) + 1;
}

enum class GameState { Play = 0, Pause = 1, Lose = 2, Win = 3 };

template <class T>
class GameManager : public Singleton<T> {
 public:
  using STATE = GameState;
  STATE state = STATE::Pause;

  void Start() override { BaseStart(); }
  void Update() override {}
  virtual void Perfect() {}
  virtual void Win() { BaseWin(); }
  virtual void Lose() { BaseLose(); }

  // Screen-normalised pointer position.
  static rf::Vec2 GetMousePosition();
  static float ConvertAngle(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }
  static float ClampAngle(float angle, float min, float max);
  static std::string ReturnMoneyText(float Money, const std::string& format = "F1");

 protected:
  void BaseStart();
  void BaseWin();
  void BaseLose();
};

}  // namespace rowfire

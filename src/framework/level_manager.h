#pragma once
// The level list and which entry of it is current. The concrete manager fills the list with the
// one level the player's progress calls for.
#include <memory>
#include <vector>

#include "framework/singleton.h"

namespace rowfire {

template <class T, class L>
class LevelManager : public Singleton<T> {
 public:
  std::vector<std::shared_ptr<L>> levels;

  virtual std::shared_ptr<L> LoadLevel(int index) {
    if (index < 0 || index >= LevelCount()) {
      rf::log::Error("Invalid Level Index");
      return nullptr;
    }
    _currentLevelIndex = index;
    _currentLevel = levels[static_cast<size_t>(index)];
    return _currentLevel;
  }
  int LevelCount() const { return static_cast<int>(levels.size()); }
  std::shared_ptr<L> LoadRandomLevel() {
    return LoadLevel(rf::Random::Current().Range(0, LevelCount()));
  }
  std::shared_ptr<L> RestartLevel() { return LoadLevel(_currentLevelIndex); }
  std::shared_ptr<L> NextLevel() {
    if (_currentLevelIndex < LevelCount() - 1) return LoadLevel(_currentLevelIndex + 1);
    rf::log::Warning("End Of Level Count");
    return LoadLevel(0);
  }
  std::shared_ptr<L> CurrentLevel() const {
    if (_currentLevel) return _currentLevel;
    rf::log::Error("Level is null");
    return nullptr;
  }
  int CurrentLevelIndex() const { return _currentLevelIndex; }

 protected:
  std::shared_ptr<L> _currentLevel;
  int _currentLevelIndex = 0;
};

}  // namespace rowfire

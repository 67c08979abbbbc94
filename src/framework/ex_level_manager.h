#pragma once
// Picks the level to play from the stored progress and the level order, and places its track.
#include <string>
#include <vector>

#include "framework/level.h"
#include "framework/level_manager.h"

namespace rowfire {

class EX_LevelManager : public LevelManager<EX_LevelManager, EX_Level> {
 public:
  int currentLevelNumber = 0;
  int levelCount = 0;

  void Awake() override;
  std::shared_ptr<EX_Level> LoadLevel(int index) override { return LevelManager::LoadLevel(index); }
  void LevelCompleted() {}

  // What creation chose, for tools and tests.
  const std::string& ChosenEntry() const { return chosenEntry_; }
  int ChosenIndex() const { return chosenIndex_; }
  int RandomChoice() const { return levelnumber; }
  const std::string& LevelsUrl() const { return levelsurl; }
  // Why the chosen level could not be loaded; empty when it was.
  const std::string& LoadProblem() const { return loadProblem_; }
  // Whether the stored progress is past the end of the order, so a random entry was chosen.
  bool PastTheOrder() const { return currentLevelNumber >= levelCount; }
  // The data file of an entry ("levels/Level_4.json"); empty when the entry names none.
  std::string LevelFileOf(const std::string& entry) const;

  // The order string split at every ',', empty entries kept.
  static std::vector<std::string> SplitOrder(const std::string& order);
  // An entry names a level asset only when it is a plain level number.
  static bool IsLevelNumber(const std::string& entry);

 private:
  int levelnumber = 0;
  std::string levelsurl = "Levels/Level_";
  std::string chosenEntry_;
  int chosenIndex_ = -1;
  std::string loadProblem_;

  friend void RegisterFrameworkTypes();
};

}  // namespace rowfire

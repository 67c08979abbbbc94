#include "framework/ex_level_manager.h"

#include <algorithm>
#include <cctype>

#include "framework/dp_manager.h"
#include "platform/core/once_log.h"
#include "platform/core/resources.h"

namespace rowfire {

std::vector<std::string> EX_LevelManager::SplitOrder(const std::string& order) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (true) {
    const size_t comma = order.find(',', start);
    entries.push_back(order.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

bool EX_LevelManager::IsLevelNumber(const std::string& entry) {
  return !entry.empty() && entry.size() <= 6 &&
         std::all_of(entry.begin(), entry.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string EX_LevelManager::LevelFileOf(const std::string& entry) const {
  if (!IsLevelNumber(entry)) return "";
  return rf::resources::AssetDataPath(levelsurl + entry);
}

void EX_LevelManager::Awake() {
  // The store's key rules read a negative or mistyped "level" as 0, with a warning.
  currentLevelNumber = rf::Prefs::GetInt(keys::kLevel, 0);
  const std::vector<std::string> entries = SplitOrder(design::Levels());
  levels.clear();
  levelCount = static_cast<int>(entries.size());
  rf::Time::SetTimeScale(1.0f);

  int index = currentLevelNumber;
  if (currentLevelNumber >= levelCount) {
    index = rf::Random::Current().Range(0, levelCount);
    levelnumber = index;
  }
  chosenIndex_ = index;
  chosenEntry_ = entries[static_cast<size_t>(index)];

  // Only a plain number may become part of a resource path: anything else ("", "../x", "3a")
  // is a level that does not exist, and no file is looked up for it.
  std::shared_ptr<EX_Level> asset;
  loadProblem_.clear();
  if (IsLevelNumber(chosenEntry_)) {
    asset = LoadLevelAsset(levelsurl + chosenEntry_, loadProblem_);
  } else {
    loadProblem_ = "level order entry \"" + chosenEntry_ + "\" names no level asset";
    rf::OnceLog::ForHost().Error(loadProblem_);
  }
  levels.push_back(asset);

  std::shared_ptr<EX_Level> level = LoadLevel(0);
  if (level) level->InitiliazeLevel();
}

}  // namespace rowfire

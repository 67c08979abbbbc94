#include "game/run_check.h"

#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/level.h"

namespace rowfire {

std::string UnplayableReason() {
  const auto* levels = EX_LevelManager::Instance();
  const auto* game = EX_GameManager::Instance();
  if (!levels || !game) return "the game scene has no level manager or game manager";
  if (!levels->LoadProblem().empty()) return levels->LoadProblem();
  if (!game->levelEnd.Get()) {
    const std::string file = levels->LevelFileOf(levels->ChosenEntry());
    return (file.empty() ? std::string("the level") : file) +
           " has no finish road (no node with a LevelEnd component)";
  }
  return "";
}

std::vector<std::string> LevelOrderProblems() {
  std::vector<std::string> problems;
  const auto* levels = EX_LevelManager::Instance();
  if (!levels) return {"the game scene has no level manager"};
  const auto entries = EX_LevelManager::SplitOrder(design::Levels());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string where =
        "level order entry " + std::to_string(i + 1) + " (\"" + entries[i] + "\"): ";
    if (!EX_LevelManager::IsLevelNumber(entries[i])) {
      problems.push_back(where + "names no level file");
      continue;
    }
    std::string problem;
    if (!LoadLevelAsset(levels->LevelsUrl() + entries[i], problem))
      problems.push_back(where + problem);
  }
  return problems;
}

std::string LevelPickRule() {
  const auto* levels = EX_LevelManager::Instance();
  if (!levels || !levels->PastTheOrder()) return "order";
  return "random_past_end_of_" + std::to_string(levels->levelCount);
}

}  // namespace rowfire

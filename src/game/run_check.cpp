/*
 * Inspects the loaded game scene through its managers and answers in text that tools can print.
 * For the two problem checks an empty result means nothing was found; the pick rule has a text in
 * every case.
 */
#include "game/run_check.h"

#include <algorithm>

#include "framework/dp_manager.h"
#include "framework/ex_game_manager.h"
#include "framework/ex_level_manager.h"
#include "framework/level.h"
#include "level_end/level_end.h"

namespace rowfire {

// The checks run from cause to consequence: a level that failed to load has no finish road either,
// so the load problem is returned first.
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
  const auto* levels = EX_LevelManager::Instance();
  if (!levels) return {"the game scene has no level manager"};
  // Each distinct entry is loaded once and reported once, with every place it has in the order.
  std::vector<std::pair<std::string, std::string>> checked;  // entry, its places
  const auto entries = EX_LevelManager::SplitOrder(design::Levels());
  for (size_t i = 0; i < entries.size(); ++i) {
    // A linear search keeps the entries in order of first appearance. The order 3,7,3 gives entry
    // 3 the places "1, 3" and entry 7 the place "2".
    auto it = std::find_if(checked.begin(), checked.end(),
                           [&](const auto& c) { return c.first == entries[i]; });
    if (it == checked.end()) {
      checked.emplace_back(entries[i], std::to_string(i + 1));
    } else {
      it->second += ", " + std::to_string(i + 1);
    }
  }
  std::vector<std::string> problems;
  for (const auto& [entry, places] : checked) {
    const std::string where = std::string("level order entr") +
                              (places.find(',') == std::string::npos ? "y " : "ies ") + places +
                              " (\"" + entry + "\"): ";
    std::string problem;
    // The number test comes first, so text that is not a level number is never appended to the
    // levels path.
    if (!EX_LevelManager::IsLevelNumber(entry))
      problems.push_back(where + "names no level file");
    else if (!LoadLevelAsset(levels->LevelsUrl() + entry, problem))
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

#pragma once
// The real game scene with Level 1's finish road, headless; preferences set before the load.
#include <map>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "framework/ex_game_manager.h"
#include "level_end/fin_wall.h"
#include "level_end/level_end.h"
#include "platform/host.h"
#include "player/player_controller.h"

namespace rowfire::testing {

class LevelEndTest : public GameTest {
 protected:
  // Loads the game with these preferences and runs its first frame (the road builds then), with
  // `armour` set on the level's finish before that frame.
  void Load(const std::map<std::string, std::string>& prefs = {}, bool armour = false) {
    for (const auto& [key, value] : prefs) {
      if (key == "LevelEndWallHealths")
        host->Prefs().SetString(key, value);
      else if (key == "FinishWallDistance" || key == "HighScoreZ")
        host->Prefs().SetFloat(key, std::stof(value));
      else
        host->Prefs().SetInt(key, std::stoi(value));
    }
    LoadGame();
    for (const auto& issue : host->LastLoadIssues()) ADD_FAILURE() << issue.ToString();
    game = EX_GameManager::Instance();
    ASSERT_NE(game, nullptr);
    end = scene().FindComponent<LevelEnd>();
    ASSERT_NE(end, nullptr);
    end->WallArmor = armour;
    host->RunFrames(1);
    ASSERT_EQ(game->levelEnd.Get(), end);
  }

  // The built pieces under the finish node, in build order (its own children come first).
  std::vector<rf::Node*> Pieces(const char* name) const {
    std::vector<rf::Node*> out;
    for (const auto& child : end->GetNode()->Children())
      if (child->Name() == name && !child->IsDestroyPending()) out.push_back(child.get());
    return out;
  }
  std::vector<FinWall*> WallsOf(const rf::Node* section) const {
    std::vector<FinWall*> walls;
    if (section->ChildCount() > 1 && !section->Child(1)->IsDestroyPending())
      section->Child(1)->GetComponentsInChildren(walls, true);
    return walls;
  }
  PlayerController* Player() const { return game->player.Get(); }
  float FinishZ() const { return end->GetNode()->Position().z; }

  EX_GameManager* game = nullptr;
  LevelEnd* end = nullptr;
};

}  // namespace rowfire::testing

#include "level_end/level_end.h"

#include "framework/ex_game_manager.h"

namespace rowfire {

void LevelEnd::Start() {
  if (auto* game = EX_GameManager::Instance()) game->levelEnd = this;
}

}  // namespace rowfire

#include "framework/ui_manager.h"

#include "framework/ex_game_manager.h"

namespace rowfire {

template <class T>
int UIManager<T>::CurrentStage() {
  return CurrentLevelNumber() + 1;
}

template <class T>
bool UIManager<T>::RunWaiting() {
  auto* game = EX_GameManager::Instance();
  return !game || game->state == GameState::Pause;
}

template class UIManager<EX_UIManager>;

}  // namespace rowfire

#include "framework/event_manager.h"

#include <algorithm>

#include "platform/core/static_reset.h"

namespace rowfire {

GameEvent::Token GameEvent::Add(Handler handler) {
  rf::RegisterStaticReset(&EventManager::ResetAll);
  handlers_.emplace_back(next_, std::move(handler));
  return next_++;
}

void GameEvent::Remove(Token token) {
  std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
}

void GameEvent::Invoke() {
  if (handlers_.empty()) return;
  // Nested raises get their own copy; the outer one keeps the reusable buffer.
  std::vector<std::pair<Token, Handler>> local;
  auto& list = depth_ == 0 ? snapshot_ : local;
  list = handlers_;
  ++depth_;
  for (auto& [token, handler] : list) {
    // A handler removed by an earlier one in this raise is skipped.
    const bool still_there = std::any_of(handlers_.begin(), handlers_.end(),
                                         [t = token](const auto& h) { return h.first == t; });
    if (still_there) handler();
  }
  --depth_;
  if (depth_ == 0) snapshot_.clear();
}

void EventManager::ResetAll() {
  OnGameStart.Clear();
  OnGameEnd.Clear();
  OnPlayerHitFinWall.Clear();
  OnFireRateIncrease.Clear();
}

}  // namespace rowfire

#pragma once
// The game's four broadcast events. Handlers run in the order they were added; raising runs a
// snapshot, so a handler may remove itself (or others) while the event is being raised.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rowfire {

class GameEvent {
 public:
  using Handler = std::function<void()>;
  using Token = uint64_t;

  Token Add(Handler handler);
  void Remove(Token token);
  void Invoke();
  size_t HandlerCount() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<Token, Handler>> handlers_;
  std::vector<std::pair<Token, Handler>> snapshot_;
  Token next_ = 1;
  int depth_ = 0;
};

struct EventManager {
  EventManager() = delete;
  static inline GameEvent OnGameStart;
  static inline GameEvent OnGameEnd;  // declared for the flow; nothing raises it
  static inline GameEvent OnPlayerHitFinWall;
  static inline GameEvent OnFireRateIncrease;
  static void ResetAll();
};

}  // namespace rowfire

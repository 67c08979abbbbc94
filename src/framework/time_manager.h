#pragma once
// Sets the frame rate; its node is the target of every timer tween of the game.
#include <utility>

#include "framework/singleton.h"
#include "platform/tween/tween.h"

namespace rowfire {

class EX_TimeManager : public Singleton<EX_TimeManager> {
 public:
  void Awake() override { rf::Application::SetTargetFrameRate(60); }
};

// A delay of `seconds` on the time manager's node: completing that node's tweens (as a gun does
// when it starts firing) runs `done` early, with every other pending timer of the game.
inline rf::TweenHandle GameTimer(float seconds, rf::TweenCallback done) {
  EX_TimeManager* time = EX_TimeManager::Instance();
  return rf::Tween::Timer(time ? time->GetNode() : nullptr, seconds, std::move(done));
}

}  // namespace rowfire
